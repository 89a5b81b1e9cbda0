// The encoded-polyline form: the published examples, the sign taken from the rounded integer,
// and paths read back by an independent decoder.

#include "StationError.h"
#include "exports/EncodedPolyline.h"
#include "exports/TrajectoryExport.h"
#include "support/polyline_decoder.h"
#include "support/qt_print.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

TEST(EncodePolyline, PublishedValues)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {38.5, "_p~iF"},
        {-120.2, "~ps|U"},
        {0, "?"},
        // A negative value that rounds to 0 is 0, not its complement ">".
        {-0.000001, "?"},
        {-0.000004, "?"},
        {0.000006, "A"},  // 1 unit: 2 + 63
        {-0.000006, "@"}, // -1 unit: ~(-2) = 1
        {2.2, "_ulL"},    // the published algorithm's own differences
        {-0.75, "nnqC"},
        {-5.503, "vxq`@"},
        {0.01, "o}@"},
        {0.02, "_|B"},
        // Halves of a unit go to the even neighbour.
        {0.000025, "C"},  // 2.5 units -> 2
        {-0.000025, "B"}, // -2.5 units -> -2
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodePolyline(c.value), c.text) << c.value;
}

TEST(EncodePolyline, OutOfRange)
{
    EXPECT_THROW(EncodePolyline(20000), RangeError);
    EXPECT_THROW(EncodePolyline(std::nan("")), RangeError);
    EXPECT_EQ(EncodePolyline(10000), EncodePolylineUnits(1000000000));
}

TEST(EncodedPath, PublishedPath)
{
    const std::vector<tTrackPoint> points = {
        {38.5, -120.2, 0}, {40.7, -120.95, 0}, {43.252, -126.453, 0}};
    EXPECT_EQ(EncodedPath(points), "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    // The launch point 55.75, 37.5 and a point at 55.76, 37.52: the launch point, then the
    // differences 0.01 and 0.02.
    EXPECT_EQ(EncodedPath({{55.75, 37.5, 0}, {55.76, 37.52, 0}}),
              EncodePolyline(55.75) + EncodePolyline(37.5) + "o}@_|B");
}

// Random walks of small and large steps, with many steps that round to zero or to a
// negative zero, read back point by point: every point within 1e-5 degree (half a unit plus
// the representation), whatever the length of the path.
TEST(EncodedPath, RoundTripThroughIndependentDecoder)
{
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> tiny(-0.000009, 0.000009), step(-0.05, 0.05);
    std::uniform_real_distribution<double> startLat(-89.0, 89.0), startLon(-179.0, 179.0);
    for (int walk = 0; walk < 50; ++walk) {
        std::vector<tTrackPoint> points{{startLat(random), startLon(random), 0}};
        for (int i = 0; i < 400; ++i) {
            const tTrackPoint& last = points.back();
            const bool small = i % 3 != 0;
            points.push_back({last.Latitude + (small ? tiny(random) : step(random)),
                              last.Longitude + (small ? tiny(random) : step(random)), 0});
        }
        const QString path = EncodedPath(points);
        for (const QChar c : path)
            ASSERT_TRUE(c.unicode() >= 63 && c.unicode() <= 126) << "character " << c.unicode();
        const auto decoded = DecodePolylinePath(path);
        ASSERT_TRUE(decoded.has_value());
        ASSERT_EQ(decoded->size(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            ASSERT_NEAR((*decoded)[i].first, points[i].Latitude, 1e-5)
                << "walk " << walk << " point " << i;
            ASSERT_NEAR((*decoded)[i].second, points[i].Longitude, 1e-5)
                << "walk " << walk << " point " << i;
        }
    }
}
