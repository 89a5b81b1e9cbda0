#include "base/CIRA.h"

#include <cmath>

namespace {
// Base^Exponent as exp(Exponent ln Base).
double power(double base, double exponent)
{
    return std::exp(exponent * std::log(base));
}
} // namespace

double StdAtmHeight(double P)
{
    if (P >= 226.32)
        return -44330.769230769234 * (power(P / 1013.25, 0.19026310258854962) - 1);
    if (P >= 54.7487)
        return 11000 + 6341.615565509119 * std::log(226.32 / P);
    if (P >= 8.68014)
        return 20000 + 216650 * (power(P / 54.7487, -0.029271246552084556) - 1);
    return 32000 + 81660.71428571429 * (power(P / 8.68014, -0.08195949034583676) - 1);
}
