#include "launch/launch_info.h"
#include "profile/tropopause.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The WMO lapse-rate tropopause, written straight from its definition: the lowest level at or
// above 500 hPa where the lapse rate falls to 2 K/km or less and the mean lapse rate between it
// and every higher level within 2 km stays at or below 2 K/km; a further tropopause is looked
// for above a level whose mean lapse rate to every higher level within 1 km exceeds 3 K/km.
struct Sounding {
    std::vector<float> H, P, T;
};

double lapse(const Sounding& s, std::size_t a, std::size_t b)
{
    return (double(s.T[a]) - s.T[b]) / (double(s.H[b]) - s.H[a]) * 1000.0;
}

bool stable_above(const Sounding& s, std::size_t i)
{
    if (i + 1 >= s.H.size() || s.H.back() - s.H[i] <= 2000)
        return false;
    for (std::size_t j = i + 1; j < s.H.size() && s.H[j] - s.H[i] <= 2000; ++j)
        if (lapse(s, i, j) > 2.0)
            return false;
    return true;
}

bool steep_above(const Sounding& s, std::size_t i)
{
    if (i + 1 >= s.H.size() || s.H.back() - s.H[i] <= 1000)
        return false;
    for (std::size_t j = i + 1; j < s.H.size() && s.H[j] - s.H[i] <= 1000; ++j)
        if (lapse(s, i, j) <= 3.0)
            return false;
    return true;
}

std::vector<float> wmo_tropopauses(const Sounding& s)
{
    std::vector<float> out;
    std::size_t i = 0;
    while (i < s.P.size() && s.P[i] > 500)
        ++i;
    for (;;) {
        while (i < s.H.size() && !stable_above(s, i))
            ++i;
        if (i >= s.H.size())
            return out;
        out.push_back(s.H[i]);
        while (i < s.H.size() && !steep_above(s, i))
            ++i;
        if (i >= s.H.size())
            return out;
    }
}

// Levels every `step` metres up to `top`, temperature from the given profile, pressure of a
// simple exponential atmosphere (500 hPa near 5.6 km).
Sounding make(float step, float top, const std::function<float(float)>& temperature)
{
    Sounding s;
    for (float h = 0; h <= top; h += step) {
        s.H.push_back(h);
        s.P.push_back(1013.25f * std::exp(-h / 7900.0f));
        s.T.push_back(temperature(h));
    }
    return s;
}

// Piecewise-linear temperature: lapse rates (K/km) that start at the given heights.
std::function<float(float)> layers(std::vector<std::pair<float, float>> starts)
{
    return [starts](float h) {
        double t = 15;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const double from = starts[k].first;
            const double to = k + 1 < starts.size() ? starts[k + 1].first : 1e9;
            if (h > from)
                t -= starts[k].second * (std::min<double>(h, to) - from) / 1000.0;
        }
        return static_cast<float>(t);
    };
}

TEST(TropopauseHeights, AgreeWithTheWmoDefinition)
{
    struct Case {
        const char* name;
        float step, top;
        std::vector<std::pair<float, float>> lapse_rates;
        std::vector<float> expected;
    } cases[] = {
        {"standard atmosphere", 50, 20000, {{0, 6.5f}, {11000, 0}}, {11000}},
        {"exactly 2 K/km qualifies", 250, 16000, {{0, 6.5f}, {10000, 2.0f}, {13000, 0}}, {10000}},
        {"2.5 K/km does not", 250, 16000, {{0, 6.5f}, {10000, 2.5f}, {13000, 0}}, {13000}},
        {"double tropopause",
         50,
         20000,
         {{0, 6.5f}, {11000, 0}, {14000, 5}, {16000, 0}},
         {11000, 16000}},
        {"3 K/km above does not reopen",
         250,
         20000,
         {{0, 6.5f}, {11000, 0}, {14000, 3}, {16000, 0}},
         {11000}},
        {"stable layer too thin",
         50,
         15000,
         {{0, 6.5f}, {9000, 0}, {10000, 6.5f}, {12000, 0}},
         {12000}},
        {"below 500 hPa only", 50, 5000, {{0, 6.5f}, {2000, 0}}, {}},
    };
    for (const auto& c : cases) {
        const Sounding s = make(c.step, c.top, layers(c.lapse_rates));
        EXPECT_EQ(wmo_tropopauses(s), c.expected) << c.name << " (reference)";
        EXPECT_EQ(find_tropopause_heights(s.H, s.P, s.T), c.expected) << c.name;
    }
}

TEST(TropopauseHeights, GapMovesTheBaseAndEqualHeightsAreHarmless)
{
    // A gap of 900 m between two levels: the search starts again from the level above it.
    Sounding s = make(50, 20000, layers({{0, 6.5f}, {11000, 0}}));
    std::vector<float> H, P, T;
    for (std::size_t k = 0; k < s.H.size(); ++k) {
        if (s.H[k] > 10000 && s.H[k] < 10900)
            continue;
        H.push_back(s.H[k]);
        P.push_back(s.P[k]);
        T.push_back(s.T[k]);
        if (s.H[k] == 12000) { // a repeated level
            H.push_back(s.H[k]);
            P.push_back(s.P[k]);
            T.push_back(s.T[k] + 0.5f);
        }
    }
    EXPECT_EQ(find_tropopause_heights(H, P, T), std::vector<float>{11000});
    EXPECT_TRUE(find_tropopause_heights({}, {}, {}).empty());
    // A temperature that is not a number ends the search instead of looping on it.
    Sounding bad = make(50, 20000, layers({{0, 6.5f}, {11000, 0}}));
    bad.T[220] = NAN; // 11000 m
    find_tropopause_heights(bad.H, bad.P, bad.T);
    EXPECT_TRUE(find_tropopause_heights({6000}, {450}, {-20}).empty());
}

// A launch_info holding the sounding, with winds on every fourth level.
void fill(launch_info& info, const Sounding& s)
{
    for (std::size_t k = 0; k < s.H.size(); ++k) {
        profile_level l;
        l.time = s.H[k] / 5;
        l.height = s.H[k];
        l.pressure = s.P[k];
        l.temperature = s.T[k];
        l.wind_direction = -1;
        l.wind_speed = -1;
        info.levels.push_back(l);
    }
}

profile_level* at_height(launch_info& info, float h)
{
    for (auto& l : info.levels)
        if (l.height == h)
            return &l;
    return nullptr;
}

TEST(Tropopauses, MarksLevelsAndSetsPressureOfTheLast)
{
    launch_info info;
    fill(info, make(50, 20000, layers({{0, 6.5f}, {11000, 0}, {14000, 5}, {16000, 0}})));
    info.find_tropopauses();
    std::vector<float> marked;
    for (const auto& l : info.levels)
        if (l.tropopause) {
            marked.push_back(l.height);
            EXPECT_TRUE(l.sp_t);
        }
    EXPECT_EQ(marked, (std::vector<float>{11000, 16000}));
    EXPECT_FLOAT_EQ(info.tropopause_pressure, at_height(info, 16000)->pressure);
}

TEST(Tropopauses, LevelsWithoutTemperatureAreLeftOut)
{
    launch_info info;
    fill(info, make(50, 20000, layers({{0, 6.5f}, {11000, 0}})));
    at_height(info, 11000)->temperature = NAN;
    info.find_tropopauses();
    EXPECT_EQ(at_height(info, 11050)->tropopause, 1);
}

TEST(Tropopauses, WindOfTheTropopauseLevel)
{
    // Winds below and above across north; with no wind above, the wind of the level below.
    struct Case {
        float below_h, below_d, below_v, above_h, above_d, above_v;
        float direction, speed;
    } cases[] = {
        {10800, 350, 20, 11200, 10, 30, 360, 25},
        {10900, 90, 20, 11300, 120, 40, 97.5f, 25},
        {10800, 200, 15, -1, 0, 0, 200, 15},
    };
    for (const auto& c : cases) {
        launch_info info;
        fill(info, make(50, 20000, layers({{0, 6.5f}, {11000, 0}})));
        at_height(info, c.below_h)->wind_direction = c.below_d;
        at_height(info, c.below_h)->wind_speed = c.below_v;
        if (c.above_h > 0) {
            at_height(info, c.above_h)->wind_direction = c.above_d;
            at_height(info, c.above_h)->wind_speed = c.above_v;
        }
        info.find_tropopauses();
        const profile_level* k = at_height(info, 11000);
        ASSERT_EQ(k->tropopause, 1);
        EXPECT_NEAR(k->wind_direction, c.direction, 1e-3);
        EXPECT_NEAR(k->wind_speed, c.speed, 1e-3);
    }
}

TEST(Tropopauses, TemperaturePointsWithin200mAreCleared)
{
    launch_info info;
    fill(info, make(50, 20000, layers({{0, 6.5f}, {11000, 0}})));
    for (float h : {10750.0f, 10850.0f, 11150.0f, 11250.0f})
        at_height(info, h)->sp_t = 1;
    info.find_tropopauses();
    std::vector<float> marked;
    for (const auto& l : info.levels)
        if (l.sp_t)
            marked.push_back(l.height);
    EXPECT_EQ(marked, (std::vector<float>{10750, 11000, 11250}));

    // The same clearing again after the temperature special points.
    at_height(info, 10900)->sp_t = 1;
    info.clear_special_points_near_tropopauses();
    EXPECT_FALSE(at_height(info, 10900)->sp_t);
    EXPECT_TRUE(at_height(info, 11000)->sp_t);
}

TEST(Tropopauses, EmptyAndTinyProfiles)
{
    for (int count : {0, 1, 2}) {
        launch_info info;
        Sounding s = make(50, 50.0f * (count - 1), layers({{0, 6.5f}}));
        for (auto& p : s.P)
            p = 400;
        fill(info, s);
        info.find_tropopauses();
        info.clear_special_points_near_tropopauses();
        info.clear_special_points_near(5);
        EXPECT_EQ(info.tropopause_pressure, 0);
    }
}

} // namespace
