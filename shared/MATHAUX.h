#pragma once
// Interpolation, real powers and the rounding of reals to integers.

#include <cstdint>

// A + (B - A) x T.
double Interpolate(double A, double B, double T);
// Base to the real Exponent: 1 when Base is 1 or Exponent 0; 0 when Base is 0 and Exponent
// positive; a negative Exponent gives 1 / RealPower(Base, -Exponent); else exp(Exponent ln Base).
// FloatError for a negative Base (invalid operation) and for 0 to a negative power (division by
// zero).
double RealPower(double Base, double Exponent);
// Nearest integer, a half going to the even neighbour (the rounding of every value the
// programs write). RangeError when the value does not fit 64 bits or is not a number.
int64_t RoundHalfEven(double Value);
