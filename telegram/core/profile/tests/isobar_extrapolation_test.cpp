/*
 * Checks how standard isobaric surfaces below the ground are extrapolated. Their heights must
 * follow the hypsometric equation taken from the ground level. The set of surfaces reported
 * missing must match a table of ground pressures.
 */
#include "launch/launch_info.h"
#include "profile/isobar_extrapolation.h"
#include "support/sounding_profiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The hypsometric equation with the virtual temperature of the ground air:
// dz = Rd/g * Tv * ln(p_ground / p), Tv = T (1 + 0.378 e / p_ground).
double hypsometric_height(double t, double u, double pg, double hg, double p)
{
    // Vapour pressure from the relative humidity and the Magnus saturation formula. For t = 10 and
    // u = 80 it is about 9.8 hPa, so with pg = 990 the virtual temperature is about 284.2 K. That
    // puts the 1000 hPa surface some 83.6 m below a ground at 150 m, near 66.4 m.
    const double e = u / 100.0 * 6.1078 * std::exp(17.27 * t / (t + 237.3));
    const double tv = (t + 273.15) / (1.0 - 0.378 * e / pg);
    return hg + 287.05 / 9.80665 * tv * std::log(pg / p);
}

TEST(IsobarExtrapolation, FollowsTheHypsometricEquation)
{
    const struct { float t, u, pg, hg; } grounds[] = {
        {10, 80, 990, 150}, {-25, 60, 940, 620}, {30, 95, 990, 20}, {0, 0, 975, 300},
    };
    for (const auto& g : grounds) {
        profile_level ground;
        ground.temperature = g.t;
        ground.humidity = g.u;
        ground.pressure = g.pg;
        ground.height = g.hg;
        for (float p : {1000.0f, 925.0f}) {
            // Only surfaces at or under the ground are extrapolated. For the 940 hPa ground only
            // 1000 is checked.
            if (p < g.pg)
                continue;
            EXPECT_NEAR(extrapolated_isobar_height(ground, p), hypsometric_height(g.t, g.u, g.pg, g.hg, p), 0.5)
                << g.t << " " << p;
        }
        // At the ground pressure itself the height must be the ground's own.
        EXPECT_FLOAT_EQ(extrapolated_isobar_height(ground, g.pg), g.hg);
    }
}

TEST(IsobarExtrapolation, SurfacesAtOrUnderTheFirstLevel)
{
    const struct { float ground; std::vector<float> missing; } cases[] = {
        {1013, {}}, {1000, {}}, {990, {1000}}, {925, {1000, 925}}, {900, {1000, 925}},
    };
    for (const auto& c : cases) {
        auto launch = profiles::empty_launch();
        profiles::add_level(*launch, c.ground, 5, 2, 3, 90).height = 147;
        std::vector<float> found;
        for (const extrapolated_isobar& m : missing_standard_isobars(*launch)) {
            found.push_back(m.pressure);
            // Every extrapolated surface lies at or below the ground height.
            EXPECT_LE(m.height, 147.0f);
        }
        EXPECT_EQ(found, c.missing) << c.ground;
    }
    // A launch without levels yields no surfaces.
    auto empty = profiles::empty_launch();
    EXPECT_TRUE(missing_standard_isobars(*empty).empty());
}

}  // namespace
