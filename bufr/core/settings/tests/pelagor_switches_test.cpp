// The command-line switches: both prefixes, any case, values taken from the next parameter,
// switches without value, paths that only look like switches, and a T that is no number.

#include "StationError.h"
#include "settings/PelagorSwitches.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PelagorSwitches, SwitchTable)
{
    const struct {
        QStringList args;
        const char* name;
        const char* value;
    } cases[] = {
        {{"/I", "/home/obs/x.info"}, "I", "/home/obs/x.info"},
        {{"-i", "/home/obs/x.info"}, "I", "/home/obs/x.info"},
        {{"/c", "cfg", "-L", "log.txt"}, "C", "cfg"},
        {{"/c", "cfg", "-L", "log.txt"}, "L", "log.txt"},
        {{"/T", "3", "/b1", "0"}, "B1", "0"},
        {{"/T", "3", "/b1"}, "B1", ""},   // the last parameter has no value
        {{"/b1", "/T", "3"}, "B1", "/T"}, // a value is the next parameter, whatever it is
        {{"/b1", "/T", "3"}, "T", "3"},
        {{"/Ifile.info"}, "I", ""},            // a value glued to its switch is no switch
        {{"/home/obs/x.info", "/I"}, "I", ""}, // an absolute path is no switch
        {{"x", "I", "y"}, "I", ""},            // no prefix, no switch
        {{"/I", "a.info", "-I", "b.info"}, "I", "a.info"}, // the first wins
        {{"/B2", "1"}, "B1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SwitchValue(c.args, c.name), QString(c.value))
            << c.args.join(' ').toStdString() << " -> " << c.name;
}

TEST(PelagorSwitches, SwitchesWithoutValue)
{
    EXPECT_TRUE(SwitchPresent({"/ac"}, "AC"));
    EXPECT_TRUE(SwitchPresent({"-Q", "/M"}, "M"));
    EXPECT_TRUE(SwitchPresent({"/I", "x.info", "-q"}, "Q"));
    EXPECT_FALSE(SwitchPresent({"/Quiet"}, "Q"));
    EXPECT_FALSE(SwitchPresent({"/media/x.info", "/Mx"}, "M"));
    EXPECT_FALSE(SwitchPresent({"Q", "/"}, "Q"));
}

TEST(PelagorSwitches, StartSwitches)
{
    const TStartSwitches s = ReadStartSwitches(
        {"/I", "/home/obs/x.info", "/T", "2", "-B1", "1", "/c", "/etc/pelagor", "/AC", "-m"});
    EXPECT_EQ(s.Release, "/home/obs/x.info");
    EXPECT_EQ(s.Termination, 2);
    EXPECT_TRUE(s.BatchFirst);
    EXPECT_FALSE(s.BatchSecond);
    EXPECT_EQ(s.ConfigFolder, "/etc/pelagor");
    EXPECT_TRUE(s.WorkingFolder);
    EXPECT_TRUE(s.Minimise);
    EXPECT_FALSE(s.ExitGuard);

    const TStartSwitches none = ReadStartSwitches({"/home/obs/x.info"});
    EXPECT_TRUE(none.Release.isEmpty());
    EXPECT_EQ(none.Termination, -1);
    EXPECT_FALSE(none.BatchFirst || none.BatchSecond || none.WorkingFolder || none.ExitGuard ||
                 none.Minimise);

    EXPECT_EQ(ReadStartSwitches({"/T", "-4"}).Termination, -4);
    for (const char* bad : {"x", "2a", "1.5", "99999999999"}) {
        try {
            ReadStartSwitches({"/T", bad});
            ADD_FAILURE() << "T " << bad << " was taken";
        } catch (const StationError& e) {
            EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
        }
    }
}

TEST(PelagorSwitches, StartReleaseNeedsInfoInItsPath)
{
    QTemporaryDir dir;
    for (const char* name : {"a.info", "b.INFO", "c.Info", "d.txt"}) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
    }
    EXPECT_TRUE(AcceptStartRelease(dir.filePath("a.info")));
    EXPECT_TRUE(AcceptStartRelease(dir.filePath("b.INFO")));
    EXPECT_FALSE(AcceptStartRelease(dir.filePath("c.Info")));
    EXPECT_FALSE(AcceptStartRelease(dir.filePath("d.txt")));
    EXPECT_FALSE(AcceptStartRelease(dir.filePath("missing.info")));
    EXPECT_FALSE(AcceptStartRelease(QString()));
}

TEST(PelagorSwitches, HandOverKeepsTheRunningCopysSwitches)
{
    TStartSwitches s;
    s.Release = "sub/x.info";
    s.Termination = 3;
    s.BatchSecond = true;
    s.Minimise = true;
    const QStringList a = HandOverArguments(s, "/data");
    EXPECT_EQ(a, (QStringList{"-I", "/data/sub/x.info", "-T", "3", "-B2", "1"}));
    const TStartSwitches back = ReadStartSwitches(a);
    EXPECT_EQ(back.Release, "/data/sub/x.info");
    EXPECT_EQ(back.Termination, 3);
    EXPECT_TRUE(back.BatchSecond);
    // A batch names its configuration and its state file, which the copy compares with its own.
    const QStringList batch = HandOverArguments(s, "/data", "/station/", "/data/ASCVAR.CNF");
    EXPECT_EQ(batch.mid(a.size()), (QStringList{"-C", "/station/", "-S", "/data/ASCVAR.CNF"}));
    EXPECT_EQ(SwitchValue(batch, "S"), "/data/ASCVAR.CNF");
    EXPECT_EQ(ReadStartSwitches(batch).ConfigFolder, "/station/");
}
