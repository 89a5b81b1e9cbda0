// The destination point on the sphere against the great-circle navigation formulas.

#include "GreatCircle.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(GreatCircle, DestinationPoint)
{
    double lat, lon;
    // Great-circle reference (haversine navigation formulas): 55N 37E, 100 km east.
    DestinationPoint(55, 37, 100, 90, lat, lon);
    EXPECT_NEAR(lat, 54.9899, 1e-4);
    EXPECT_NEAR(lon, 38.5677, 1e-4);
    DestinationPoint(55, 37, 250, 0, lat, lon);
    EXPECT_DOUBLE_EQ(lon, 37);
    EXPECT_NEAR(lat, 55 + 250 / 6371.0 * 180 / M_PI, 1e-9);
    DestinationPoint(10, -179.5, 111.19, 270, lat, lon);
    EXPECT_NEAR(lon, 179.485, 1e-2);
}

// Longitudes and summed positions brought onto the globe, against positions worked by hand.
TEST(GreatCircle, PositionsWrapOntoTheGlobe)
{
    const struct {
        double lat, lon;         // summed
        double wantLat, wantLon; // on the globe
    } cases[] = {
        {10, 180.003, 10, -179.997},  {10, -180.003, 10, 179.997}, {10, 180, 10, 180},
        {10, -180, 10, -180},         {10, 539.5, 10, 179.5},      {-33, 37.5, -33, 37.5},
        {90.01, 30.3, 89.99, -149.7}, {-90.5, -170, -89.5, 10},    {90, 30, 90, 30},
    };
    for (const auto& c : cases) {
        double lat = c.lat, lon = c.lon;
        WrapPosition(lat, lon);
        EXPECT_NEAR(lat, c.wantLat, 1e-9) << c.lat << " " << c.lon;
        EXPECT_NEAR(lon, c.wantLon, 1e-9) << c.lat << " " << c.lon;
        if (std::fabs(c.lat) <= 90) {
            EXPECT_NEAR(WrapLongitude(c.lon), c.wantLon, 1e-9) << c.lon;
        }
    }
    // A destination east across the date line comes out west of it, as the navigation
    // formulas place it: 1 degree of arc along the equator.
    double lat, lon;
    DestinationPoint(0, 179.5, 6371 * M_PI / 180, 90, lat, lon);
    EXPECT_NEAR(lat, 0, 1e-9);
    EXPECT_NEAR(lon, -179.5, 1e-9);
}
