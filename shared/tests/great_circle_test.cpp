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
