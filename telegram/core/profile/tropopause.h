#pragma once

#include <vector>

// Tropopause heights by the lapse-rate criteria, lowest first. The three lists are the heights
// (m), pressures (hPa) and temperatures (degC) of the levels in profile order, of equal length.
// The search starts at the first level at or above 500 hPa; a tropopause is the base of a layer
// of more than 2 km whose lapse rate from the base does not exceed 2 K/km, and a further one
// is looked for only above a layer of more than 1 km whose lapse rate exceeds 3 K/km.
std::vector<float> find_tropopause_heights(const std::vector<float>& heights, const std::vector<float>& pressures,
                                           const std::vector<float>& temperatures);

// The launch_info steps are find_tropopauses and clear_special_points_near_tropopauses
// (launch_info.h).
