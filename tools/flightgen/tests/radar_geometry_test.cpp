#include "radar_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace flightgen;

namespace {

// The textbook beam-height equation of a radar on an Earth of effective radius k a:
// h = sqrt(r^2 + (k a)^2 + 2 r k a sin(el)) - k a + station height.
double beam_height(double range, double elevation, double station_height)
{
    const double ka = 6371000.0 * 8.0 / 7.0;
    return std::sqrt(range * range + ka * ka + 2 * range * ka * std::sin(elevation)) - ka +
           station_height;
}

struct Case {
    double station_height, height, east, north;
};

} // namespace

TEST(RadarGeometry, FixGivesBackTheHeightAndTheHorizontalDistance)
{
    const Case cases[] = {
        {147, 200, 30, 40},          // just after the release
        {147, 5000, 8000, -6000},    // mid-troposphere, south-east
        {0, 16000, -60000, 20000},   // jet-stream drift, north-west
        {450, 31000, 150000, 90000}, // far away near the burst
    };
    for (const Case& c : cases) {
        const RadarFix fix = radar_fix(c.station_height, c.height, c.east, c.north);
        // The beam equation leaves the station height out of the Earth's radius, which costs
        // r^2 h0 / (2 (k a)^2): 0.13 m at 175 km from a 450 m station.
        EXPECT_NEAR(beam_height(fix.range, fix.elevation, c.station_height), c.height, 0.15);
        EXPECT_NEAR(radar_height(fix.range, fix.elevation, c.station_height), c.height, 1e-6);
        EXPECT_NEAR(fix.range * std::cos(fix.elevation), std::hypot(c.east, c.north), 1e-6);
        EXPECT_NEAR(std::atan2(std::sin(fix.azimuth), std::cos(fix.azimuth)),
                    std::atan2(c.east, c.north), 1e-12);
    }
}

TEST(RadarGeometry, NearTheStationTheEarthIsFlat)
{
    // 1 km away and 500 m up: curvature lowers the sonde by s^2 / (2 k R), 7 cm.
    const RadarFix fix = radar_fix(100, 600, 600, 800);
    EXPECT_NEAR(fix.range, std::hypot(1000.0, 500.0), 0.1);
    EXPECT_NEAR(fix.elevation, std::atan2(500.0, 1000.0), 1e-4);
}

TEST(RadarGeometry, AzimuthIsClockwiseFromNorth)
{
    const struct {
        double east, north, azimuth;
    } cases[] = {{0, 1000, 0}, {1000, 0, M_PI / 2}, {0, -1000, M_PI}, {-1000, 0, 1.5 * M_PI}};
    for (const auto& c : cases)
        EXPECT_NEAR(radar_fix(0, 1000, c.east, c.north).azimuth, c.azimuth, 1e-12);
}

TEST(RadarGeometry, HeightFormulaLimits)
{
    const double rk = 6371000.0 * 8.0 / 7.0;
    EXPECT_NEAR(radar_height(12000, M_PI / 2, 147), 12147, 1e-6);
    const double a = 147 + rk;
    EXPECT_NEAR(radar_height(50000, 0, 147), std::sqrt(a * a + 50000.0 * 50000.0) - rk, 1e-6);
}
