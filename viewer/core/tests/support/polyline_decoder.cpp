/*
 * Splits the text into signed values, then sums them in pairs into a running latitude and
 * longitude. A bad character, an over-long value, a trailing continuation or an odd number of
 * values gives no result.
 */
#include "polyline_decoder.h"

#include <cstdint>

std::optional<std::vector<std::pair<double, double>>> DecodePolylinePath(const QString& Encoded)
{
    std::vector<int64_t> values;
    int64_t chunkValue = 0;
    int shift = 0;
    bool open = false;
    for (const QChar ch : Encoded) {
        const int c = ch.unicode() - 63;
        // A value may span at most seven chunks, and an eighth chunk is refused.
        if (c < 0 || c > 63 || shift > 30)
            return std::nullopt;
        chunkValue |= int64_t(c & 0x1f) << shift;
        shift += 5;
        open = (c & 0x20) != 0;
        if (!open) {
            // For example, chunk value 3 decodes to -2 and 4 decodes to 2.
            values.push_back((chunkValue & 1) ? -((chunkValue >> 1) + 1) : (chunkValue >> 1));
            chunkValue = 0;
            shift = 0;
        }
    }
    if (open || values.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::pair<double, double>> points;
    int64_t lat = 0, lon = 0;
    for (size_t i = 0; i < values.size(); i += 2) {
        lat += values[i];
        lon += values[i + 1];
        points.emplace_back(lat / 1e5, lon / 1e5);
    }
    return points;
}
