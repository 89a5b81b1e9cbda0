// The reject actions of the check view and the lines of its profile list.

#include <gtest/gtest.h>

#include "check/CheckRejects.h"
#include "support/ua_test_message.h"

namespace {

constexpr float M = float(MissingValue);
using R = TRejectMode;
namespace J = LevelReject;

TEST(CheckRejects, ModeFromModifiersAndModeBox)
{
    EXPECT_EQ(RejectModeFor(true, false, 1), R::Reject);
    EXPECT_EQ(RejectModeFor(false, true, 0), R::Accept);
    EXPECT_EQ(RejectModeFor(true, true, 0), R::Toggle);
    EXPECT_EQ(RejectModeFor(false, false, 0), R::Reject);
    EXPECT_EQ(RejectModeFor(false, false, 1), R::Accept);
    EXPECT_EQ(RejectModeFor(false, false, 2), R::Toggle);
}

TEST(CheckRejects, ActionTable)
{
    const tMsgLevel full = MakeLevel(60, 900, 1000, 5, 1, 270, 10, 0.01, 0.02);
    const tMsgLevel noDew = MakeLevel(60, 900, 1000, 5, M, 270, 10, 0.01, 0.02);
    const tMsgLevel noTemp = MakeLevel(60, 900, 1000, M, M, 270, 10);
    const tMsgLevel noSpeed = MakeLevel(60, 900, 1000, 5, 1, 270, M, M, 0.02);
    const tMsgLevel surface = MakeLevel(0, 1000, 150, 5, 1, 270, 10, 0, 0, LevelFlags::Surface);
    const struct {
        const char* what;
        const tMsgLevel& level;
        uint8_t set, elements;
        R mode;
        uint8_t expected;
    } cases[] = {
        {"whole level", full, 0, J::All, R::Reject, J::All},
        {"whole level, dew point missing: humidity stays clear", noDew, 0, J::All, R::Reject,
         J::All & ~J::Humidity},
        {"temperature takes humidity", full, 0, J::Temperature, R::Reject,
         J::Temperature | J::Humidity},
        {"accepting temperature leaves humidity", full, J::Temperature | J::Humidity,
         J::Temperature, R::Accept, J::Humidity},
        {"temperature without dew point", noDew, 0, J::Temperature, R::Reject, J::Temperature},
        {"absent temperature is not rejected", noTemp, 0, J::Temperature, R::Reject, 0},
        {"absent speed: wind not rejected", noSpeed, 0, J::Wind, R::Reject, 0},
        {"absent displacement: position not rejected", noSpeed, 0, J::Position, R::Reject, 0},
        {"toggle sets when not all set", full, J::Height, J::All, R::Toggle, J::All},
        {"toggle clears when all set", full, J::All, J::All, R::Toggle, 0},
        {"toggle one element", full, J::Wind, J::Wind, R::Toggle, 0},
        {"toggle temperature on", full, J::Humidity, J::Temperature, R::Toggle,
         J::Temperature | J::Humidity},
        {"reject keeps other elements", full, J::Wind, J::Height, R::Reject, J::Wind | J::Height},
        {"surface: reject", surface, 0, J::All, R::Reject, 0},
        {"surface: toggle", surface, 0, J::Temperature, R::Toggle, 0},
        {"surface: a journal's set is emptied too", surface, J::Wind, J::Height, R::Accept, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(ApplyRejectAction(c.level, c.set, c.elements, c.mode)), int(c.expected))
            << c.what;
}

TEST(CheckRejects, ToggleOfARunGoesByEachLevel)
{
    const tMsgLevel l = MakeLevel(60, 900, 1000, 5, 1, 270, 10);
    std::vector<uint8_t> sets = {0, J::Height, 0};
    for (auto& s : sets)
        s = ApplyRejectAction(l, s, J::Height, R::Toggle);
    EXPECT_EQ(sets, (std::vector<uint8_t>{J::Height, 0, J::Height}));
}

TEST(CheckRejects, MarkAndStruckColumns)
{
    const tMsgLevel full = MakeLevel(60, 900, 1000, 5, 1, 270, 10, 0.01, 0.02);
    const tMsgLevel noDew = MakeLevel(60, 900, 1000, 5, M, 270, 10, 0.01, 0.02);
    EXPECT_EQ(RejectMark(full, 0), ' ');
    EXPECT_EQ(RejectMark(full, J::Wind), '?');
    EXPECT_EQ(RejectMark(full, J::All), 'x');
    // the first element not rejected has no value: the level is not reported
    EXPECT_EQ(RejectMark(noDew, J::All & ~J::Humidity), 'x');
    EXPECT_EQ(StruckColumns(noDew, J::All & ~J::Humidity), (QVector<TStrikeSpan>{{0, 64}}));
    EXPECT_EQ(StruckColumns(full, J::Temperature | J::Humidity | J::Wind),
              (QVector<TStrikeSpan>{{13, 24}, {31, 38}}));
    EXPECT_EQ(StruckColumns(full, J::Humidity | J::Height | J::Position),
              (QVector<TStrikeSpan>{{19, 24}, {25, 30}, {39, 54}}));
    EXPECT_TRUE(StruckColumns(full, 0).isEmpty());
}

TEST(CheckRejects, LineTextAndHeaderColumns)
{
    tMsgLevel l = MakeLevel(125, 850.21f, 1457, -3.5f, -7.24f, 275, 12, 0.0125, -0.5,
                            LevelFlags::StandardLevel | LevelFlags::MaxWind |
                                LevelFlags::SignificantWind2 | LevelFlags::TopOfWind);
    const QString line = ProfileLineText(l, J::Wind);
    EXPECT_EQ(line, "? 125  850.2  -3.5  -7.2  1457 275  12  0.0125 -0.5000 CMWL");
    // every column ends under the end of its header title
    for (const char* title : {" t", " P", " T", " dT", " H", " D", " f", "dLat", "dLon"}) {
        const int end = ProfileListHeader.indexOf(title) + int(strlen(title));
        EXPECT_NE(line[end - 1], ' ') << title;
    }
    l.time = -2;
    l.temperature = M;
    l.flags = LevelFlags::Surface | LevelFlags::Tropopause | LevelFlags::SignificantTempHum |
              LevelFlags::SignificantHum | LevelFlags::SignificantWind1;
    EXPECT_EQ(ProfileLineText(l, 0),
              "    -  850.2     -  -7.2  1457 275  12  0.0125 -0.5000 SRTUW");
}

TEST(CheckRejects, SelectedRunAndFlagToggles)
{
    int first, last;
    SelectedRun({}, first, last);
    EXPECT_EQ(first, -1);
    SelectedRun({4, 5, 6, 9, 10}, first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 6);
    EXPECT_EQ(ToggleTropopause(0x1), 0x5u);
    EXPECT_EQ(ToggleMaxWind(0x11), 0x1u);
    EXPECT_EQ(ToggleSignificantWind(0x100), 0x180u);
    EXPECT_EQ(ToggleSignificantWind(0x81), 0x1u);
}

} // namespace
