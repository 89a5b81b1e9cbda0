/*
 * Converts degrees into encoded-polyline text in two steps: PolylineUnits scales and range-checks
 * the value, and EncodePolylineUnits folds in the sign and writes the five-bit groups.
 */
#include "exports/EncodedPolyline.h"

#include "MATHAUX.h"
#include "StationError.h"

namespace {
constexpr int64_t kUnitLimit = int64_t(1) << 30; // the shift by one bit stays within 32 bits
}

QString EncodePolylineUnits(int32_t Units)
{
    if (Units >= kUnitLimit || Units <= -kUnitLimit)
        throw RangeError(QStringLiteral("Координата вне допустимого диапазона: %1").arg(Units));
    // For example, -1 shifts to 0xFFFFFFFE and inverts to 1, which is the single character '@'. A
    // value of +1 becomes 2, which is 'A'.
    uint32_t e = uint32_t(Units) << 1;
    if (Units < 0)
        e = ~e;
    QString out;
    while (e >= 32) {
        out += QChar(char16_t(((e & 31) | 32) + 63));
        e >>= 5;
    }
    out += QChar(char16_t(e + 63));
    return out;
}

int32_t PolylineUnits(double Value)
{
    const int64_t units = RoundHalfEven(Value * 100000.0);
    if (units >= kUnitLimit || units <= -kUnitLimit)
        throw RangeError(QStringLiteral("Координата вне допустимого диапазона: %1").arg(Value));
    return int32_t(units);
}

QString EncodePolyline(double Value)
{
    return EncodePolylineUnits(PolylineUnits(Value));
}
