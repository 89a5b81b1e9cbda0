/*
 * Converts winds between direction and speed and east/north components, and gives saturation
 * vapour pressure and dew point from one Magnus form. Interpolation and difference work on
 * components and convert back through WindFromUV, which also applies the calm threshold.
 */
#include "ATMPHSCS.h"

#include "MATHAUX.h"

#include <cmath>

namespace {
constexpr double kDegree = M_PI / 180.0;
constexpr double kA = 17.64932;
constexpr double kB = 243.33;
} // namespace

double SatVapourPressure(double T)
{
    return 6.107 * std::exp(kA * T / (T + kB));
}

double DewPoint(double T, double RH)
{
    if (RH <= 0.0)
        return -99.0;
    if (RH == 100.0)
        return T;
    // With g = ln(RH/100) + kA·T/(T+kB), this is the T whose Magnus exponent equals g, rearranged
    // from kB·g/(kA − g).
    return kB / (kA / (std::log(RH / 100.0) + kA * T / (T + kB)) - 1.0);
}

void WindFromUV(float& Dir, float& Speed, float U, float V)
{
    const double speed = std::sqrt(double(U) * U + double(V) * V);
    if (speed <= 0.1) {
        Speed = 0.0f;
        Dir = 0.0f;
        return;
    }
    Speed = float(speed);
    double dir;
    // U=0, V=5 gives atan(0)+180 = 180, from the south. U=0, V=−5 takes the last branch: atan
    // gives −0 and, U not being negative, 360 is added, so a north wind is 360, not 0.
    if (V > 0) {
        dir = std::atan(double(U) / V) / kDegree + 180.0;
    } else if (V == 0) {
        dir = U < 0 ? 90.0 : 270.0;
    } else {
        const double a = std::atan(double(U) / V) / kDegree;
        dir = U < 0 ? a : a + 360.0;
    }
    Dir = float(dir);
}

void UVFromWind(float& U, float& V, float Dir, float Speed)
{
    U = float(-std::sin(Dir * kDegree) * Speed);
    V = float(-std::cos(Dir * kDegree) * Speed);
}

void InterpolateWind(float& Dir, float& Speed, float Dir1, float Speed1, float Dir2, float Speed2,
                     float T)
{
    float u1, v1, u2, v2;
    UVFromWind(u1, v1, Dir1, Speed1);
    UVFromWind(u2, v2, Dir2, Speed2);
    // Components avoid the 0/360 seam. At T=0.5, 350° and 10° at 10 give U=0, V≈−9.85, so 360° at
    // 9.85, where averaging the angles would give 180.
    WindFromUV(Dir, Speed, float(Interpolate(u1, u2, T)), float(Interpolate(v1, v2, T)));
}

void WindDifference(float& Dir, float& Speed, float DirA, float SpeedA, float DirB, float SpeedB)
{
    float ua, va, ub, vb;
    UVFromWind(ua, va, DirA, SpeedA);
    UVFromWind(ub, vb, DirB, SpeedB);
    WindFromUV(Dir, Speed, ua - ub, va - vb);
}

float NormalizeAngle180(float A)
{
    if (A > 180.0f)
        return A - 360.0f;
    if (A < -180.0f)
        return A + 360.0f;
    return A;
}
