#pragma once
// The encoded-polyline form that the static map service reads: a coordinate in units of
// 1e-5 degree, its sign folded into the lowest bit, then written five bits at a time as
// characters 63 to 126, low bits first, every character but the last marked by the bit 32.

#include <QString>

#include <cstdint>

// Units in 1e-5 degree (|Units| below 2^30). The sign comes from the integer itself, so no
// value that rounds to 0 can give anything but "?".
QString EncodePolylineUnits(int32_t Units);
// Value in degrees, times 100000 to the nearest integer (a half to the even neighbour).
// Examples: 38.5 gives "_p~iF", -120.2 gives "~ps|U", 0 and -0.000001 give "?". RangeError
// when the scaled value does not fit.
QString EncodePolyline(double Value);
// The integer EncodePolyline encodes: Value in units of 1e-5 degree. RangeError as above.
int32_t PolylineUnits(double Value);
