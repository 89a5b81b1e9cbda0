/*
 * Exercises launch_info::insert_meteo_points, which merges temperature and humidity samples into
 * the profile levels. The tests cover interpolation, the replacement of implausible humidities,
 * meteo-only levels for seconds without coordinates, and the daytime radiation correction with its
 * warning. The fixture runs each test in a fresh temporary working directory, with a station and a
 * night launch moment set.
 */
#include "launch/launch_info.h"
#include "profile/sun_altitude.h"
#include "settings/equation_set.h"
#include "support/prompt_recorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A coordinate level rising 5 m/s and drifting 10 m/s north.
void add_level(launch_info& li, float t)
{
    // Height, x and range are linear in time, so the tests can check interpolated positions
    // against 5 t, 10 t and 12 t + 1 directly.
    profile_level l;
    l.time = t;
    l.height = 5 * t;
    l.range = 12 * t + 1;
    l.x = 10 * t;
    l.elevation = 0.4f;
    // A wind of -1 marks no wind; only the ground level carries a real (zero) wind.
    l.wind_speed = l.wind_direction = t == 0 ? 0.0f : -1.0f;
    // Set to 1 so the tests can see whether merging clears these flags.
    l.sp_t = l.sp_u = 1;
    li.levels.push_back(l);
    li.last_level_time = t;
}

void add_sample(launch_info& li, float t, float temperature, float humidity)
{
    tu_point s;
    s.time = t;
    s.temperature = temperature;
    s.humidity = humidity;
    li.tu_points.push_back(s);
}

class MeteoMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        // A night launch at Moscow unless a test says otherwise: no radiation correction.
        li.station_latitude = 55.75f;
        li.station_longitude = 37.57f;
        li.launch_time = 1795465800; // 2026-11-23 20:30 UTC
    }

    void level(float t) { add_level(li, t); }
    void sample(float t, float temperature, float humidity)
    {
        add_sample(li, t, temperature, humidity);
    }
    void coordinate(float t)
    {
        crd_point c;
        c.time = t;
        li.crd_points.push_back(c);
    }

    QTemporaryDir dir;
    launch_info li;
};

} // namespace

TEST_F(MeteoMergeTest, ExactSampleOrTheLineThroughTheNeighboursOfTheCursor)
{
    for (float t : {0.0f, 120.0f, 120.5f})
        level(t);
    sample(0, 15, 50);
    // The samples at 119 s and 121 s flank the 120 s sample. The 20 degree sample at 122 s must
    // not reach the 120.5 s level.
    sample(119, 10, 60);
    sample(120, 12, 61);
    sample(121, 13, 62);
    sample(122, 20, 70);
    li.insert_meteo_points();

    ASSERT_EQ(li.levels.size(), 3u); // five samples: no meteo-only level
    const profile_level& exact = li.levels[1];
    EXPECT_EQ(exact.temperature, 12);
    EXPECT_EQ(exact.humidity, 61);
    const profile_level& between = li.levels[2];
    // The slope through 119 s and 121 s is (13 - 10) / 2 = 1.5 a second. At 120.5 s this gives 10
    // + 1.5 × 1.5 = 12.25, not the 12.5 a line through 120 s and 121 s would give.
    EXPECT_FLOAT_EQ(between.temperature, 10 + 3 * 1.5f / 2); // through 119 s and 121 s
    EXPECT_FLOAT_EQ(between.humidity, 60 + 2 * 1.5f / 2);
    for (int i : {1, 2}) {
        EXPECT_EQ(li.levels[i].has_meteo, 1);
        EXPECT_EQ(li.levels[i].sp_t, 0);
        EXPECT_EQ(li.levels[i].sp_u, 0);
    }
    EXPECT_EQ(li.levels[0].has_meteo, 0); // the ground level is never merged
    EXPECT_EQ(li.levels[0].sp_t, 1);
}

TEST_F(MeteoMergeTest, ImplausibleHumiditiesTakeThePreviousValue)
{
    for (float t : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f})
        level(t);
    // The 3.5 and 120 percent humidities are rejected. Each takes the last accepted value, 40, in
    // both the samples and the levels.
    const float humidities[] = {50, 40, 3.5f, 120, 60};
    for (int i = 0; i < 5; ++i)
        sample(static_cast<float>(i), 10, humidities[i]);
    li.insert_meteo_points();
    const float expected[] = {50, 40, 40, 40, 60};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(li.tu_points[i].humidity, expected[i]) << i;
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(li.levels[i].humidity, expected[i]) << i;
}

TEST_F(MeteoMergeTest, MeteoOnlyLevelsForSecondsWithoutCoordinates)
{
    for (float t : {0.0f, 9.9f, 11.0f, 20.0f})
        level(t);
    for (float t : {0.0f, 9.9f, 11.0f, 20.0f})
        coordinate(t);
    const float times[] = {0, 5, 10.6f, 11.5f, 15, 20, 25};
    for (float t : times)
        sample(t, 20 - t, 60);
    li.insert_meteo_points();

    std::vector<float> meteo_only;
    for (const auto& l : li.levels)
        if (l.meteo_only)
            meteo_only.push_back(l.time);
    // 10.6 s shares no second with 9.9 s or 11.0 s; 11.5 s shares 11; 25 s lies past the last
    // level.
    EXPECT_EQ(meteo_only, (std::vector<float>{5, 10.6f, 15}));
    // Inserted levels must keep the levels in strictly increasing time.
    for (size_t i = 1; i < li.levels.size(); ++i)
        EXPECT_LT(li.levels[i - 1].time, li.levels[i].time);
    for (const auto& l : li.levels) {
        if (!l.meteo_only)
            continue;
        // Position and height linear in time between the coordinate levels; no wind.
        EXPECT_NEAR(l.height, 5 * l.time, 1e-3);
        EXPECT_NEAR(l.x, 10 * l.time, 1e-3);
        EXPECT_NEAR(l.range, 12 * l.time + 1, 1e-3) << l.time;
        EXPECT_NEAR(l.elevation, 0.4f, 1e-6);
        EXPECT_EQ(l.wind_speed, -1);
        EXPECT_EQ(l.wind_direction, -1);
        EXPECT_EQ(l.temperature, 20 - l.time);
    }
}

// A telemetry file whose time goes back finds the seconds of its samples all the same.
TEST_F(MeteoMergeTest, MeteoOnlyLevelsWhenTheTelemetryTimeGoesBack)
{
    for (float t : {0.0f, 9.9f, 11.0f, 20.0f})
        level(t);
    for (float t : {0.0f, 9.9f, 11.0f, 20.0f})
        coordinate(t);
    // The same samples out of time order must give the same meteo-only levels.
    for (float t : {0.0f, 5.0f, 15.0f, 11.5f, 10.6f, 9.2f, 25.0f})
        sample(t, 20 - t, 60);
    li.insert_meteo_points();
    std::vector<float> meteo_only;
    for (const auto& l : li.levels)
        if (l.meteo_only)
            meteo_only.push_back(l.time);
    EXPECT_EQ(meteo_only, (std::vector<float>{5, 10.6f, 15}));
}

TEST_F(MeteoMergeTest, RadiationCorrectionByDayFromTheStartHeight)
{
    li.launch_time = 1718960400; // 2024-06-21 09:00 UTC, the Sun high over Moscow
    for (float t : {0.0f, 199.8f, 1000.0f, 2000.0f})
        level(t);
    for (float t : {0.0f, 199.8f, 1000.0f, 2000.0f})
        sample(t, -20, 50);
    li.insert_meteo_points();

    const profile_level& low = li.levels[1]; // 999 m: below the start height
    EXPECT_EQ(low.temperature, -20);
    EXPECT_EQ(low.sun_altitude, 0);
    for (int i : {2, 3}) {
        const profile_level& l = li.levels[i];
        // The stored altitude must match the standalone computation at the launch moment plus the
        // level's time, within 1e-4 degree.
        const double sun =
            sun_altitude(li.launch_time + static_cast<std::int64_t>(l.time), 37.57, 55.75);
        EXPECT_NEAR(l.sun_altitude, sun, 1e-4);
        const double add =
            std::exp(0.0815 * (l.height / 1000.0 - 1 / (0.0014 * l.sun_altitude + 0.038)));
        EXPECT_NEAR(l.rad_correction, add, 1e-5);
        EXPECT_NEAR(l.temperature, -20 + add, 1e-5);
        EXPECT_GT(l.rad_correction, 0.05);
    }
}

TEST_F(MeteoMergeTest, UncomputableCorrectionWarnsOnceAndNeverWhenQuiet)
{
    EquationSet& formulas = *EquationSet::instance();
    const std::string saved = formulas.radEquation;
    // The equation evaluates to NaN, so no level can be corrected. The equation set is a shared
    // instance, hence the restore at the end.
    formulas.radEquation = "sqrt(-1)";
    formulas.setRadEquation();
    for (bool quiet : {false, true}) {
        launch_info day;
        day.station_latitude = 55.75f;
        day.station_longitude = 37.57f;
        day.launch_time = 1718960400;
        day.quiet = quiet;
        prompt_recorder prompts;
        // Collects the prompts the launch raises, so the warnings can be counted.
        day.progress_bar = &prompts;
        for (float t : {0.0f, 400.0f, 500.0f, 600.0f, 700.0f}) {
            add_level(day, t);
            add_sample(day, t, -30, 40);
        }
        day.insert_meteo_points();
        day.show_problems();
        for (size_t i = 1; i < day.levels.size(); ++i) {
            EXPECT_EQ(day.levels[i].temperature, -30); // left as measured
            EXPECT_EQ(day.levels[i].rad_correction, 0);
        }
        // Four failing levels give a single warning, and a quiet launch gives none.
        EXPECT_EQ(prompts.warnings.size(), quiet ? 0 : 1);
        if (!quiet) {
            EXPECT_TRUE(prompts.warnings[0].startsWith(
                "Ошибка радиацонной поправки|Радиационная поправка"));
        }
    }
    formulas.radEquation = saved;
    formulas.setRadEquation();
}
