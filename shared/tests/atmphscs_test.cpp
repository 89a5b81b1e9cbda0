// Humidity and wind routines against published values and plain geometry.

#include "ATMPHSCS.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(Atmosphere, SaturationVapourPressureAndDewPoint)
{
    // Saturation vapour pressure over water (WMO tables): 6.11 hPa at 0 °C, 23.37 hPa at
    // 20 °C, 2.86 hPa at -10 °C (over water), 42.43 hPa at 30 °C.
    EXPECT_DOUBLE_EQ(SatVapourPressure(0), 6.107);
    EXPECT_NEAR(SatVapourPressure(20), 23.37, 0.08);
    EXPECT_NEAR(SatVapourPressure(-10), 2.86, 0.02);
    EXPECT_NEAR(SatVapourPressure(30), 42.43, 0.15);

    EXPECT_EQ(DewPoint(20, 100), 20);
    EXPECT_EQ(DewPoint(20, 0), -99);
    EXPECT_EQ(DewPoint(20, -3), -99);
    // Published dew points: 20 °C at 50 % gives 9.3 °C; 30 °C at 70 % gives 23.9 °C.
    EXPECT_NEAR(DewPoint(20, 50), 9.3, 0.1);
    EXPECT_NEAR(DewPoint(30, 70), 23.9, 0.1);
    for (double t : {-40.0, -5.0, 15.0, 35.0})
        for (double rh : {5.0, 40.0, 95.0})
            EXPECT_NEAR(SatVapourPressure(DewPoint(t, rh)), SatVapourPressure(t) * rh / 100, 1e-9);
}

TEST(Atmosphere, WindComponents)
{
    struct {
        float u, v, dir, speed;
    } cases[] = {
        {0, -5, 360, 5},                                                    // from due north
        {0, 5, 180, 5},                                                     // from the south
        {-5, 0, 90, 5},                                                     // from the east
        {5, 0, 270, 5},                                                     // from the west
        {-3, -4, 36.8699f, 5}, {3, -4, 323.1301f, 5}, {0.05f, 0.05f, 0, 0}, // calm
    };
    for (auto& c : cases) {
        float dir, speed;
        WindFromUV(dir, speed, c.u, c.v);
        EXPECT_NEAR(dir, c.dir, 1e-3) << c.u << " " << c.v;
        EXPECT_NEAR(speed, c.speed, 1e-5) << c.u << " " << c.v;
        if (c.speed > 0) {
            float u, v;
            UVFromWind(u, v, dir, speed);
            EXPECT_NEAR(u, c.u, 1e-4);
            EXPECT_NEAR(v, c.v, 1e-4);
        }
    }
}

TEST(Atmosphere, WindInterpolationAndDifference)
{
    float dir, speed;
    // Halfway between 10 m/s from the north and 10 m/s from the east: from 45°, 7.07 m/s.
    InterpolateWind(dir, speed, 0, 10, 90, 10, 0.5f);
    EXPECT_NEAR(dir, 45, 1e-3);
    EXPECT_NEAR(speed, std::sqrt(50.0), 1e-4);
    // Opposite winds of equal speed halfway: calm.
    InterpolateWind(dir, speed, 90, 10, 270, 10, 0.5f);
    EXPECT_EQ(speed, 0);
    // 10 from the north minus 10 from the east: a wind from 315° of 14.14 m/s.
    WindDifference(dir, speed, 0, 10, 90, 10);
    EXPECT_NEAR(dir, 315, 1e-3);
    EXPECT_NEAR(speed, std::sqrt(200.0), 1e-4);

    EXPECT_EQ(NormalizeAngle180(190), -170);
    EXPECT_EQ(NormalizeAngle180(-190), 170);
    EXPECT_EQ(NormalizeAngle180(540), 180);
    EXPECT_EQ(NormalizeAngle180(180), 180);
    EXPECT_EQ(NormalizeAngle180(-180), -180);
}
