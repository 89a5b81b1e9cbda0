// The atmosphere a synthetic flight rises through: temperature, humidity and wind against
// height, with the standard atmosphere as the default.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace flightgen {

constexpr double kStandardGravity = 9.80665;     // g0, m/s2
constexpr double kDryAirGasConstant = 287.05287; // R, J/(kg K), as in the ICAO standard atmosphere
constexpr double kKelvin = 273.15;

// One row of a profile table; heights are geopotential metres above sea level.
struct ProfileRow {
    double height = 0;         // gpm above sea level
    double temperature = 0;    // degC
    double humidity = 0;       // %
    double wind_speed = 0;     // m/s
    double wind_direction = 0; // degrees, the direction the wind blows from
};

// Every quantity is a function of the geopotential height in metres above sea level.
struct FlightProfile {
    std::function<double(double)> temperature;    // degC
    std::function<double(double)> humidity;       // %
    std::function<double(double)> wind_speed;     // m/s
    std::function<double(double)> wind_direction; // degrees, from which the wind blows
    // Pressure at sea level, hPa: the anchor of the pressures unless the flight's options give
    // the ground pressure.
    double sea_level_pressure = 1013.25;

    // The ICAO standard atmosphere (6.5 K/km to 11 km, isothermal -56.5 degC to 20 km, then
    // warming by 1 K/km to 32 km and by 2.8 K/km above), humidity
    // falling from 80 % at sea level to 10 % at 16 km, a south-westerly wind veering to west
    // with a jet stream of 45 m/s at 11 km.
    static FlightProfile standard();

    // Linear interpolation between the rows (sorted here by height); the wind direction turns
    // along the shorter arc. Above and below the table its end rows hold.
    static FlightProfile from_table(std::vector<ProfileRow> rows);
};

// Reads a profile table: one row per line, "height temperature humidity speed direction",
// whitespace-separated; blank lines and lines starting with '#' are skipped.
// Throws std::runtime_error with the file and line on a malformed row or an unreadable file.
FlightProfile load_profile_table(const QString& path);

// Geopotential height (gpm) of a geometric height z (m), at a latitude in degrees.
double geopotential_height(double z, double latitude);

} // namespace flightgen
