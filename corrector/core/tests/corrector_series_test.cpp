// The chart point lists: missing values give no point, rejected rows are marked, the height
// above the radar and its limits, the trajectory and its selection marks.
#include "CorrectorSeries.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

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

TEST(CorrectorSeries, TelemetryGapsAndMarks)
{
    std::vector<tTUItem> rows(3);
    rows[0] = {0, 10, 80, 0, 0, 0};
    rows[1] = {1, -999, 99, 0, 1, 1};
    rows[2] = {2, 9, 70, 0, 1, 0};
    const TTelemetrySeries edited = TelemetrySeries(rows, true);
    ASSERT_EQ(edited.T.size(), 2u);
    EXPECT_EQ(edited.T[1].Row, 2);
    EXPECT_EQ(edited.T[1].Mark, TPointMark::Rejected);
    ASSERT_EQ(edited.U.size(), 2u); // 99 % and above is no point
    EXPECT_EQ(edited.U[1].Mark, TPointMark::Normal);
    EXPECT_EQ(TelemetrySeries(rows, false).T[1].Mark, TPointMark::Normal);
}

TEST(CorrectorSeries, MissingElevationKeepsTheRangeOnly)
{
    const TCoordinateSeries s = CoordinateSeries({crd(5, 2000, 90, -999, true)}, true);
    ASSERT_EQ(s.Range.size(), 1u);
    EXPECT_DOUBLE_EQ(s.Range[0].Y, 2);
    EXPECT_EQ(s.Range[0].Mark, TPointMark::Rejected);
    EXPECT_EQ(s.Azimuth.size(), 1u);
    EXPECT_TRUE(s.Elevation.empty());
    EXPECT_TRUE(s.Track.empty());
    EXPECT_TRUE(s.Height.empty());
}

TEST(CorrectorSeries, TrackAndHeightAboveTheRadar)
{
    // 10 km slant range at 30 degrees elevation towards the east.
    const TCoordinateSeries s = CoordinateSeries({crd(100, 10000, 90, 30)}, true);
    ASSERT_EQ(s.Track.size(), 1u);
    const double d = 10000 * std::cos(M_PI / 6);
    EXPECT_NEAR(s.Track[0].X, d / 1000, 1e-9);
    EXPECT_NEAR(s.Track[0].Y, 0, 1e-9);
    ASSERT_EQ(s.Height.size(), 1u);
    EXPECT_NEAR(s.Height[0].Y, (5000 + d * d * 5.887e-8) / 1000, 1e-9);
    // A height of 45000 m or more, or of -500 m or less, is not drawn.
    EXPECT_TRUE(CoordinateSeries({crd(0, 46000, 0, 89.9)}, true).Height.empty());
    EXPECT_TRUE(CoordinateSeries({crd(0, 600, 0, -60)}, true).Height.empty());
    EXPECT_EQ(CoordinateSeries({crd(0, 400, 0, -60)}, true).Height.size(), 1u);
}

TEST(CorrectorSeries, SelectedTrackPointsAndBackToTheirColours)
{
    const std::vector<tCRDItem> rows = {crd(0, 100, 0, 1), crd(1, 200, 0, 1, true),
                                        crd(2, 300, 0, 1, true), crd(3, 400, 0, 1)};
    TPointList track = CoordinateSeries(rows, true).Track;
    MarkTrackSelection(track, rows, {1, 2, 1, 2});
    EXPECT_EQ(track[0].Mark, TPointMark::Normal);
    EXPECT_EQ(track[1].Mark, TPointMark::Selected);
    EXPECT_EQ(track[2].Mark, TPointMark::Selected);
    MarkTrackSelection(track, rows, {3, 3, 3, 3});
    EXPECT_EQ(track[1].Mark, TPointMark::Rejected);
    EXPECT_EQ(track[3].Mark, TPointMark::Selected);
    MarkTrackSelection(track, rows, {}); // no selection: unchanged
    EXPECT_EQ(track[3].Mark, TPointMark::Selected);
}

} // namespace
