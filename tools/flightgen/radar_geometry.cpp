#include "radar_geometry.h"

#include <cmath>

namespace flightgen {

RadarFix radar_fix(double station_height, double sonde_height, double east, double north)
{
    const double a = kEarthRadius * kRefraction + station_height; // centre to station
    const double b = kEarthRadius * kRefraction + sonde_height;   // centre to sonde
    const double s = std::hypot(east, north);
    // The sonde's position in the station's frame: s across the vertical, b cos(theta) - a up.
    const double up = std::sqrt(b * b - s * s) - a;
    RadarFix fix;
    fix.range = std::hypot(s, up);
    fix.elevation = std::atan2(up, s);
    fix.azimuth = std::atan2(east, north);
    if (fix.azimuth < 0)
        fix.azimuth += 2 * M_PI;
    return fix;
}

double radar_height(double range, double elevation, double station_height)
{
    const double rk = kEarthRadius * kRefraction;
    const double a = station_height + rk;
    return std::sqrt(a * a + range * range - 2.0 * a * range * std::cos(elevation + M_PI / 2.0)) - rk;
}

} // namespace flightgen
