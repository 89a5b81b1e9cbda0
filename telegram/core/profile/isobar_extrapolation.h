#pragma once

// The standard isobaric surfaces that lie under a profile's first level, with heights
// extrapolated from the ground's moist air.

#include "profile/standard_isobars.h"

#include <iterator>
#include <vector>

class launch_info;
struct profile_level;

constexpr int standard_isobar_count = static_cast<int>(std::size(standard_isobars));

// A standard surface at or below the first profile level, with its height extrapolated from
// the first level's temperature, humidity, pressure and height.
struct extrapolated_isobar {
    int index;       // position in standard_isobars (standard_isobars.h)
    float pressure;  // hPa
    float height;    // m, at or below the first level's height
};

// Hypsometric height of pressure p (hPa) under the ground level, using the ground's virtual
// temperature; p equal to the ground pressure gives the ground's height.
float extrapolated_isobar_height(const profile_level& ground, float p);

// The surfaces at or below the first level, in table order: none when the profile is empty or
// its first level lies at 1000 hPa or more. Each is logged.
std::vector<extrapolated_isobar> missing_standard_isobars(const launch_info& launch);
