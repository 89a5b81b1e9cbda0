// Axis ranges, pressure labels, the band's levels and the mouse-zoom rule of the check view.

#include <gtest/gtest.h>

#include "base/CIRA.h"
#include "check/CheckRanges.h"
#include "support/ua_test_message.h"

namespace {

constexpr float M = float(MissingValue);

struct Profile {
    TestUAMessage m;
    std::vector<uint8_t> sets;
    TRangeInput input(bool rejectedScaling = false)
    {
        sets.resize(m.levelCount);
        TRangeInput in;
        in.levels = m.levels.data();
        in.count = m.levelCount;
        in.sets = &sets;
        in.rejectedScaling = rejectedScaling;
        in.pressureExtremes = PressureExtremes(in.levels, in.count);
        return in;
    }
};

TEST(CheckRanges, PressureEndsAndLimits)
{
    Profile a;
    a.m.AddLevel(MakeLevel(0, 1050, 100, 10, 5, 180, 5));
    a.m.AddLevel(MakeLevel(3000, 2, 40000, -40, M, 200, 30));
    const TCheckRanges r = ComputeRanges(a.input(), 0, a.m.levelCount - 1);
    EXPECT_NEAR(r.p.max, 1067.5, 1e-3);
    EXPECT_DOUBLE_EQ(r.p.min, 3.3);

    Profile b; // a bottom over 1131 hPa stops at 1150
    b.m.AddLevel(MakeLevel(0, 1140, 100, 10, 5, 180, 5));
    b.m.AddLevel(MakeLevel(100, 900, 1000, 10, 5, 180, 5));
    EXPECT_DOUBLE_EQ(ComputeRanges(b.input(), 0, 1).p.max, 1150);
}

TEST(CheckRanges, OneLevelWidensToTheMinimumSpans)
{
    Profile a;
    a.m.AddLevel(MakeLevel(0, 1000, 110, 15, 10, 180, 5, 0, 0));
    const float P = 700;
    a.m.AddLevel(MakeLevel(600, P, 3000, -5, -8, 250, 20, 0.1, 0.2));
    a.m.AddLevel(MakeLevel(1200, 500, 5600, -20, -30, 270, 30, 0.3, 0.5));
    const TRangeInput in = a.input();
    const TCheckRanges full = ComputeRanges(in, 0, 2);
    const TCheckRanges sel = ComputeRanges(in, 1, 1, &full);
    EXPECT_NEAR(sel.p.min, 0.95875 * P, 1e-3);
    EXPECT_NEAR(sel.p.max, 1.0420833 * P, 1e-3);
    // minimum span around the value, then the margin
    EXPECT_NEAR(sel.t.min, -6.5 - 2.5 - 0.5, 1e-9);
    EXPECT_NEAR(sel.t.max, -6.5 + 2.5 + 0.5, 1e-9);
    const double dh = 3000 - StdAtmHeight(P);
    // the span around the value, shifted inside the full range
    EXPECT_NEAR(sel.dh.span(), 25 + 2 * 5, 1e-3);
    EXPECT_LT(sel.dh.min, dh);
    EXPECT_GT(sel.dh.max, dh);
    EXPECT_GE(sel.dh.min, full.dh.min);
    EXPECT_NEAR(sel.d.min, 250 - 5 - 2, 1e-9);
    EXPECT_NEAR(sel.f.max, 20 + 2.5 + 0.5, 1e-9);
    EXPECT_NEAR(sel.lat.min, 0.09, 1e-9);
    EXPECT_NEAR(sel.lat.max, 0.11, 1e-9);
}

TEST(CheckRanges, LimitsAndEmptyQuantities)
{
    Profile a;
    a.m.AddLevel(MakeLevel(0, 1000, 100, 60, -120, M, M, M, M));
    a.m.AddLevel(MakeLevel(60, 990, 200, 20, -10, 358, 140, M, M));
    const TCheckRanges r = ComputeRanges(a.input(), 0, 1);
    EXPECT_EQ(r.t, (TAxisRange{-110.5, 50.5}));     // -120 and 60 are outside the limits
    EXPECT_EQ(r.f, (TAxisRange{125 - 0.5, 130.5})); // 140 over the limit, span 5 kept inside
    EXPECT_EQ(r.d, (TAxisRange{350 - 2, 360 + 2})); // 358 +- 5 shifted under 360
    EXPECT_EQ(r.lat, (TAxisRange{-3.5, 3.5}));      // no displacement: the limits
    EXPECT_EQ(r.lon, (TAxisRange{-100, 100}));
}

TEST(CheckRanges, RejectedScalingLeavesOutRejectedValues)
{
    Profile a;
    a.m.AddLevel(MakeLevel(0, 1000, 100, 10, 5, 180, 5));
    a.m.AddLevel(MakeLevel(60, 950, 500, 35, 5, 180, 5));
    a.m.AddLevel(MakeLevel(120, 900, 1000, 0, -5, 180, 5));
    a.sets = {0, LevelReject::Temperature | LevelReject::Humidity, 0};
    EXPECT_DOUBLE_EQ(ComputeRanges(a.input(false), 0, 2).t.max, 35.5);
    EXPECT_DOUBLE_EQ(ComputeRanges(a.input(true), 0, 2).t.max, 10.5);
    // a wholly rejected level leaves the pressure range too
    a.sets = {LevelReject::All, 0, 0};
    EXPECT_NEAR(ComputeRanges(a.input(true), 0, 2).p.max, 950 * 1.0166667, 1e-3);
    // nothing reportable: the overall extremes
    a.sets = {LevelReject::All, LevelReject::All, LevelReject::All};
    const TAxisRange p = ComputeRanges(a.input(true), 0, 2).p;
    EXPECT_DOUBLE_EQ(p.max, 1000);
    EXPECT_DOUBLE_EQ(p.min, 900);
}

TEST(CheckRanges, PressureLabels)
{
    const struct {
        double max, min;
        QVector<double> labels;
        double step;
    } cases[] = {
        {1067.5,
         3.3,
         {1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100, 70, 50, 30, 20, 10},
         0},
        {1000, 500, {925, 850, 700}, 0}, // the ends themselves are not inside
        {960, 800, {925, 850}, 0},
        {960, 860, {}, 10}, // one standard pressure inside
        {1150, 940, {}, 100},
        {520, 505, {}, 10},
        {505, 497, {}, 1},
        {35, 3.3, {30, 20, 10}, 0},
        {25, 3.3, {20, 10}, 0},
        {15, 3.3, {}, 10}, // the first one below the top is among the last two
    };
    for (const auto& c : cases) {
        double step = -1;
        EXPECT_EQ(PressureLabels(c.max, c.min, &step), c.labels) << c.max << ".." << c.min;
        EXPECT_EQ(step, c.step) << c.max << ".." << c.min;
    }
}

TEST(CheckRanges, LevelsInBandSnapAtHundredths)
{
    TestUAMessage m;
    for (float p : {1000.f, 925.004f, 850.f, M, 700.f, 500.f})
        m.AddLevel(MakeLevel(0, p, 0, 0, 0, 0, 0));
    int first, last;
    LevelsInBand(m.levels.data(), m.levelCount, 925, 700, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 4);
    LevelsInBand(m.levels.data(), m.levelCount, 699.996, 849.999, first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    LevelsInBand(m.levels.data(), m.levelCount, 600, 650, first, last);
    EXPECT_EQ(first, -1);
}

TEST(CheckRanges, MouseZoomPressure)
{
    const TAxisRange full{3.3, 1067.5};
    TAxisRange p{500, 510};
    ASSERT_TRUE(FitZoomPressure(p, full));
    EXPECT_NEAR(p.min, 492.375, 1e-9);
    EXPECT_NEAR(p.max, 517.625, 1e-9);
    p = {1050, 1200}; // shifted inside the full range, span kept
    ASSERT_TRUE(FitZoomPressure(p, full));
    EXPECT_NEAR(p.max, 1067.5, 1e-9);
    EXPECT_NEAR(p.min, 917.5, 1e-9);
    p = {3.0, 3.1}; // widened around 3.05 it leaves the range; shifted it is still too narrow
    const TAxisRange tight{3.0, 3.1};
    EXPECT_FALSE(FitZoomPressure(p, tight));
}

} // namespace
