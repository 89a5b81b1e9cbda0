// Radar geometry of the station: a straight beam over an Earth of effective radius
// 6371000 m x 8/7, as the station's default height formula assumes.
#pragma once

namespace flightgen {

constexpr double kEarthRadius = 6371000.0;
constexpr double kRefraction = 8.0 / 7.0;

struct RadarFix {
    double range = 0;     // slant range, m
    double azimuth = 0;   // radians from north, clockwise, in [0, 2 pi)
    double elevation = 0; // radians above the horizon
};

// Where the radar sees a sonde at geometric height sonde_height (m above sea level) that lies
// east and north (m) of the station, measured across the station's vertical: the horizontal
// range, slant range x cos(elevation), equals the distance hypot(east, north).
RadarFix radar_fix(double station_height, double sonde_height, double east, double north);

// Height above sea level from slant range and elevation: the law of cosines in the triangle of
// the Earth's centre, the station and the sonde (the station's default height formula).
double radar_height(double range, double elevation, double station_height);

} // namespace flightgen
