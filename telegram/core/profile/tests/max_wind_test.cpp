#include "launch/launch_info.h"
#include "profile/max_wind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct Wind {
    float speed, direction;
};

// Length of the difference of two winds, from their east and north components.
double vector_difference(Wind a, Wind b)
{
    const double ra = a.direction * M_PI / 180, rb = b.direction * M_PI / 180;
    const double du = -a.speed * std::sin(ra) + b.speed * std::sin(rb);
    const double dv = -a.speed * std::cos(ra) + b.speed * std::cos(rb);
    return std::hypot(du, dv);
}

// A wind level every 100 m from the ground to `top`; pressure falls with height so that
// 500 hPa lies near 5570 m and 100 hPa near 16180 m.
void build(launch_info& info, float top, const std::function<Wind(float)>& wind)
{
    for (float h = 0; h <= top; h += 100) {
        profile_level l;
        l.time = h / 5;
        l.height = h;
        l.pressure = 1013.25f * std::exp(-h / 7030.0f);
        const Wind w = wind(h);
        l.wind_speed = w.speed;
        l.wind_direction = w.direction;
        info.levels.push_back(l);
    }
}

const profile_level& at(const launch_info& info, float h)
{
    for (const auto& l : info.levels)
        if (l.height == h)
            return l;
    static profile_level none;
    ADD_FAILURE() << "no level at " << h;
    return none;
}

// Linear between (h0, a) and (h1, b), constant outside.
float ramp(float h, float h0, float a, float h1, float b)
{
    if (h <= h0)
        return a;
    if (h >= h1)
        return b;
    return a + (b - a) * (h - h0) / (h1 - h0);
}

TEST(MaxWind, JetMaximumAndItsShear)
{
    // 25 m/s from 250 degrees up to 10100 m, 45 m/s from 270 at 11000 m, 20 m/s from 300
    // from 11900 m up: one maximum, with the shears of the vector differences.
    launch_info info;
    build(info, 14000, [](float h) {
        return h <= 11000 ? Wind{ramp(h, 10100, 25, 11000, 45), ramp(h, 10100, 250, 11000, 270)}
                          : Wind{ramp(h, 11000, 45, 11900, 20), ramp(h, 11000, 270, 11900, 300)};
    });
    max_wind_search(info, 500, 100);
    max_wind_search(info, 100, 0);
    for (const auto& l : info.levels) {
        EXPECT_EQ(l.max_wind_vr, 0) << l.height;
        EXPECT_EQ(l.max_wind_m, l.height == 11000 ? 1 : 0) << l.height;
        EXPECT_EQ(bool(l.sp_v), l.height == 11000) << l.height;
    }
    const profile_level& jet = at(info, 11000);
    EXPECT_NEAR(jet.shear_below, vector_difference({45, 270}, {25, 250}), 0.01);
    EXPECT_NEAR(jet.shear_above, vector_difference({45, 270}, {20, 300}), 0.01);
    EXPECT_EQ(at(info, 10000).shear_below, -999);
}

TEST(MaxWind, FastestWindThatIsNoMaximum)
{
    // A 33 m/s maximum at 8000 m; above, 35 m/s at 12000 m with no 10 m/s drop within 2000 m
    // above it: the 35 m/s level is the layer's fastest ("vR"), the 33 m/s level the maximum.
    launch_info info;
    build(info, 15000, [](float h) {
        float v = h <= 8000 ? ramp(h, 6000, 15, 8000, 33) : ramp(h, 8000, 33, 9000, 20);
        if (h > 9000)
            v = ramp(h, 9000, 20, 12000, 35);
        if (h > 12000)
            v = ramp(h, 12000, 35, 15000, 30);
        return Wind{v, 260};
    });
    max_wind_search(info, 500, 100);
    EXPECT_EQ(at(info, 12000).max_wind_vr, 1);
    EXPECT_EQ(at(info, 12000).max_wind_m, 0);
    EXPECT_TRUE(at(info, 12000).sp_v);
    EXPECT_EQ(at(info, 8000).max_wind_m, 1);
    EXPECT_TRUE(at(info, 8000).sp_v);
    EXPECT_NEAR(at(info, 8000).shear_below, 33 - ramp(7100, 6000, 15, 8000, 33),
                0.01);                                        // above 7000 m
    EXPECT_NEAR(at(info, 8000).shear_above, 33 - 20.5, 0.01); // the first wind level above 9000 m
    EXPECT_EQ(at(info, 12000).shear_below, -999);
}

TEST(MaxWind, WeakLayersAndShortSoundings)
{
    struct Case {
        const char* name;
        float top, peak;
        int marks;
    } cases[] = {
        {"30.4 m/s is no maximum", 14000, 30.4f, 0},
        {"30.5 m/s is", 14000, 30.5f, 1},
        {"sounding ends below 500 hPa", 5000, 45, 0},
    };
    for (const auto& c : cases) {
        launch_info info;
        const float peak_h = std::min(11000.0f, c.top - 1000);
        build(info, c.top, [&](float h) {
            return Wind{h <= peak_h ? ramp(h, peak_h - 1500, 10, peak_h, c.peak)
                                    : ramp(h, peak_h, c.peak, peak_h + 900, 10),
                        90};
        });
        max_wind_search(info, 500, 100);
        max_wind_search(info, 100, 0);
        int marks = 0;
        for (const auto& l : info.levels)
            marks += l.max_wind_m + l.max_wind_vr + l.sp_v;
        EXPECT_EQ(marks, c.marks * 2) << c.name;
    }
}

TEST(MaxWind, TopWindLevelIsAMaximumWithoutShear)
{
    launch_info info;
    build(info, 12000, [](float h) { return Wind{ramp(h, 8000, 10, 12000, 40), 280}; });
    max_wind_search(info, 500, 100);
    EXPECT_EQ(at(info, 12000).max_wind_m, 1);
    EXPECT_EQ(at(info, 12000).shear_below, -999);
    EXPECT_EQ(at(info, 12000).shear_above, -999);
}

TEST(SelectMaxWinds, OrderByRoundedSpeed)
{
    // Maxima with speeds 40.6 (rounds to 41), 41.4 (41) and 38: the two 41s, lower first; the
    // fastest (41.4) is a maximum itself, so up to three are listed.
    std::vector<float> W, S;
    for (int k = 0; k <= 100; ++k)
        W.push_back(5000 + 100.0f * k);
    S.assign(W.size(), 15);
    S[20] = 40.6f;
    S[50] = 41.4f;
    S[80] = 38;
    int fastest = -2;
    std::vector<int> maxima;
    select_max_winds(W, S, 0, 101, fastest, maxima);
    EXPECT_EQ(fastest, 50);
    EXPECT_EQ(maxima, (std::vector<int>{20, 50, 80}));

    EXPECT_TRUE(is_wind_maximum(W, S, 80));
    EXPECT_FALSE(is_wind_maximum(W, S, 0));
    EXPECT_FALSE(is_wind_maximum(W, S, 101));
    select_max_winds(W, S, 30, 30, fastest, maxima);
    EXPECT_EQ(fastest, -1);
    EXPECT_TRUE(maxima.empty());
}

// A maximum wind lies above 500 hPa: a profile that never reaches it has none, however fast.
TEST(MaxWind, EmptyAndTinyProfiles)
{
    for (float top : {-100.0f, 0.0f, 100.0f}) {
        launch_info info;
        build(info, top, [](float) { return Wind{50, 10}; });
        max_wind_search(info, 500, 100);
        max_wind_search(info, 100, 0);
        for (const auto& l : info.levels) {
            EXPECT_EQ(l.max_wind_m, 0) << top;
            EXPECT_EQ(l.max_wind_vr, 0) << top;
            EXPECT_EQ(l.sp_v, 0) << top;
            EXPECT_EQ(l.shear_below, -999) << top;
        }
    }
}

} // namespace
