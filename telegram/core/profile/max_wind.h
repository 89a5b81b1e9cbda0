#pragma once

#include <vector>

class launch_info;

// Maximum-wind search over the wind levels of a profile. W and S are the heights (m) and speeds
// (m/s) of the levels that have a wind, bottom to top.

// True when level m is a wind maximum: no faster wind and some wind more than 10 m/s slower
// within 2000 m below, and likewise within 2000 m above unless m is the highest wind level.
bool is_wind_maximum(const std::vector<float>& W, const std::vector<float>& S, int m);

// Over the indexes [i, j): fastest is the index of the fastest wind of at least 30.5 m/s (-1 when
// none); maxima receives the wind maxima of at least 30.5 m/s, fastest rounded speed first, at
// most two of them, three when the fastest wind is itself a maximum.
void select_max_winds(const std::vector<float>& W, const std::vector<float>& S, int i, int j, int& fastest,
                      std::vector<int>& maxima);

// Marks the maximum winds of the layer between the pressures p_low and p_high (hPa; p_high 0 for
// the top of the sounding) and computes the wind shear 1000 m below and above them.
void max_wind_search(launch_info& launch, float p_low, float p_high);

// Length of the vector difference of two winds given as speed (m/s) and direction (degrees).
float wind_shear(float speed_a, float direction_a, float speed_b, float direction_b);
