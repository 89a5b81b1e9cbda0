/*
 * Checks launch_info::calculate_isobars and the saturation and dew-point functions against
 * references computed here. Profiles come from an ICAO standard atmosphere sampled into
 * profile_level rows; after calculate_isobars the levels flagged std_isobar are gathered by
 * pressure and compared with tabulated heights, temperatures, winds and marks. Saturation vapour
 * pressure is compared with Goff-Gratch, and dew points with a Newton solution of a local
 * saturation formula E. Further cases cover the ground and top limits, snapping onto near levels,
 * wind across north, missing wind, saturated runs, the 100 hPa marks and profiles of zero to two
 * levels.
 */
#include "launch/launch_info.h"
#include "profile/standard_isobars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// The ICAO standard atmosphere in geopotential metres: temperature (K) and pressure (hPa).
constexpr double g0 = 9.80665, Rd = 287.05287;

double isa_temperature(double H)
{
    // Three layers: 6.5 K/km cooling to 11000 m, isothermal 216.65 K to 20000 m, then 1 K/km
    // warming; for example 5000 m gives 288.15 - 32.5 = 255.65 K.
    if (H <= 11000)
        return 288.15 - 0.0065 * H;
    if (H <= 20000)
        return 216.65;
    return 216.65 + 0.001 * (H - 20000);
}

double isa_pressure(double H)
{
    // Base pressures of the upper layers are recomputed on every call: p11 from the power law of
    // the lowest layer, p20 by exponential decay through the 9000 m isothermal layer.
    const double p11 = 1013.25 * std::pow(216.65 / 288.15, g0 / (Rd * 0.0065));
    const double p20 = p11 * std::exp(-g0 * 9000 / (Rd * 216.65));
    // Each layer starts from the pressure at its base, so pressure is continuous in height; above
    // 20 km the exponent turns negative because temperature rises there.
    if (H <= 11000)
        return 1013.25 * std::pow(isa_temperature(H) / 288.15, g0 / (Rd * 0.0065));
    if (H <= 20000)
        return p11 * std::exp(-g0 * (H - 11000) / (Rd * 216.65));
    return p20 * std::pow(isa_temperature(H) / 216.65, -g0 / (Rd * 0.001));
}

// Every level gets the meteo flag, time h/5 for a 5 m/s ascent, range 1000 + h and a 10 m/s wind
// from 200; tests overwrite fields afterwards.
profile_level level(float h, float p, float t, float u = 50)
{
    profile_level l;
    l.time = h / 5;
    l.height = h;
    l.range = 1000 + h;
    l.pressure = p;
    l.table_pressure = p;
    l.temperature = t;
    l.humidity = u;
    l.has_meteo = 1;
    l.wind_speed = 10;
    l.wind_direction = 200;
    return l;
}

// Standard-atmosphere levels every `step` metres between two heights.
void build_isa(launch_info& info, float from, float to, float step = 20)
{
    for (float h = from; h <= to; h += step)
        info.levels.push_back(level(h, isa_pressure(h), isa_temperature(h) - 273.15));
}

// Keyed by pressure, so a repeated pressure keeps the later level; the pointers stay valid only
// while info.levels is not resized.
std::map<float, const profile_level*> isobaric_levels(const launch_info& info)
{
    std::map<float, const profile_level*> out;
    for (const auto& l : info.levels)
        if (l.std_isobar)
            out[l.pressure] = &l;
    return out;
}

// The same saturation formula, solved for the dew point by Newton's method.
double E(double t)
{
    // Takes degrees Celsius and returns hPa; at 0 °C both exponent terms vanish, giving 6.108.
    const double T = t + 273.15;
    return 6.108 * std::exp(6868.9448 * (1 / 273.15 - 1 / T) - 5.2802 * std::log(T / 273.15));
}

double exact_dew_point(double e)
{
    // Starts at 0 °C and runs a fixed 50 Newton steps with a central-difference slope, with no
    // convergence test.
    double t = 0;
    for (int k = 0; k < 50; ++k) {
        const double h = 1e-4;
        const double slope = (E(t + h) - E(t - h)) / (2 * h);
        t -= (E(t) - e) / slope;
    }
    return t;
}

// Goff-Gratch saturation vapour pressure over water (hPa), as the WMO publishes it.
double goff_gratch(double t)
{
    // Ts is the steam-point temperature; the final log10(1013.246) term scales the result to hPa.
    const double T = t + 273.15, Ts = 373.16;
    const double log10e = -7.90298 * (Ts / T - 1) + 5.02808 * std::log10(Ts / T) -
                          1.3816e-7 * (std::pow(10, 11.344 * (1 - T / Ts)) - 1) +
                          8.1328e-3 * (std::pow(10, -3.49149 * (Ts / T - 1)) - 1) +
                          std::log10(1013.246);
    return std::pow(10, log10e);
}

TEST(SaturationAndDewPoint, AgreeWithIndependentReferences)
{
    for (double t : {-40.0, -20.0, -5.0, 0.0, 10.0, 25.0, 40.0})
        EXPECT_NEAR(saturation_vapour_pressure(t) / goff_gratch(t), 1.0, 0.003) << t;
    const struct {
        double t, u;
    } cases[] = {{20, 50}, {20, 99}, {0, 100.6}, {-12.3, 80}, {-45, 30}, {-80, 5}, {33, 10}};
    for (const auto& c : cases) {
        const double e = c.u * E(c.t) * 0.01;
        const std::optional<double> td = dew_point_of_vapour_pressure(e);
        ASSERT_TRUE(td) << c.t << " " << c.u;
        EXPECT_NEAR(*td, exact_dew_point(e), 0.001) << c.t << " " << c.u;
    }
    // Zero vapour pressure and the saturation pressure at 96 °C must both yield no dew point.
    EXPECT_FALSE(dew_point_of_vapour_pressure(0));
    EXPECT_FALSE(dew_point_of_vapour_pressure(E(96)));
}

TEST(StandardIsobars, HeightsOfTheStandardAtmosphere)
{
    launch_info info;
    build_isa(info, 0, 32000);
    info.calculate_isobars(false, false);
    // Sixteen standard surfaces with their ICAO heights in geopotential metres; the count must
    // match exactly.
    const std::map<float, float> icao = {
        {1000, 110.9f},  {925, 762.0f},   {850, 1457.3f},  {700, 3012.2f},
        {500, 5574.4f},  {400, 7185.4f},  {300, 9164.0f},  {250, 10362.9f},
        {200, 11784.0f}, {150, 13608.4f}, {100, 16179.7f}, {70, 18441.6f},
        {50, 20574.6f},  {30, 23848.6f},  {20, 26481.2f},  {10, 31054.6f}};
    const auto found = isobaric_levels(info);
    ASSERT_EQ(found.size(), icao.size());
    for (const auto& [p, h] : icao) {
        ASSERT_TRUE(found.count(p)) << p;
        const profile_level& l = *found.at(p);
        // An existing level within 0.009 hPa is taken as the surface: allow for that distance.
        const double snap = 0.009 * Rd * isa_temperature(h) / (g0 * p);
        EXPECT_NEAR(l.height, h, 2 + snap) << p;
        EXPECT_NEAR(l.temperature, isa_temperature(h) - 273.15, 0.05) << p;
        // The table pressure must be the nominal surface value, not the interpolated one.
        EXPECT_EQ(l.table_pressure, p);
        EXPECT_NEAR(l.wind_speed, 10, 1e-4);
        EXPECT_NEAR(l.wind_direction, 200, 1e-3);
    }
    // Inserted surfaces must keep the profile in time order.
    for (std::size_t k = 1; k < info.levels.size(); ++k)
        EXPECT_LE(info.levels[k - 1].time, info.levels[k].time);
}

TEST(StandardIsobars, SurfacesBelowTheGroundAndAboveTheTopAreLeftOut)
{
    launch_info info;
    // With the ground near 990 hPa the 1000 hPa surface is underground, and a top near 120 hPa
    // leaves out 100 hPa and above.
    const float ground = 195.8f, top = 15050; // about 990 hPa and 120 hPa
    build_isa(info, ground, top);
    info.calculate_isobars(false, false);
    std::vector<float> pressures;
    for (const auto& [p, l] : isobaric_levels(info))
        pressures.insert(pressures.begin(), p);
    EXPECT_EQ(pressures, (std::vector<float>{925, 850, 700, 500, 400, 300, 250, 200, 150}));
}

TEST(StandardIsobars, HandBuiltNeighbours)
{
    // A level at 500.004 hPa becomes the 500 hPa level; 850 hPa between 860 hPa at 1000 m and
    // 840 hPa at 1200 m lies at 1100 m, with the wind turned through north.
    launch_info info;
    info.levels.push_back(level(0, 1000, 15));
    info.levels.push_back(level(1000, 860, 8));
    info.levels.push_back(level(1200, 840, 7));
    // 500.004 hPa lies within 0.009 hPa of 500, so this level is relabelled in place and its
    // pressure set to 500.
    info.levels.push_back(level(5500, 500.004f, -20));
    info.levels.push_back(level(6000, 470, -24));
    info.levels[1].wind_direction = 350;
    info.levels[2].wind_direction = 10;
    info.levels[2].wind_speed = 20;
    info.calculate_isobars(false, false);

    const auto found = isobaric_levels(info);
    ASSERT_TRUE(found.count(850));
    const profile_level& l850 = *found.at(850);
    EXPECT_FLOAT_EQ(l850.height, 1100);
    EXPECT_FLOAT_EQ(l850.time, 220);
    EXPECT_FLOAT_EQ(l850.temperature, 7.5f);
    EXPECT_NEAR(l850.wind_direction, 360, 1e-3);
    EXPECT_NEAR(l850.wind_speed, 15, 1e-4);
    ASSERT_TRUE(found.count(500));
    EXPECT_EQ(found.at(500)->height, 5500);
    EXPECT_EQ(found.at(500)->pressure, 500);
    EXPECT_EQ(info.levels.size(), 5u + 3); // 925, 850 and 700 inserted, 1000 already the ground
}

TEST(StandardIsobars, SurfaceAboveTheLastWindHasNoWind)
{
    launch_info info;
    build_isa(info, 0, 6000);
    for (auto& l : info.levels) {
        // The last wind is near 3000 m, so 500 hPa at about 5574 m must get none, while 850 hPa at
        // about 1457 m gets about 5 + 14.57 m/s from the linear speeds.
        if (l.height > 3000) {
            l.wind_speed = -1;
            l.wind_direction = -1;
        } else {
            l.wind_speed = 5 + l.height / 100; // speeds that differ level to level
        }
    }
    info.calculate_isobars(false, false);
    const auto found = isobaric_levels(info);
    ASSERT_TRUE(found.count(500) && found.count(850));
    EXPECT_EQ(found.at(500)->wind_speed, -1);
    EXPECT_EQ(found.at(500)->wind_direction, -1);
    EXPECT_NEAR(found.at(850)->wind_speed, 5 + 1457.3 / 100, 0.1);
}

TEST(StandardIsobars, SaturatedRunsAndDewPointDepression)
{
    // Considered levels with humidities 98, 99.6, 100, 100.4, 97: the ends of the saturated
    // run are humidity special points; a level that is not a meteo level gets depression 0.
    launch_info info;
    const float humidities[] = {98, 99.6f, 100, 100.4f, 97, 100.6f, 60};
    for (int k = 0; k < 7; ++k)
        info.levels.push_back(level(10.0f * k, 1000 - 0.1f * k, k == 5 ? 0 : 20, humidities[k]));
    // The preset depression of 7 shows that a level without meteo is overwritten with 0.
    auto plain = level(75, 999.2f, 20, 50);
    plain.has_meteo = 0;
    plain.dew_point_depression = 7;
    info.levels.push_back(plain);
    info.calculate_isobars(false, false);

    std::vector<int> marks;
    for (std::size_t k = 0; k < info.levels.size(); ++k)
        if (info.levels[k].sp_u)
            marks.push_back(static_cast<int>(k));
    EXPECT_EQ(marks, (std::vector<int>{1, 3}));
    for (int k : {1, 2, 3})
        EXPECT_EQ(info.levels[k].dew_point_depression, 0);
    // Depression is temperature minus dew point: 20 minus the dew point of 98 % of E(20).
    EXPECT_NEAR(info.levels[0].dew_point_depression, 20 - exact_dew_point(0.98 * E(20)), 0.001);
    EXPECT_NEAR(info.levels[5].dew_point_depression, -exact_dew_point(1.006 * E(0)), 0.001);
    EXPECT_LT(info.levels[5].dew_point_depression, 0);
    EXPECT_EQ(info.levels[7].dew_point_depression, 0);
}

TEST(StandardIsobars, MarksOf100hPa)
{
    // A temperature special point at 105 hPa keeps the 100 hPa level unmarked unless the
    // setting overrides it; with the override the 100 hPa level gets T, V and D.
    for (bool override_100 : {false, true}) {
        launch_info info;
        // 17000 m reaches past the 100 hPa surface near 16180 m; the 50 m step puts one level
        // within 0.5 hPa of 105 hPa.
        build_isa(info, 0, 17000, 50);
        for (auto& l : info.levels)
            if (std::fabs(l.pressure - 105) < 0.5f)
                l.sp_t = 1;
        // Both flags are set so that, without the override argument, the point near 105 hPa keeps
        // the 100 hPa level unmarked.
        info.t_point_below_100hpa = 1;
        info.wind_point_below_100hpa = 1;
        info.calculate_isobars(false, override_100);
        const profile_level& l100 = *isobaric_levels(info).at(100);
        EXPECT_EQ(bool(l100.sp_t), override_100);
        EXPECT_EQ(bool(l100.sp_v), override_100);
        EXPECT_EQ(bool(l100.sp_d), override_100);
    }
    // With neither flag nor a nearby point, the 100 hPa level carries all three marks.
    launch_info info;
    build_isa(info, 0, 17000, 50);
    info.calculate_isobars(false, false);
    const profile_level& l100 = *isobaric_levels(info).at(100);
    EXPECT_TRUE(l100.sp_t && l100.sp_v && l100.sp_d);
}

TEST(StandardIsobars, EmptyAndTinyProfiles)
{
    // Zero, one or two levels, the second at 8000 m and 300 hPa; only checks that the call returns
    // and drops no level.
    for (int count : {0, 1, 2}) {
        launch_info info;
        for (int k = 0; k < count; ++k)
            info.levels.push_back(level(8000.0f * k, 1000 - 700.0f * k, -20));
        info.calculate_isobars(false, false);
        EXPECT_GE(info.levels.size(), std::size_t(count));
    }
}

} // namespace
