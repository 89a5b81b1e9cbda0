#pragma once

#include <utility>
#include <vector>

// Least-squares straight line y = intercept + slope * x through the points. With fewer than two
// points intercept and slope are left as they are; when all x are equal the slope is 0.
void fit_line(const std::vector<std::pair<float, float>>& points, float& intercept, float& slope);

// Special-point selection works on launch_info (launch_info.h): find_special_point,
// select_special_points and find_temperature_special_points.
