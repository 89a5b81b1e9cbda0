/*
 * Sets the start flags from main's arguments; with fewer than two arguments every flag keeps its
 * value.
 */
#include "base/command_line_flags.h"

#include <cstring>

unsigned char commandLineMode = 0;
char commandLineFile[256] = {};
unsigned char abPartsOnly = 0;

void set_command_line_flags(int argc, const char* const argv[])
{
    if (argc < 2)
        return;
    commandLineMode = 1;
    std::memset(commandLineFile, 0, sizeof commandLineFile);
    // The size minus one, after the memset, keeps a terminator: a first argument of 300 characters
    // stores 255.
    std::strncpy(commandLineFile, argv[1], sizeof commandLineFile - 1);
    if (argc == 3 && std::strcmp(argv[2], "100") == 0)
        abPartsOnly = 1;
}
