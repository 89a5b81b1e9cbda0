#include "launch/launch_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// A level at time t whose height, pressure and range follow simple known laws, so that any
// interpolated value can be checked by hand: height 5 m/s, pressure 1000 - t, range 10 m/s.
profile_level level(float t)
{
    profile_level l;
    l.time = t;
    l.height = 5 * t;
    l.pressure = 1000 - t;
    l.range = 10 * t + 1;
    l.temperature = 20 - 0.1f * t;
    l.has_meteo = 1;
    l.wind_speed = -1;
    l.wind_direction = -1;
    return l;
}

void fill(launch_info& info, std::initializer_list<float> times)
{
    for (float t : times)
        info.levels.push_back(level(t));
}

TEST(LaunchInfoSamples, CoordinateSamplesKeepTimeOrderAndGroundRange)
{
    launch_info info;
    // The loader hands every sample to both lists; both share the last accepted time.
    const struct {
        float t, r;
    } samples[] = {{0, 0}, {1, 100}, {1, 110}, {0.5f, 50}, {2, 200}, {NAN, 5}};
    for (const auto& s : samples) {
        info.add_crd_point(s.t, s.r, 0.1f, 0.2f);
        info.add_raw_crd_point(s.t, s.r, 0.1f, 0.2f);
    }
    ASSERT_EQ(info.crd_points.size(), 4u);
    ASSERT_EQ(info.raw_crd_points.size(), 4u);
    EXPECT_FLOAT_EQ(info.crd_points[0].range, 1.0f); // range 0 at time 0 is stored as 1 m
    EXPECT_FLOAT_EQ(info.crd_points[1].range, 100);
    EXPECT_FLOAT_EQ(info.crd_points[2].range, 110); // same time accepted
    EXPECT_FLOAT_EQ(info.crd_points[3].time, 2);    // the earlier 0.5 s sample was dropped
    EXPECT_FLOAT_EQ(info.raw_crd_points[3].range, 200);
    EXPECT_FLOAT_EQ(info.last_crd_time, 2);
}

TEST(LaunchInfoSamples, TelemetryRangeLimits)
{
    const struct {
        float t, u;
        bool kept;
    } cases[] = {
        {70, 50, true},      {-200, 50, true},      {20, 0, true},       {20, 100, true},
        {70.01f, 50, false}, {-200.5f, 50, false},  {20, 100.5f, false}, {20, -0.1f, false},
        {NAN, 50, false},    {20, INFINITY, false},
    };
    for (const auto& c : cases) {
        launch_info info;
        info.add_tu_point(1, c.t, c.u);
        info.add_raw_tu_point(1, c.t, c.u);
        EXPECT_EQ(info.tu_points.size(), c.kept ? 1u : 0u) << c.t << " " << c.u;
        EXPECT_EQ(info.raw_tu_points.size(), c.kept ? 1u : 0u) << c.t << " " << c.u;
    }
}

TEST(LaunchInfoSamples, ClearEmptiesEveryList)
{
    launch_info info;
    fill(info, {0, 1});
    info.add_crd_point(0, 0, 0, 0);
    info.add_raw_crd_point(0, 0, 0, 0);
    info.add_tu_point(0, 1, 1);
    info.add_raw_tu_point(0, 1, 1);
    info.rejected_t.push_back(rejected_point{});
    info.rejected_u.push_back(rejected_point{});
    info.clear();
    EXPECT_TRUE(info.levels.empty() && info.crd_points.empty() && info.raw_crd_points.empty() &&
                info.tu_points.empty() && info.raw_tu_points.empty() && info.rejected_t.empty() &&
                info.rejected_u.empty());
}

TEST(LaunchInfoInterpolation, LinearBetweenValidNeighbours)
{
    launch_info info;
    fill(info, {0, 10, 20, 30, 40, 50});
    // Level 2 has no coordinate sample, level 3 no telemetry, level 4 is a standard isobaric
    // level; none of them may serve as a neighbour for those fields, whatever they hold.
    info.levels[2].range = 0;
    info.levels[2].height = 0;
    info.levels[3].has_meteo = 0;
    info.levels[3].temperature = 99;
    info.levels[4].std_isobar = 1;
    info.levels[4].height = -1;
    info.levels[4].temperature = -1;

    // Every field follows a linear law in time, so the right neighbours give the law's value.
    EXPECT_FLOAT_EQ(info.height_at(2), 100);
    EXPECT_FLOAT_EQ(info.height_at(3), 150);
    EXPECT_FLOAT_EQ(info.pressure_at(3), 970);
    EXPECT_FLOAT_EQ(info.slant_range_at(2), 201);
    EXPECT_FLOAT_EQ(info.temperature_at(3), 17);
    // The first and last positions give their own stored values.
    info.levels[0].height = 7;
    info.levels[5].height = 9;
    EXPECT_FLOAT_EQ(info.height_at(0), 7);
    EXPECT_FLOAT_EQ(info.height_at(5), 9);
}

TEST(LaunchInfoInterpolation, SecondLevelUsesTheFirstAsEarlierNeighbour)
{
    launch_info info;
    fill(info, {0, 10, 20});
    info.levels[0].height = 0;
    info.levels[1].height = 1234; // its own value is ignored
    EXPECT_FLOAT_EQ(info.height_at(1), 50);
}

TEST(LaunchInfoInterpolation, HumidityNeighboursAreLevelsWithoutRange)
{
    launch_info info;
    fill(info, {0, 10, 20, 30, 40});
    const float humidity[] = {90, 80, 70, 60, 50};
    for (int i = 0; i < 5; ++i)
        info.levels[i].humidity = humidity[i];
    info.levels[1].range = 0; // the only valid earlier neighbour of level 3
    info.levels[3].humidity = 0;
    // No later neighbour without range: the last level serves.
    EXPECT_FLOAT_EQ(info.humidity_at(3), 80 + (50 - 80) / 30.0f * 20);
}

TEST(LaunchInfoInterpolation, OutOfRangeAndDegenerateProfiles)
{
    launch_info empty;
    EXPECT_EQ(empty.height_at(0), launch_info::not_found);

    launch_info one;
    fill(one, {0});
    one.levels[0].height = 3;
    EXPECT_FLOAT_EQ(one.height_at(0), 3);
    EXPECT_EQ(one.height_at(1), launch_info::not_found);
    EXPECT_EQ(one.height_at(-1), launch_info::not_found);

    launch_info same_time; // neighbours at one time: the earlier neighbour's value, no 0/0
    fill(same_time, {0, 5, 5, 5});
    EXPECT_FLOAT_EQ(same_time.height_at(2), 25);
}

TEST(LaunchInfoLookups, ByPressureHeightAndTime)
{
    launch_info info;
    fill(info, {0, 10, 20, 30}); // heights 0 50 100 150, pressures 1000 990 980 970
    info.levels[2].wind_speed = 12;
    info.levels[2].wind_direction = 270;
    info.levels[3].wind_speed = 0;
    info.levels[3].wind_direction = 0;

    const std::tuple<float, float> by_pressure[] = {
        {1001, 0}, {990, 100}, {985, 100}, {970, launch_info::not_found}};
    for (auto [p, h] : by_pressure)
        EXPECT_FLOAT_EQ(info.height_at_pressure(p), h) << p;

    const std::tuple<float, float> by_height[] = {
        {-1, 1000}, {50, 980}, {149, 970}, {150, launch_info::not_found}};
    for (auto [h, p] : by_height)
        EXPECT_FLOAT_EQ(info.pressure_at_height(h), p) << h;

    EXPECT_EQ(info.level_at_height(50), &info.levels[1]);
    EXPECT_EQ(info.level_at_height(151), nullptr);

    EXPECT_FLOAT_EQ(info.wind_speed_at_height(0), 12);
    EXPECT_FLOAT_EQ(info.wind_direction_at_height(100), 0);
    EXPECT_FLOAT_EQ(info.wind_speed_at_height(150), launch_info::not_found);

    info.levels[2].std_isobar = 1;
    const std::tuple<float, float> by_time[] = {{-5, 0},   {0, 0},    {5, 50},
                                                {15, 150}, {30, 150}, {99, 150}};
    for (auto [t, h] : by_time)
        EXPECT_FLOAT_EQ(info.height_at_time(t), h) << t;

    EXPECT_EQ(info.wind_heights(), (std::vector<float>{100, 150}));
    EXPECT_EQ(info.wind_speeds(), (std::vector<float>{12, 0}));
}

TEST(LaunchInfoLookups, EmptyProfileFindsNothing)
{
    launch_info info;
    EXPECT_EQ(info.height_at_pressure(500), launch_info::not_found);
    EXPECT_EQ(info.pressure_at_height(0), launch_info::not_found);
    EXPECT_EQ(info.height_at_time(10), launch_info::not_found);
    EXPECT_EQ(info.level_at_height(0), nullptr);
    EXPECT_EQ(info.mean_ascent_rate(), 0);
    EXPECT_EQ(info.top_height(), 0);
    info.mark_end_special_points();
    info.add_special_point(0, 1);
    info.delete_special_point(0, 1);
}

TEST(LaunchInfoLookups, MeanAscentRateAndTopHeight)
{
    launch_info info;
    fill(info, {0, 10, 20, 30, 40});
    const float rates[] = {-20, 4, 6, 50, 8}; // the limits are exclusive
    for (int i = 0; i < 5; ++i)
        info.levels[i].ascent_rate = rates[i];
    EXPECT_FLOAT_EQ(info.mean_ascent_rate(), 6);

    info.levels[4].height = 0;
    info.levels[3].height = -3;
    EXPECT_FLOAT_EQ(info.top_height(), 100);
}

TEST(LaunchInfoSpecialPoints, AddAndDeleteAtTheLevelWithinOneSecond)
{
    launch_info info;
    fill(info, {0, 10, 20, 30});
    info.add_special_point(19.5f, sp_kind_temperature);
    info.add_special_point(20.4f, sp_kind_wind_speed);
    EXPECT_TRUE(info.levels[2].sp_t && info.levels[2].added_t && info.levels[2].sp_v &&
                info.levels[2].added_v);

    info.delete_special_point(20.2f, sp_kind_temperature);
    EXPECT_FALSE(info.levels[2].sp_t || info.levels[2].added_t);
    EXPECT_TRUE(info.levels[2].deleted_t);
    info.add_special_point(20, sp_kind_temperature); // re-adding clears the deletion
    EXPECT_TRUE(info.levels[2].sp_t && !info.levels[2].deleted_t);

    info.add_special_point(10, 7); // unknown kind: nothing
    EXPECT_EQ(info.levels[1].sp_t + info.levels[1].sp_u + info.levels[1].sp_d + info.levels[1].sp_v,
              0);
}

TEST(LaunchInfoSpecialPoints, TopLevelIsFoundAndUnmatchedAddMarksTheGround)
{
    launch_info info;
    fill(info, {0, 10, 20, 30});
    info.add_special_point(30.3f, sp_kind_humidity); // a click at the top marks the top
    EXPECT_TRUE(info.levels[3].sp_u && info.levels[3].added_u);
    EXPECT_FALSE(info.levels[0].sp_u);
    info.delete_special_point(29.8f, sp_kind_humidity);
    EXPECT_TRUE(info.levels[3].deleted_u && !info.levels[3].sp_u);

    info.add_special_point(15, sp_kind_wind_direction); // no level within 1 s
    EXPECT_TRUE(info.levels[0].sp_d && info.levels[0].added_d);
    info.delete_special_point(25, sp_kind_wind_direction); // nothing within 1 s: no change
    EXPECT_TRUE(info.levels[0].sp_d);
}

TEST(LaunchInfoSpecialPoints, EndMarks)
{
    launch_info info;
    fill(info, {0, 10, 20, 30, 40});
    info.levels[2].wind_direction = 90;
    info.levels[3].wind_speed = 5;
    info.mark_end_special_points();
    const profile_level& first = info.levels[0];
    EXPECT_TRUE(first.sp_t && first.sp_u && first.sp_d && first.sp_v);
    EXPECT_TRUE(info.levels[4].sp_t && info.levels[4].sp_u);
    EXPECT_FALSE(info.levels[4].sp_d || info.levels[4].sp_v);
    EXPECT_TRUE(info.levels[2].sp_d && !info.levels[2].sp_v);
    EXPECT_TRUE(info.levels[3].sp_v && !info.levels[3].sp_d);
}

TEST(LaunchInfoOrder, LevelTimeLessSortsByTime)
{
    launch_info info;
    fill(info, {30, 0, 20, 10});
    std::sort(info.levels.begin(), info.levels.end(), launch_info::level_time_less);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(info.levels[i].time, 10.0f * i);
}

} // namespace
