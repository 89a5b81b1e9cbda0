/*
 * Checks set_command_line_flags over a table of argument lists: the flags are reset before each
 * case, and the stored file name must equal the first argument cut to 255 characters.
 */
#include "base/command_line_flags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CommandLineFlags, PartsAAndBOnlyFromExactly100)
{
    const std::string long_name(300, 'x');
    // Only a third argument spelled exactly "100", with exactly three arguments, sets abPartsOnly;
    // a leading zero, a trailing space or a fourth argument do not.
    const struct { std::vector<const char*> args; unsigned char mode, ab; } cases[] = {
        {{"drosmin"}, 0, 0},
        {{"drosmin", "/arc/1.info"}, 1, 0},
        {{"drosmin", "/arc/1.info", "100"}, 1, 1},
        {{"drosmin", "/arc/1.info", "0100"}, 1, 0},
        {{"drosmin", "/arc/1.info", "100 "}, 1, 0},
        {{"drosmin", "/arc/1.info", "100", "x"}, 1, 0},
        {{"drosmin", long_name.c_str()}, 1, 0},
    };
    for (const auto& c : cases) {
        commandLineMode = abPartsOnly = 0;
        commandLineFile[0] = 0;
        set_command_line_flags(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(commandLineMode, c.mode);
        EXPECT_EQ(abPartsOnly, c.ab);
        if (c.args.size() > 1) {
            EXPECT_EQ(std::string(commandLineFile), std::string(c.args[1]).substr(0, 255));
        }
    }
    abPartsOnly = 0;
}

}  // namespace
