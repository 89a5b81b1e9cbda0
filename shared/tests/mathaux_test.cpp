// Powers, interpolation and rounding half to even.

#include "MATHAUX.h"
#include "StationError.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(MathAux, PowersInterpolationAndRounding)
{
    EXPECT_EQ(Interpolate(10, 20, 0.25), 12.5);
    // Base 1 or exponent 0 gives 1 even with a negative base; a negative base with a fractional
    // exponent, or zero to a negative power, is a FloatError.
    EXPECT_EQ(RealPower(1, 1e6), 1);
    EXPECT_EQ(RealPower(-2, 0), 1);
    EXPECT_EQ(RealPower(0, 3), 0);
    EXPECT_NEAR(RealPower(10, 0.78614), 6.1114, 1e-4);
    EXPECT_NEAR(RealPower(2, -3), 0.125, 1e-15);
    EXPECT_THROW(RealPower(-2, 0.5), FloatError);
    EXPECT_THROW(RealPower(0, -1), FloatError);

    struct {
        double in;
        int64_t out;
    } rounding[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {-0.5, 0}, {-1.5, -2},
                    {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-7.6, -8}};
    // Ties go to the even neighbour (2.5 to 2, −1.5 to −2); 1e19 is beyond int64_t and NaN has no
    // integer, so both are RangeErrors.
    for (auto& c : rounding)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_THROW(RoundHalfEven(1e19), RangeError);
    EXPECT_THROW(RoundHalfEven(std::nan("")), RangeError);
}
