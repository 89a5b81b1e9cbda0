/*
 * Scalar helpers: linear interpolation, real powers through exp and log, and half-to-even rounding
 * to 64 bits.
 */
#include "MATHAUX.h"

#include "StationError.h"

#include <cmath>

double Interpolate(double A, double B, double T)
{
    return A + (B - A) * T;
}

double RealPower(double Base, double Exponent)
{
    if (Base == 1.0 || Exponent == 0.0)
        return 1.0;
    if (Base == 0.0) {
        if (Exponent < 0.0)
            throw FloatError(QStringLiteral("Деление на ноль при возведении в степень"));
        return 0.0;
    }
    if (Exponent < 0.0)
        return 1.0 / RealPower(Base, -Exponent);
    if (Base < 0.0)
        throw FloatError(
            QStringLiteral("Недопустимая операция: отрицательное основание степени %1").arg(Base));
    return std::exp(Exponent * std::log(Base));
}

int64_t RoundHalfEven(double Value)
{
    // The negated test makes NaN, which fails every comparison, throw as well.
    if (!(std::fabs(Value) < 9.2e18))
        throw RangeError(QStringLiteral("Значение %1 вне допустимого диапазона").arg(Value));
    double whole = std::floor(Value);
    const double diff = Value - whole;
    // Ties go even: 2.5 stays 2; 3.5 floors to odd 3 and becomes 4; -2.5 floors to -3 and becomes
    // -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return int64_t(whole);
}
