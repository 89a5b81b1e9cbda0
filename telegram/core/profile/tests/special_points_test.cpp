#include "launch/launch_info.h"
#include "profile/special_points.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A level every 50 m with a straight temperature lapse, steady humidity and wind, and a pressure
// that falls 6 hPa per 50 m (so neighbours never merge).
profile_level level(float h)
{
    profile_level l;
    l.time = h / 5;
    l.height = h;
    l.pressure = 1000 - 0.12f * h;
    l.temperature = 15 - 0.0065f * h;
    l.humidity = 60;
    l.has_meteo = 1;
    l.wind_direction = 270;
    l.wind_speed = 10;
    return l;
}

void build(launch_info& info, int count)
{
    for (int k = 0; k < count; ++k)
        info.levels.push_back(level(50.0f * k));
}

std::vector<int> marked(const launch_info& info, unsigned char profile_level::*mark)
{
    std::vector<int> out;
    for (std::size_t k = 0; k < info.levels.size(); ++k)
        if ((info.levels[k]).*mark)
            out.push_back(static_cast<int>(k));
    return out;
}

TEST(FitLine, RecoversKnownLines)
{
    struct Case {
        std::vector<std::pair<float, float>> points;
        float intercept, slope;
    } cases[] = {
        {{{0, 1}, {2, 5}}, 1, 2},
        {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 0, 1},
        {{{-1, 1}, {0, 0}, {1, 1}}, 2.0f / 3, 0},       // least squares through a parabola
        {{{20000, -50}, {20005, -50.5f}}, 1950, -0.1f}, // a short chord high up
        {{{3, 7}, {3, 9}}, 8, 0},                       // all x equal: slope 0
    };
    for (const auto& c : cases) {
        float intercept = 0, slope = 0;
        fit_line(c.points, intercept, slope);
        EXPECT_NEAR(slope, c.slope, 1e-4 * std::fabs(c.slope) + 1e-6);
        const float x = c.points.front().first;
        EXPECT_NEAR(intercept + slope * x, c.intercept + c.slope * x, 1e-3);
    }
    float intercept = 42, slope = 43;
    fit_line({{1, 2}}, intercept, slope);
    EXPECT_EQ(intercept, 42);
    EXPECT_EQ(slope, 43);
}

TEST(SpecialPoints, TemperatureDepartureAgainstThreshold)
{
    // One level off the straight lapse line; the threshold is 0.9 degC at and below the
    // tropopause pressure and 2.0 degC above it. A spike needs its two neighbours as well, so
    // that the profile drawn through the special points passes through it.
    struct Case {
        float offset;
        float tropopause_pressure;
        bool marked;
    } cases[] = {
        {1.0f, 0, true}, {0.8f, 0, false}, {-1.0f, 0, true}, {1.5f, 900, false}, {2.5f, 900, true},
    };
    for (const auto& c : cases) {
        launch_info info;
        build(info, 41);
        info.levels[20].temperature += c.offset; // 1000 m, 880 hPa
        info.tropopause_pressure = c.tropopause_pressure;
        info.select_special_points(0, 40, sp_kind_temperature, info.tropopause_pressure);
        EXPECT_EQ(marked(info, &profile_level::sp_t),
                  (c.marked ? std::vector<int>{19, 20, 21} : std::vector<int>{}))
            << c.offset << " " << c.tropopause_pressure;
    }
}

TEST(SpecialPoints, KinksAreFoundLowestFirst)
{
    // A lapse that changes at 1000 m and again at 2000 m: both kinks, nothing else.
    launch_info info;
    build(info, 61);
    for (auto& l : info.levels) {
        const float h = l.height;
        l.temperature = h <= 1000   ? 15 - 0.0065f * h
                        : h <= 2000 ? 8.5f + 0.004f * (h - 1000)
                                    : 12.5f - 0.008f * (h - 2000);
    }
    info.select_special_points(0, 60, sp_kind_temperature, 0);
    EXPECT_EQ(marked(info, &profile_level::sp_t), (std::vector<int>{20, 40}));
}

TEST(SpecialPoints, HumidityBelowFourPercentIsNeverSelected)
{
    launch_info info;
    build(info, 41);
    info.levels[10].humidity = 3;
    info.levels[30].humidity = 95;
    info.select_special_points(0, 40, sp_kind_humidity, 0);
    EXPECT_EQ(marked(info, &profile_level::sp_u), (std::vector<int>{29, 30, 31}));
}

TEST(SpecialPoints, WindDirectionVeeringThroughNorthIsOneStraightLine)
{
    // The direction turns steadily from 340 to 20 degrees through north: no special point.
    // A 30 degree kink on top of it is found.
    for (bool kink : {false, true}) {
        launch_info info;
        build(info, 41);
        for (auto& l : info.levels) {
            float d = 340 + l.height / 50; // 1 degree per level
            if (kink && l.height == 1500)
                d += 30;
            l.wind_direction = std::fmod(d, 360.0f);
        }
        info.select_special_points(0, 40, sp_kind_wind_direction, 0);
        EXPECT_EQ(marked(info, &profile_level::sp_d),
                  (kink ? std::vector<int>{29, 30, 31} : std::vector<int>{}));
    }
}

TEST(SpecialPoints, WindPointsBelow100mAreSkippedButSearchedFrom)
{
    // Speed kinks at 50 m (unmarked: too low) and 1000 m; the top levels have no wind, which
    // must not pull the chord towards the no-wind value.
    launch_info info;
    build(info, 41);
    info.levels[1].wind_speed = 25;
    info.levels[20].wind_speed = 30;
    for (int k = 36; k <= 40; ++k) {
        info.levels[k].wind_speed = -1;
        info.levels[k].wind_direction = -1;
    }
    info.select_special_points(0, 40, sp_kind_wind_speed, 0);
    EXPECT_EQ(marked(info, &profile_level::sp_v), (std::vector<int>{19, 20, 21}));
}

TEST(SpecialPoints, CloseTemperatureAndHumidityPointsMerge)
{
    // Temperature kinks at 500 m and 800 m, a humidity kink at 550 m, 0.4 hPa above the first:
    // those two become one level carrying every mark (the wind mark too). The plain level
    // 0.3 hPa above the 800 m point stays in the profile.
    launch_info info;
    build(info, 21);
    for (auto& l : info.levels) {
        const float h = l.height;
        l.temperature = h <= 500   ? 15 - 0.0065f * h
                        : h <= 800 ? 11.75f + 0.004f * (h - 500)
                                   : 12.95f - 0.008f * (h - 800);
        l.humidity = h <= 550 ? 40 : 40 + 0.12f * (h - 550);
    }
    info.levels[11].pressure = info.levels[10].pressure - 0.4f;
    info.levels[11].sp_d = 1;
    info.levels[11].wind_direction = 275;
    info.levels[10].wind_direction = -1; // a level made from telemetry alone
    info.levels[10].wind_speed = -1;
    info.levels[17].pressure = info.levels[16].pressure - 0.3f;
    info.find_temperature_special_points();

    ASSERT_EQ(info.levels.size(), 20u);
    const profile_level& merged = info.levels[10];
    EXPECT_EQ(merged.height, 500);
    EXPECT_TRUE(merged.sp_t && merged.sp_u && merged.sp_d);
    EXPECT_EQ(merged.wind_direction, 275); // the removed level's wind is kept
    EXPECT_EQ(merged.wind_speed, 10);
    EXPECT_EQ(info.levels[15].height, 800);
    EXPECT_TRUE(info.levels[15].sp_t);
    EXPECT_EQ(info.levels[16].height, 850); // the plain neighbour is kept
    EXPECT_TRUE(info.levels.front().sp_t && info.levels.front().sp_u);
    EXPECT_TRUE(info.levels.back().sp_u);
}

TEST(SpecialPoints, TropopauseLevelSurvivesTheMerge)
{
    launch_info info;
    build(info, 21);
    info.levels[10].temperature += 3;
    info.levels[11].pressure = info.levels[10].pressure - 0.2f;
    info.levels[11].tropopause = 1;
    info.levels[11].sp_t = 1;
    info.find_temperature_special_points();
    ASSERT_EQ(info.levels.size(), 20u);
    EXPECT_EQ(info.levels[10].height, 550);
    EXPECT_EQ(info.levels[10].tropopause, 1);
    EXPECT_TRUE(info.levels[10].sp_t);
}

TEST(SpecialPoints, FlagsForPointsJustBelow100hPa)
{
    struct Case {
        unsigned char profile_level::*mark;
        float pressure;
        bool t_flag, wind_flag;
    } cases[] = {
        {&profile_level::sp_t, 105, true, false},    {&profile_level::sp_v, 105, false, true},
        {&profile_level::sp_d, 109.9f, false, true}, {&profile_level::sp_t, 110, false, false},
        {&profile_level::sp_t, 100, false, false},
    };
    for (const auto& c : cases) {
        launch_info info;
        build(info, 5);
        info.levels[2].pressure = c.pressure;
        (info.levels[2]).*c.mark = 1;
        info.levels[3].pressure = 90;
        info.levels[4].pressure = 80;
        info.find_temperature_special_points();
        EXPECT_EQ(bool(info.t_point_below_100hpa), c.t_flag) << c.pressure;
        EXPECT_EQ(bool(info.wind_point_below_100hpa), c.wind_flag) << c.pressure;
    }
}

TEST(SpecialPoints, EmptyAndTinyProfiles)
{
    for (int count : {0, 1, 2}) {
        launch_info info;
        build(info, count);
        info.find_temperature_special_points();
        for (int kind = 1; kind <= 4; ++kind)
            info.select_special_points(0, count - 1, kind, 0);
        EXPECT_EQ(info.find_special_point(0, count - 1, 1, 0), -1);
        EXPECT_EQ(info.find_special_point(-3, 99, 1, 0), -1);
        EXPECT_EQ(info.levels.size(), std::size_t(count));
    }
}

} // namespace
