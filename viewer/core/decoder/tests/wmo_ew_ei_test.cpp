// Saturation vapour pressure and humidity against the values WMO publishes for the formula.

#include "decoder/WMOEwEi.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(WMOEwEi, PublishedValues)
{
    EXPECT_NEAR(SatVapourPressureWMO(273.16), std::pow(10, 0.78614), 1e-12);
    EXPECT_NEAR(SatVapourPressureWMO(273.16), 6.1114, 5e-5);
    EXPECT_NEAR(SatVapourPressureWMO(293.15), 23.37, 0.01);
    EXPECT_DOUBLE_EQ(RelHumidityWMO(-12.5, -12.5), 100);
    EXPECT_NEAR(RelHumidityWMO(10, 20), 52.5, 0.1);
    EXPECT_TRUE(std::isnan(SatVapourPressureWMO(0)));
    EXPECT_TRUE(std::isnan(SatVapourPressureWMO(-5)));
    EXPECT_TRUE(std::isnan(RelHumidityWMO(-300, 20)));
}
