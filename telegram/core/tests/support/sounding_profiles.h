#pragma once

// Hand-built soundings for the encoder tests: levels from the ICAO standard atmosphere with a
// chosen ground, so that heights, temperatures and winds are known without the pipeline.

#include "launch/launch_info.h"

#include <memory>

namespace profiles {

// Height (m) of pressure p (hPa) in the ICAO standard atmosphere (troposphere to 11 km, then
// isothermal to 20 km, then a lapse of -1 K/km).
double isa_height(double p);
// Temperature (°C) of the standard atmosphere at height h (m).
double isa_temperature(double h);

// A launch of station 27612 (55.75 N, 37.57 E, 147 m) on 2024-03-12 at 11:28, sonde 90.
std::unique_ptr<launch_info> empty_launch();

// Appends a level; marks and winds are set by the caller. Height from isa_height. The reference
// holds until the next level is added.
profile_level& add_level(launch_info& l, float pressure, float temperature, float depression,
                         float wind_speed, float wind_direction);

// A full sounding from `ground` hPa to `top` hPa: every standard surface marked, significant
// temperature, humidity and wind levels, a tropopause near 226 hPa and a maximum wind of
// 48 m/s near 250 hPa with its shears.
std::unique_ptr<launch_info> normal(float ground = 1004.3f, float top = 7.5f);

} // namespace profiles
