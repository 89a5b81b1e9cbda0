// The viewer's settings file: the filter entry and ascent-rate delay rules at start, and what
// the window writes back at close.
#include "VestrelSettings.h"
#include "support/archive_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each case loads fresh settings from a file that holds only the one entry, or from an empty file
// when the text is null. The failing text is streamed into the message.
TEST(VestrelSettings, FilterEntryAndDelayRules)
{
    struct Case {
        const char* type;
        int filter;
    };
    // TYPE 1 and 4 are kept, and 0, 5, 6 and 7 all give 6. Unparsable or absent text gives 1.
    const Case types[] = {{"1", 1}, {"4", 4}, {"5", 6}, {"6", 6},
                          {"0", 6}, {"7", 6}, {"x", 1}, {nullptr, 1}};
    struct Delay {
        const char* value;
        int delay;
    };
    // An absent or unparsable delay gives 180. Per the table, -700 and 1300 become 100, 5 and 600
    // become 20, while 180 and 599 are kept.
    const Delay delays[] = {{"-700", 100}, {"5", 20},  {"600", 20},    {"1300", 100},
                            {"180", 180},  {"x", 180}, {nullptr, 180}, {"599", 599}};
    FixtureFolder dir;
    for (const Case& c : types) {
        QStringList lines;
        if (c.type)
            lines << "[DEF]" << QString("TYPE=%1").arg(c.type);
        TVestrelSettings s;
        s.Load(dir.WriteText("t.CNFG", lines));
        EXPECT_EQ(s.FilterType, c.filter) << (c.type ? c.type : "missing");
    }
    for (const Delay& d : delays) {
        QStringList lines;
        if (d.value)
            lines << "[OPTIONS]" << QString("SmoothVAscDelay=%1").arg(d.value);
        TVestrelSettings s;
        s.Load(dir.WriteText("d.CNFG", lines));
        EXPECT_EQ(s.SmoothVAscDelay, d.delay) << (d.value ? d.value : "missing");
    }
}

// Loads the file, changes two fields, saves over the same file and reloads it. The untouched delay
// and map key must survive the rewrite.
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
