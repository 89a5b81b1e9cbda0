// The viewer's settings file: the filter entry and ascent-rate delay rules at start, and what
// the window writes back at close.
#include "settings/VestrelSettings.h"
#include "support/archive_fixture.h"

#include <gtest/gtest.h>

namespace {

// The settings read from a file holding one key of Section, or none when Value is null.
TVestrelSettings loaded(const char* Section, const char* Key, const char* Value)
{
    FixtureFolder dir;
    QStringList lines;
    if (Value)
        lines << QString("[%1]").arg(Section) << QString("%1=%2").arg(Key, Value);
    TVestrelSettings s;
    s.Load(dir.WriteText("v.CNFG", lines));
    return s;
}

TEST(VestrelSettings, FilterEntryAndDelayRules)
{
    struct Case {
        const char* value;
        int expected;
    };
    const Case types[] = {{"1", 1}, {"4", 4}, {"5", 6}, {"6", 6},
                          {"0", 6}, {"7", 6}, {"x", 1}, {nullptr, 1}};
    const Case delays[] = {{"-700", 100}, {"5", 20},  {"600", 20},    {"1300", 100},
                           {"180", 180},  {"x", 180}, {nullptr, 180}, {"599", 599}};
    for (const Case& c : types)
        EXPECT_EQ(loaded("DEF", "TYPE", c.value).FilterType, c.expected)
            << (c.value ? c.value : "missing");
    for (const Case& c : delays)
        EXPECT_EQ(loaded("OPTIONS", "SmoothVAscDelay", c.value).SmoothVAscDelay, c.expected)
            << (c.value ? c.value : "missing");
}

TEST(VestrelSettings, SavesTheFilterAndTheRequestKeepingTheRest)
{
    FixtureFolder dir;
    const QString file = dir.WriteText(
        "v.CNFG", {"[OPTIONS]", "SmoothVAscDelay=60", "TDRequest=0", "[MAPS]", "Key=abc"});
    TVestrelSettings s;
    s.Load(file);
    EXPECT_FALSE(s.TDRequest);
    EXPECT_EQ(s.MapKey, "abc");
    s.FilterType = 5;
    s.TDRequest = true;
    s.Save(file);

    TVestrelSettings again;
    again.Load(file);
    EXPECT_EQ(again.FilterType, 6); // the BUFR entry is not restored
    EXPECT_TRUE(again.TDRequest);
    EXPECT_EQ(again.SmoothVAscDelay, 60);
    EXPECT_EQ(again.MapKey, "abc");
}

} // namespace
