#pragma once

#include <optional>

// Saturation vapour pressure over water (hPa) at the temperature t (degC):
// E(t) = 6.108 exp(6868.9448 (1/273.15 - 1/T) - 5.2802 ln(T/273.15)), T = t + 273.15 K.
double saturation_vapour_pressure(double t);

// The dew point (degC) of the vapour pressure e (hPa): the temperature whose saturation
// vapour pressure is e. None when e lies outside (E(-110), E(95)].
std::optional<double> dew_point_of_vapour_pressure(double e);

// The standard isobaric surfaces (hPa), bottom to top.
constexpr float standard_isobars[] = {1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100, 70, 50, 30, 20, 10};

// The standard-isobar step itself is launch_info::calculate_isobars (launch_info.h).
