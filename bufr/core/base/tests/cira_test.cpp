// Standard-atmosphere heights against the published ICAO table.

#include "base/CIRA.h"

#include <gtest/gtest.h>

TEST(StandardAtmosphere, IcaoHeights)
{
    // ICAO standard atmosphere (geopotential metres): pressure levels of the published table.
    struct {
        double p, h, tol;
    } table[] = {{1013.25, 0, 1e-9}, {1000, 111, 1},  {850, 1457, 1},        {700, 3012, 1},
                 {500, 5574, 1},     {400, 7185, 1},  {300, 9164, 1},        {226.32, 11000, 0.5},
                 {200, 11784, 1},    {100, 16180, 1}, {54.7487, 20000, 0.5}, {50, 20576, 1},
                 {30, 23849, 2},     {10, 31055, 2},  {8.68014, 32000, 0.5}, {5, 35776, 3},
                 {1.1091, 47000, 5}};
    for (auto& c : table)
        EXPECT_NEAR(StdAtmHeight(c.p), c.h, c.tol) << c.p;
    // The layers join (to the centimetre the published constants allow).
    for (double p : {226.32, 54.7487, 8.68014})
        EXPECT_NEAR(StdAtmHeight(p * (1 + 1e-12)), StdAtmHeight(p * (1 - 1e-12)), 0.05) << p;
}
