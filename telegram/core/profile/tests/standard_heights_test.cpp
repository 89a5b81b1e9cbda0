#include "launch/launch_info.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

// Levels every 100 m above the station up to top_h, rising 5 m/s; pressure, temperature and
// wind speed linear in height, a wind from 270 up to wind_top and none above.
void build(launch_info& li, int station_height, float top_h, float wind_top)
{
    li.station_height = station_height;
    for (float h = 0; h <= top_h; h += 100) {
        profile_level l;
        l.time = h / 5;
        l.height = h;
        l.range = 1000 + h;
        l.pressure = 1000 - h / 10;
        l.table_pressure = l.pressure;
        l.temperature = 15 - h / 100;
        l.humidity = 50;
        const bool wind = h <= wind_top;
        l.wind_speed = wind ? 10 + h / 1000 : -1;
        l.wind_direction = wind ? 270 : -1;
        li.levels.push_back(l);
    }
}

std::vector<float> standard_heights(const launch_info& li)
{
    std::vector<float> out;
    for (const auto& l : li.levels)
        if (l.std_height)
            out.push_back(l.height);
    return out;
}

class StandardHeightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(StandardHeightsTest, InsertedAboveSeaLevelWithInterpolatedValues)
{
    launch_info li;
    build(li, 150, 5050, 2000);
    li.calculate_standard_heights();
    EXPECT_EQ(standard_heights(li),
              (std::vector<float>{350, 850, 1350, 1850, 2350, 2850, 3850, 4850}));
    for (size_t i = 1; i < li.levels.size(); ++i)
        EXPECT_LT(li.levels[i - 1].time, li.levels[i].time);
    for (const auto& l : li.levels) {
        if (!l.std_height)
            continue;
        const float h = l.height;
        EXPECT_FLOAT_EQ(l.time, h / 5);
        EXPECT_FLOAT_EQ(l.pressure, 1000 - h / 10);
        EXPECT_FLOAT_EQ(l.temperature, 15 - h / 100);
        EXPECT_FLOAT_EQ(l.range, 1000 + h); // slant range interpolated afterwards
        if (h < 2000) {
            EXPECT_FLOAT_EQ(l.wind_speed, 10 + h / 1000);
            EXPECT_NEAR(l.wind_direction, 270, 1e-3);
        } else { // above the highest wind: none made up
            EXPECT_EQ(l.wind_speed, -1) << h;
            EXPECT_EQ(l.wind_direction, -1) << h;
        }
        EXPECT_FALSE(l.sp_t || l.sp_u || l.sp_d || l.sp_v);
    }
}

TEST_F(StandardHeightsTest, GroundAboveTheFirstStandardHeight)
{
    launch_info li;
    build(li, 650, 2000, 2000);
    li.calculate_standard_heights();
    // 500 m lies below the station; 1000 to 2500 m above sea level are inserted, 3000 m lies
    // above the top.
    EXPECT_EQ(standard_heights(li), (std::vector<float>{350, 850, 1350, 1850}));

    launch_info exact; // a level exactly at a standard height is neither marked nor doubled
    build(exact, 600, 2000, 2000);
    exact.calculate_standard_heights();
    EXPECT_TRUE(standard_heights(exact).empty());
}

TEST_F(StandardHeightsTest, MarkedLevelNearAStandardHeightTakesItsPlace)
{
    launch_info li;
    build(li, 150, 3000, 3000);
    // A temperature special point 3 m below 1000 m above sea level: it becomes that level.
    profile_level marked;
    marked.time = 847 / 5.0f;
    marked.height = 847;
    marked.range = 1847;
    marked.pressure = 915.3f;
    marked.sp_t = 1;
    li.levels.insert(li.levels.begin() + 9, marked);
    const size_t before = li.levels.size();
    li.calculate_standard_heights();
    EXPECT_EQ(li.levels.size(), before + 5); // 350, 1350, 1850, 2350, 2850 m
    const profile_level& l = li.levels[10];
    ASSERT_EQ(l.time, 847 / 5.0f);
    EXPECT_EQ(l.height, 850);
    EXPECT_EQ(l.std_height, 1);
    EXPECT_EQ(l.pressure, 915.3f); // measured values kept
}

TEST_F(StandardHeightsTest, DuplicateLevelsMerge)
{
    launch_info li;
    const struct {
        float t;
        int isobar;
        unsigned char sp_t;
    } rows[] = {
        {0, 0, 1},   {0.5f, 0, 0},   {100.3f, 0, 1}, {100.8f, 0, 0},
        {200, 1, 0}, {200.4f, 0, 1}, {300, 0, 0},
    };
    for (const auto& r : rows) {
        profile_level l;
        l.time = r.t;
        l.std_isobar = r.isobar;
        l.pressure = r.isobar ? 500 : 501;
        l.sp_t = r.sp_t;
        li.levels.push_back(l);
    }
    li.merge_duplicate_levels();
    std::vector<float> times;
    for (const auto& l : li.levels)
        times.push_back(l.time);
    // 0 s and 0.5 s stay apart; of 100.3/100.8 s the later survives with the earlier's mark;
    // the isobaric level survives its neighbour and takes its mark.
    EXPECT_EQ(times, (std::vector<float>{0, 0.5f, 100.8f, 200, 300}));
    EXPECT_EQ(li.levels[2].sp_t, 1);
    EXPECT_EQ(li.levels[3].sp_t, 1);
    EXPECT_EQ(li.levels[3].pressure, 500);
    EXPECT_EQ(li.levels[3].std_isobar, 1);
}

TEST_F(StandardHeightsTest, LargePressureGapMarksItsBounds)
{
    launch_info li;
    const float pressures[] = {0, 1000, 990, 0, 0, 960, 950};
    float t = 0;
    for (float p : pressures) {
        profile_level l;
        l.time = t++;
        l.table_pressure = p;
        l.sp_t = 1;
        li.levels.push_back(l);
    }
    li.levels[3].std_height = 1;
    li.mark_meteo_gaps();
    const unsigned char no_meteo[] = {0, 0, 1, 1, 1, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(li.levels[i].no_meteo, no_meteo[i]) << i;
    EXPECT_TRUE(li.levels[1].sp_u && li.levels[5].sp_v); // the bounds get every mark
    EXPECT_EQ(li.levels[2].sp_t, 0);                     // plain gap levels lose theirs
    EXPECT_EQ(li.levels[3].sp_t, 1);                     // a standard height keeps them

    launch_info small; // a jump of 20 hPa or less is no gap
    for (float p : {0.0f, 1000.0f, 0.0f, 980.0f}) {
        profile_level l;
        l.table_pressure = p;
        small.levels.push_back(l);
    }
    small.mark_meteo_gaps();
    for (const auto& l : small.levels)
        EXPECT_EQ(l.no_meteo, 0);
}
