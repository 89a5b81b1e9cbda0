// The chart points of the rows: missing values give no point, rejected rows are marked, the
// height above the radar and its limits, the trajectory and its selection marks.
#include "CorrectorSeries.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds one coordinate row from its time, range, azimuth, elevation and rejected flag, so each
// case below states only the values that it tests.
tCRDItem crd(double t, double range, double az, double el, bool rejected = false)
{
    tCRDItem r;
    r.Time = t;
    r.Range = range;
    r.Azimuth = az;
    r.Elevation = el;
    r.Rejected = rejected;
    return r;
}

// Asks for the point as an edited row with an empty selection, and reports whether it is drawn.
// The point is copied to Out even when it is not drawn, so callers read Out only after a true
// result.
bool has(TSeriesKind Kind, const tCRDItem& Row, TSeriesPoint* Out = nullptr)
{
    TSeriesPoint p;
    const bool drawn = CoordinatePoint(Kind, Row, true, {}, p);
    if (Out)
        *Out = p;
    return drawn;
}

TEST(CorrectorSeries, TelemetryGapsAndMarks)
{
    // The test expects kept's temperature point to be marked Rejected and its humidity point
    // Normal, so the mark belongs to one series, not the whole row. In missing, the -999
    // temperature and the 99 humidity both give no point.
    const tTUItem kept{2, 9, 70, 0, 1, 0}, missing{1, -999, 99, 0, 1, 1};
    TSeriesPoint p;
    ASSERT_TRUE(TelemetryPoint(TSeriesKind::Temperature, kept, true, p));
    EXPECT_EQ(p.X, 2);
    EXPECT_EQ(p.Y, 9);
    EXPECT_EQ(p.Mark, TPointMark::Rejected);
    ASSERT_TRUE(TelemetryPoint(TSeriesKind::Humidity, kept, true, p));
    EXPECT_EQ(p.Mark, TPointMark::Normal);
    ASSERT_TRUE(TelemetryPoint(TSeriesKind::Temperature, kept, false, p));
    EXPECT_EQ(p.Mark, TPointMark::Normal); // unedited rows are never marked
    EXPECT_FALSE(TelemetryPoint(TSeriesKind::Temperature, missing, true, p));
    EXPECT_FALSE(TelemetryPoint(TSeriesKind::Humidity, missing, true, p)); // 99 % is no point
}

TEST(CorrectorSeries, MissingElevationKeepsTheRangeOnly)
{
    // The row is rejected and has no elevation (-999). Its range of 2000 m is drawn as 2, so range
    // is plotted in kilometres and keeps the Rejected mark. Azimuth is still drawn, but elevation,
    // track and height all need the elevation and are dropped.
    const tCRDItem row = crd(5, 2000, 90, -999, true);
    TSeriesPoint p;
    ASSERT_TRUE(has(TSeriesKind::Range, row, &p));
    EXPECT_DOUBLE_EQ(p.Y, 2);
    EXPECT_EQ(p.Mark, TPointMark::Rejected);
    EXPECT_TRUE(has(TSeriesKind::Azimuth, row));
    EXPECT_FALSE(has(TSeriesKind::Elevation, row));
    EXPECT_FALSE(has(TSeriesKind::Track, row));
    EXPECT_FALSE(has(TSeriesKind::Height, row));
}

TEST(CorrectorSeries, TrackAndHeightAboveTheRadar)
{
    // 10 km slant range at 30 degrees elevation towards the east.
    TSeriesPoint p;
    // The horizontal distance is 10000 · cos 30° ≈ 8660.25 m. At azimuth 90 all of it lies along
    // X, so X ≈ 8.66 km and Y = 0.
    ASSERT_TRUE(has(TSeriesKind::Track, crd(100, 10000, 90, 30), &p));
    const double d = 10000 * std::cos(M_PI / 6);
    EXPECT_NEAR(p.X, d / 1000, 1e-9);
    EXPECT_NEAR(p.Y, 0, 1e-9);
    ASSERT_TRUE(has(TSeriesKind::Height, crd(100, 10000, 90, 30), &p));
    // The height is the slant part 10000 · sin 30° = 5000 m plus d² · 5.887e-8 ≈ 7.5e7 · 5.887e-8
    // ≈ 4.42 m, so Y ≈ 5.0044 km.
    EXPECT_NEAR(p.Y, (5000 + d * d * 5.887e-8) / 1000, 1e-9);
    // A height of 45000 m or more, or of -500 m or less, is not drawn.
    EXPECT_FALSE(has(TSeriesKind::Height, crd(0, 46000, 0, 89.9)));
    // 600 · sin(−60°) ≈ −519.6 m lies past the −500 m limit. The next row gives 400 · sin(−60°) ≈
    // −346.4 m, which is inside it.
    EXPECT_FALSE(has(TSeriesKind::Height, crd(0, 600, 0, -60)));
    EXPECT_TRUE(has(TSeriesKind::Height, crd(0, 400, 0, -60)));
}

TEST(CorrectorSeries, SelectedTrackPointsAndBackToTheirColours)
{
    // The second and third rows are rejected. Every elevation is 1, so every row has a track point
    // and the lambda's EXPECT_TRUE holds.
    const std::vector<tCRDItem> rows = {crd(0, 100, 0, 1), crd(1, 200, 0, 1, true),
                                        crd(2, 300, 0, 1, true), crd(3, 400, 0, 1)};
    auto marks = [&](const TTimeSelection& s, bool edited = true) {
        std::vector<TPointMark> m;
        for (const tCRDItem& r : rows) {
            TSeriesPoint p;
            EXPECT_TRUE(CoordinatePoint(TSeriesKind::Track, r, edited, s, p));
            m.push_back(p.Mark);
        }
        return m;
    };
    using M = TPointMark;
    // The second and third rows show Selected although they are rejected, so Selected wins over
    // Rejected.
    EXPECT_EQ(marks({1, 2, 1, 2}),
              std::vector<M>({M::Normal, M::Selected, M::Selected, M::Normal}));
    // Once the selection moves to the last row, the two rejected rows go back to Rejected and only
    // the last row is Selected.
    EXPECT_EQ(marks({3, 3, 3, 3}),
              std::vector<M>({M::Normal, M::Rejected, M::Rejected, M::Selected}));
    EXPECT_EQ(marks({}), std::vector<M>({M::Normal, M::Rejected, M::Rejected, M::Normal}));
    // With edited false, neither the selection nor the rejected flags change any mark.
    EXPECT_EQ(marks({1, 2, 1, 2}, false), std::vector<M>(4, M::Normal));
}

} // namespace
