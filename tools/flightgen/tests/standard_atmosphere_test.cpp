#include "flight_generator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace flightgen;

namespace {

// Geopotential height at which the truth's pressure falls to p (log-linear between rows).
double height_of_pressure(const std::vector<TruthRow>& rows, double p)
{
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].pressure <= p && rows[i - 1].pressure > p) {
            const double w = std::log(rows[i - 1].pressure / p) /
                             std::log(rows[i - 1].pressure / rows[i].pressure);
            return rows[i - 1].geopotential + w * (rows[i].geopotential - rows[i - 1].geopotential);
        }
    return NAN;
}

FlightOptions high_flight()
{
    FlightOptions o;
    o.station_height = 0;
    o.burst_height = 33000;
    o.telemetry_interval = o.coordinate_interval = 2;
    return o;
}

} // namespace

TEST(StandardAtmosphere, PressuresAtPublishedHeights)
{
    const Flight flight = simulate_flight(FlightProfile::standard(), high_flight());
    // ICAO standard atmosphere, geopotential metres.
    const struct {
        double pressure, height;
    } icao[] = {{1000, 110.9}, {850, 1457.3}, {500, 5574.4}, {200, 11784.0},
                {100, 16179.7}, {50, 20576.2}, {10, 31054.6}};
    for (const auto& level : icao)
        EXPECT_NEAR(height_of_pressure(flight.truth, level.pressure), level.height, 0.5)
            << level.pressure << " hPa";
    EXPECT_NEAR(flight.ground_pressure, 1013.25, 0.051);
    // 1013.25 hPa at sea level gives 995.7 hPa at a 147 m station (ICAO: 995.72).
    FlightOptions o;
    o.burst_height = 1000;
    EXPECT_DOUBLE_EQ(simulate_flight(FlightProfile::standard(), o).ground_pressure, 995.7);
}

TEST(StandardAtmosphere, IsothermalColumnFromAGivenGroundPressure)
{
    // p = p0 exp(-g0 (H - H0) / (R T)) in an isothermal atmosphere.
    const double t = -20;
    FlightProfile profile = FlightProfile::from_table({{0, t, 50, 5, 270}});
    FlightOptions o;
    o.ground_pressure = 980.04; // used to 0.1 hPa
    o.burst_height = 20000;
    o.telemetry_interval = o.coordinate_interval = 10;
    const Flight flight = simulate_flight(profile, o);
    EXPECT_DOUBLE_EQ(flight.ground_pressure, 980.0);
    const double h0 = flight.truth.front().geopotential;
    for (const TruthRow& row : flight.truth) {
        const double expected = 980.0 * std::exp(-9.80665 * (row.geopotential - h0) /
                                                 (287.05287 * (t + 273.15)));
        ASSERT_NEAR(row.pressure / expected, 1.0, 1e-7) << row.time;
    }
}

TEST(StandardAtmosphere, GeopotentialOfGeometricHeight)
{
    // H = g(lat)/g0 * R z / (R + z), R = 6356.767 km: 10 km is 9983.8 gpm at 45 deg.
    EXPECT_NEAR(geopotential_height(10000, 45), 9983.8, 0.1);
    EXPECT_NEAR(geopotential_height(10000, 60), 9997.0, 0.1);
    EXPECT_NEAR(geopotential_height(10000, 0), 9957.5, 0.1);
}
