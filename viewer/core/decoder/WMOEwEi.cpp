/*
 * Computes the Goff-Gratch saturation vapour pressure over water and, from it, relative humidity
 * from a temperature and a dew point in °C, returning NaN where a result would not be finite.
 */
#include "decoder/WMOEwEi.h"

#include "MATHAUX.h"

#include <cmath>
#include <limits>

double SatVapourPressureWMO(double T)
{
    constexpr double T0 = 273.16;
    if (!(T > 0) || !std::isfinite(T))
        return std::numeric_limits<double>::quiet_NaN();
    const double x = T0 / T;
    const double e = 10.79574 * (1 - x) - 5.028 * std::log10(T / T0) +
                     1.50475e-4 * (1 - RealPower(10, -8.2969 * (T / T0 - 1))) +
                     0.42873e-3 * (RealPower(10, 4.76955 * (1 - x)) - 1) + 0.78614;
    // 10^E is taken as exp(E·ln 10); an E large enough to overflow gives infinity, which the next
    // line turns into NaN.
    const double es = std::exp(e * std::log(10.0));
    return std::isfinite(es) ? es : std::numeric_limits<double>::quiet_NaN();
}

double RelHumidityWMO(double Td, double T)
{
    const double ed = SatVapourPressureWMO(Td + 273.15);
    const double et = SatVapourPressureWMO(T + 273.15);
    const double rh = 100 * ed / et;
    return std::isfinite(rh) ? rh : std::numeric_limits<double>::quiet_NaN();
}
