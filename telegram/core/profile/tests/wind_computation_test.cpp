#include "launch/launch_info.h"
#include "profile/wind_computation.h"
#include "support/prompt_recorder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <functional>

namespace {

constexpr double deg = M_PI / 180.0;

// The wind (u towards east, v towards north, m/s) at a height above the station.
using wind_field = std::function<void(double h, double& u, double& v)>;

// A sonde rising at 5 m/s from the station, one level every 10 s (50 m) up to top_h, carried
// by the wind field: its position is the exact integral of the wind over the ascent.
void fly(launch_info& li, const wind_field& wind, double top_h)
{
    const double w = 5.0, step = 0.5; // integration step, s
    double north = 0, east = 0;
    for (int k = 0; k * 50.0 <= top_h; ++k) {
        profile_level l;
        l.time = 10.0f * k;
        l.height = 50.0f * k;
        l.x = static_cast<float>(north);
        l.z = static_cast<float>(east);
        l.range = k == 0 ? 1.0f : 1000.0f;
        li.levels.push_back(l);
        for (double t = 0; t < 10.0; t += step) { // midpoint rule, exact for linear fields
            double u, v;
            wind(w * (10.0 * k + t + step / 2), u, v);
            north += v * step;
            east += u * step;
        }
    }
}

// Wind speed and the direction it blows from, of the vector (u, v).
void polar(double u, double v, double& speed, double& direction)
{
    speed = std::hypot(u, v);
    direction = std::fmod(std::atan2(-u, -v) / deg + 360.0, 360.0);
}

double arc(double a, double b)
{
    const double d = std::fabs(std::fmod(a - b + 540.0, 360.0) - 180.0);
    return d;
}

} // namespace

TEST(InterpolateDirection, ShorterArcAndRange)
{
    const struct {
        float dir_b, dir_a, pos_b, pos_a, pos, expected;
    } cases[] = {
        {10, 350, 1200, 1000, 1100, 360}, // across north: 360, never 180 or 0
        {350, 10, 1200, 1000, 1100, 360},
        {90, 0, 1, 0, 0.5f, 45},
        {270, 180, 10, 0, 5, 225},
        {20, 10, 5, 5, 5, 10},         // equal positions: the lower value, no division
        {180, 90, 200, 100, 300, 270}, // beyond the upper anchor: extrapolated along the line
        {NAN, 10, 1, 0, 0.5f, -1},     // non-finite input: no wind, and no endless loop
        {10, INFINITY, 1, 0, 0.5f, -1},
        {10, 20, INFINITY, 0, 0.5f, -1},
    };
    for (const auto& c : cases) {
        const float got = interpolate_direction(c.dir_b, c.dir_a, c.pos_b, c.pos_a, c.pos);
        if (c.expected < 0)
            EXPECT_EQ(got, -1.0f) << c.dir_b << " " << c.dir_a;
        else
            EXPECT_NEAR(got, c.expected, 1e-3) << c.dir_b << " " << c.dir_a << " " << c.pos;
        EXPECT_TRUE(got == -1.0f || (got >= 0.001f && got <= 360.001f));
    }
}

TEST(CalculateWind, ConstantWindFromEveryQuarter)
{
    // Direction the wind blows from, and speed; the sonde drifts the opposite way.
    const struct {
        double from, speed;
    } cases[] = {{270, 10}, {180, 4}, {0, 7}, {90, 12}, {45, 25}, {200, 0.05}};
    for (const auto& c : cases) {
        launch_info li;
        const double u = -c.speed * std::sin(c.from * deg), v = -c.speed * std::cos(c.from * deg);
        fly(
            li,
            [&](double, double& uu, double& vv) {
                uu = u;
                vv = v;
            },
            20000);
        li.calculate_wind();

        int winds = 0;
        for (size_t i = 1; i < li.levels.size(); ++i) {
            const profile_level& l = li.levels[i];
            if (l.wind_speed == -1) {
                EXPECT_EQ(l.wind_direction, -1);
                continue;
            }
            ++winds;
            if (c.speed <= 0.1) { // calm
                EXPECT_EQ(l.wind_speed, 0);
                EXPECT_EQ(l.wind_direction, 0);
                continue;
            }
            EXPECT_NEAR(l.wind_speed, c.speed, 1e-3 * c.speed) << l.height;
            EXPECT_LT(arc(l.wind_direction, c.from), 0.01) << l.height;
            EXPECT_GE(l.wind_direction, 0);
            EXPECT_LT(l.wind_direction, 360);
        }
        // Zones of 200 m to 6000 m, 400 m to 14000 m and 800 m above; no wind in the top zone.
        EXPECT_GT(winds, 30 + 18 + 5);
        EXPECT_EQ(li.levels.back().wind_speed, -1);
    }
}

TEST(CalculateWind, ShearedWindIsTheMeanOverEachZone)
{
    // u and v linear in height: the mean drift over a zone equals the wind at its middle.
    const auto field = [](double h, double& u, double& v) {
        u = 2.0 + 3.0e-3 * h;
        v = -5.0 + 1.0e-3 * h;
    };
    launch_info li;
    fly(li, field, 16000);
    li.calculate_wind();

    const profile_level* bottom = &li.levels.front();
    int checked = 0;
    for (size_t i = 1; i < li.levels.size(); ++i) {
        const profile_level& l = li.levels[i];
        if (l.wind_speed < 0)
            continue;
        double u, v, speed, direction;
        field((bottom->height + l.height) / 2, u, v);
        polar(u, v, speed, direction);
        EXPECT_NEAR(l.wind_speed, speed, 2e-3) << l.height;
        EXPECT_LT(arc(l.wind_direction, direction), 0.01) << l.height;
        bottom = &l;
        ++checked;
    }
    EXPECT_GT(checked, 40);

    // Filling: every level between wind levels gets a wind between its anchors' winds, nothing
    // above the last wind level.
    float last_wind_h = 0;
    for (const auto& l : li.levels)
        if (l.wind_speed >= 0)
            last_wind_h = l.height;
    li.fill_missing_wind();
    for (const auto& l : li.levels) {
        if (l.height > last_wind_h) {
            EXPECT_EQ(l.wind_speed, -1) << l.height;
            EXPECT_EQ(l.wind_direction, -1) << l.height;
        } else {
            double u, v, speed, direction;
            field(l.height, u, v);
            polar(u, v, speed, direction);
            // A zone's wind belongs to its middle but stands at its top: up to half a zone
            // (400 m) of the field's gradient apart. Below 300 m the ground wind anchors the fill.
            if (l.height > 300) {
                EXPECT_NEAR(l.wind_speed, speed, 1.3) << l.height;
                EXPECT_LT(arc(l.wind_direction, direction), 5.0) << l.height;
            }
        }
    }
}

TEST(CalculateWind, LowProfileHasNoComputedWind)
{
    launch_info li;
    fly(
        li,
        [](double, double& u, double& v) {
            u = 5;
            v = 5;
        },
        180);
    li.calculate_wind();
    for (size_t i = 1; i < li.levels.size(); ++i)
        EXPECT_EQ(li.levels[i].wind_speed, -1);
}

TEST(FillMissingWind, AcrossNorthAndNothingAboveTheLastWind)
{
    launch_info li;
    const struct {
        float h, speed, dir;
    } rows[] = {
        {0, 2, 90},     {500, -1, -1},  {1000, 10, 350}, {1100, -1, -1},
        {1200, 20, 10}, {1200, -1, -1}, {1500, -1, -1},
    };
    float t = 0;
    for (const auto& r : rows) {
        profile_level l;
        l.time = t++;
        l.height = r.h;
        l.wind_speed = r.speed;
        l.wind_direction = r.dir;
        li.levels.push_back(l);
    }
    li.fill_missing_wind();
    EXPECT_NEAR(li.levels[1].wind_speed, 6, 1e-4);
    EXPECT_NEAR(li.levels[1].wind_direction, 40, 1e-3); // 90 to 350 along the shorter arc
    EXPECT_NEAR(li.levels[3].wind_speed, 15, 1e-4);
    EXPECT_NEAR(li.levels[3].wind_direction, 360, 1e-3);
    for (int i : {5, 6}) {
        EXPECT_EQ(li.levels[i].wind_speed, -1);
        EXPECT_EQ(li.levels[i].wind_direction, -1);
    }
}

TEST(CalculateAscentRate, ConstantAscent)
{
    launch_info li;
    fly(
        li, [](double, double& u, double& v) { u = v = 0; }, 9000);
    li.calculate_ascent_rate();
    for (const auto& l : li.levels)
        EXPECT_NEAR(l.ascent_rate, 5.0, 1e-3) << l.time;

    // Five levels or fewer: no ascent rate at all.
    launch_info few;
    fly(
        few, [](double, double& u, double& v) { u = v = 0; }, 200);
    few.calculate_ascent_rate();
    for (const auto& l : few.levels)
        EXPECT_EQ(l.ascent_rate, 0);
}

TEST(CalculateAscentRate, ChangingAscentIsLinearBetweenAnchors)
{
    // 4 m/s for the first 400 s, then 8 m/s: the anchors (every 190 s) carry the mean rate
    // since the previous anchor, and the levels between lie on the line joining them.
    launch_info li;
    for (int k = 0; k <= 100; ++k) {
        profile_level l;
        l.time = 10.0f * k;
        l.height = l.time <= 400 ? 4 * l.time : 1600 + 8 * (l.time - 400);
        li.levels.push_back(l);
    }
    li.calculate_ascent_rate();
    const auto rate = [&](int k) { return li.levels[k].ascent_rate; };
    const auto height = [&](int k) { return li.levels[k].height; };
    EXPECT_NEAR(rate(19), 4, 1e-4);                               // first anchor at 190 s
    EXPECT_NEAR(rate(38), 4, 1e-4);                               // 380 s
    EXPECT_NEAR(rate(57), (height(57) - height(38)) / 190, 1e-4); // 570 s
    EXPECT_NEAR(rate(48), rate(38) + (rate(57) - rate(38)) * 100 / 190, 1e-4);
    EXPECT_NEAR(rate(100), 8, 1e-3);
}

TEST(FillMissingWind, NegativeInterpolatedSpeedIsCalmAndWarnedOnce)
{
    // A formula gave -0.5 m/s at 200 m: the levels just below it come out negative.
    for (bool quiet : {false, true}) {
        launch_info li;
        li.quiet = quiet;
        prompt_recorder prompts;
        li.progress_bar = &prompts;
        const struct {
            float h, speed;
        } rows[] = {{0, 2}, {100, -1}, {180, -1}, {190, -1}, {200, -0.5f}};
        for (const auto& r : rows) {
            profile_level l;
            l.time = r.h / 5;
            l.height = r.h;
            l.wind_speed = r.speed;
            l.wind_direction = r.speed == -1 ? -1 : 90;
            li.levels.push_back(l);
        }
        li.fill_missing_wind();
        li.show_problems();
        EXPECT_NEAR(li.levels[1].wind_speed, 0.75, 1e-5);
        for (int i : {2, 3}) {
            EXPECT_EQ(li.levels[i].wind_speed, 0);
            EXPECT_EQ(li.levels[i].wind_direction, 0);
        }
        EXPECT_EQ(prompts.warning_titles(),
                  quiet ? QStringList() : QStringList{"Interpolation error"});
    }
}
