#pragma once

#include <cmath>

// The physics of moist air that the profile and the extrapolation under the ground share. The
// callers choose their precision: the arguments and results are double, as are the exponentials.

// g / R of dry air (K per metre): the constant of the hypsometric equation.
constexpr double hypsometric_constant = 0.03416319936513901;

// Saturation vapour pressure over water (hPa) at t degC, Magnus's formula.
inline double magnus_saturation_pressure(double t)
{
    return 6.1078 * std::exp(17.2695 * t / (t + 237.3));
}

// The factor by which the dry part of the pressure falls over a climb of dz metres through air
// at t degC.
inline double hypsometric_factor(double dz, double t)
{
    return std::exp(-hypsometric_constant * dz / (t + 273.15));
}

// Its inverse: the climb (m) over which the dry part of the pressure falls by the factor whose
// logarithm is log_ratio, through air at t degC.
inline double hypsometric_climb(double log_ratio, double t)
{
    return log_ratio * (t + 273.15) / -hypsometric_constant;
}
