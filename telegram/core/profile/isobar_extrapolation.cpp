/*
 * Estimates heights for the standard isobars whose pressure is at or above the ground pressure, so
 * at or below the launch point, from the ground level alone. missing_standard_isobars picks those
 * isobars and logs each one, and extrapolated_isobar_height computes each height from the ground's
 * temperature, humidity, pressure and height.
 */
#include "profile/isobar_extrapolation.h"

#include "base/logger.h"
#include "launch/launch_info.h"
#include "profile/moist_air.h"

#include <cmath>

float extrapolated_isobar_height(const profile_level& ground, float p)
{
    const float tg = ground.temperature;
    const float saturation = static_cast<float>(magnus_saturation_pressure(tg));
    const float vapour = saturation * ground.humidity * 0.00378f;
    // Vapour pressure is taken out of both pressures before their log ratio is passed to
    // hypsometric_climb with the ground temperature.
    const float ratio = (p - vapour) / (ground.pressure - vapour);
    const float log_ratio = static_cast<float>(std::log(static_cast<double>(ratio)));
    const float dz = static_cast<float>(hypsometric_climb(log_ratio, tg));
    return ground.height + dz;
}

std::vector<extrapolated_isobar> missing_standard_isobars(const launch_info& launch)
{
    std::vector<extrapolated_isobar> result;
    if (launch.levels.empty())
        return result;
    const profile_level& ground = launch.levels.front();
    // Only a ground pressure below 1000 gets extrapolated isobars; a NaN pressure also fails this
    // test and yields none.
    if (!(ground.pressure < 1000.0f))
        return result;
    // The loop stops at the first standard isobar below the ground pressure, so only a leading run
    // of the table is taken.
    for (int i = 0; i < standard_isobar_count && standard_isobars[i] >= ground.pressure; ++i) {
        Logger::instance()->log("encoding missing isobar %d %f \n", i, standard_isobars[i]);
        result.push_back(
            {i, standard_isobars[i], extrapolated_isobar_height(ground, standard_isobars[i])});
    }
    return result;
}
