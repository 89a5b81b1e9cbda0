#pragma once
// An encoded-polyline decoder written from the service's published description, independent
// of the encoder under test: characters minus 63, five bits each, low bits first, the bit 32
// marking a continuation; the lowest bit of the value the sign (set: complement); values
// are differences from the previous point in 1e-5 degree.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The points of Encoded as (latitude, longitude) in degrees; nothing when the text is not a
// whole number of pairs of well-formed values.
std::optional<std::vector<std::pair<double, double>>> DecodePolylinePath(const QString& Encoded);
