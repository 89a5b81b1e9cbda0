// The series of level tables, secondary soundings, decoded BUFR reports and .SPoints files,
// against values computed by hand.
#include "StationError.h"
#include "TextReader.h"
#include "loaders/Archive.h"
#include "series/ViewerSeries.h"
#include "support/archive_fixture.h"

#include <QPointF>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a level row from height and temperature, with 50 % humidity and a wind from 270 degrees
// at 10 unless given; other fields keep the row type's defaults, which the FTR test overrides.
tLevelRow level(float H, float T, float U = 50, float D = 270, float V = 10)
{
    tLevelRow r;
    r.Height = H;
    r.Temperature = T;
    r.Humidity = U;
    r.WindDirection = D;
    r.WindSpeed = V;
    return r;
}

// Copies a series into points, so one expectation can compare a whole series or a single point
// with QPointF values.
std::vector<QPointF> points(const tChartSeries& S)
{
    std::vector<QPointF> out;
    for (int i = 0; i < S.Count(); ++i)
        out.emplace_back(S.X(i), S.Y(i));
    return out;
}

// Builds a BUFR level; the default 273.15 K is 0 degC, with 60 % humidity and a wind from 180
// degrees at 5.
tUALevel uaLevel(double Time, double Height, double DLat, double DLon, double T = 273.15)
{
    tUALevel l;
    l.Time = Time;
    l.Height = Height;
    l.DLat = DLat;
    l.DLon = DLon;
    l.Temperature = T;
    l.Humidity = 60;
    l.WindDirection = 180;
    l.WindSpeed = 5;
    return l;
}

} // namespace

// A series built with true inserts by X: adding x = 1, 3, 2 (gap), 2, 0 yields 0, 1, 2, 2, 3, and
// the gap added first at x = 2 stays ahead of the later point at that X.
TEST(ChartSeries, SortedSeriesKeepXInOrderWithLabelsColoursAndNullsAlongside)
{
    tChartSeries s(true);
    s.Add(1, 10);
    s.Add(3, 30, "c");
    s.AddNull(2, 0);
    s.Add(2, 20, "b", ColourMaroon);
    s.Add(0, 5);
    ASSERT_EQ(s.Count(), 5);
    const double xs[] = {0, 1, 2, 2, 3};
    const double ys[] = {5, 10, 0, 20, 30};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.X(i), xs[i]) << i;
        EXPECT_EQ(s.Y(i), ys[i]) << i;
    }
    EXPECT_TRUE(s.IsNull(2));
    EXPECT_FALSE(s.IsNull(3));
    // Labels and colours move with their points: "c", added second, ends at index 4, and a point
    // given no colour reports OwnColour.
    EXPECT_EQ(s.Label(3), "b");
    EXPECT_EQ(s.Label(4), "c");
    EXPECT_EQ(s.Label(0), "");
    EXPECT_EQ(s.Colour(3), ColourMaroon);
    EXPECT_EQ(s.Colour(4), OwnColour);

    // A label, colour or gap on the very first point.
    tChartSeries first;
    first.AddNull(0, 0);
    first.Add(1, 1, "a", ColourPurple);
    EXPECT_TRUE(first.IsNull(0));
    EXPECT_EQ(first.Label(1), "a");
    EXPECT_EQ(first.Colour(0), OwnColour);
    EXPECT_EQ(first.Colour(1), ColourPurple);

    // Time labels are written when asked for, whole seconds; they move with their points.
    tChartSeries timed(true);
    timed.Add(5, 1, "x");
    // AddTimed labels a point with its rounded time: 119.6 gives "120" and -4.2 gives "-4", and x
    // = 0 then sorts ahead of the "x" point at 5.
    timed.AddTimed(10, 2, 119.6);
    timed.AddTimed(0, 3, -4.2);
    timed.Add(7, 4);
    ASSERT_TRUE(timed.HasLabels());
    const char* labels[] = {"-4", "x", "", "120"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(timed.Label(i), labels[i]) << i;

    // Without true the points stay in the order added, so x = 3 remains first.
    tChartSeries unsorted;
    unsorted.Add(3, 1);
    unsorted.Add(1, 2);
    EXPECT_EQ(unsorted.X(0), 3);
    EXPECT_FALSE(unsorted.HasLabels() || unsorted.HasColours() || unsorted.HasNulls());
}

// The expected values follow the shorter arc: 20 to 300 at 0.5 goes back 80 degrees through north
// to 340, and 350 to 10 at 0.25 gives 355.
TEST(InterpolateDirection, TakesTheShorterArcAndWrapsOnce)
{
    struct Case {
        double a, b, t, expected;
    } cases[] = {
        {350, 10, 0.5, 360}, // through north; 360 stays
        {10, 350, 0.5, 0},   {350, 10, 0.25, 355}, {10, 350, 0.75, 355},
        {90, 270, 0.5, 180}, // 180 apart: the direct way
        {270, 90, 0.5, 180}, {100, 120, 0.5, 110}, {20, 300, 0.5, 340},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(InterpolateDirection(c.a, c.b, c.t), c.expected, 1e-9)
            << c.a << " to " << c.b << " at " << c.t;
}

// Each case says whether each plotted temperature carries the "?!" label and maroon colour: a 14
// degC drop over 1000 m is marked and 12 degC is not.
TEST(LevelSeries, LapseRateMarkOfPrimaryTables)
{
    struct Case {
        const char* what;
        std::vector<tLevelRow> rows;
        std::vector<bool> marked; // per temperature point
    } cases[] = {
        {"same height, 0.1 apart", {level(1000, 5), level(1000, 5.1f)}, {false, false}},
        {"same height, 0.5 apart", {level(1000, 5), level(1000, 5.5f)}, {false, true}},
        {"14 degC over 1000 m", {level(1000, 5), level(2000, -9)}, {false, true}},
        {"12 degC over 1000 m", {level(1000, 5), level(2000, -7)}, {false, false}},
        {"-99 is no temperature",
         {level(1000, 5), level(1500, -99), level(2000, -9)},
         {false, true}},
        {"a missing first temperature", {level(1000, -999), level(2000, -30)}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TArchive archive;
        TViewerSeries series;
        for (const tLevelRow& r : c.rows)
            archive.PrimLevels.Add(r);
        // The wind top is the index of the last wind level, counted inclusively, so the last row's
        // index takes in every row.
        archive.PrimWindTop = int(c.rows.size()) - 1;
        series.PlotPrimaryTAE(archive);
        EXPECT_EQ(archive.PrimLevels.Count(), 0) << "emptied after plotting";
        // The -99 row gives no point, so the 2000 m level is checked against 1000 m and marked; a
        // first temperature of -999 leaves a single point.
        ASSERT_EQ(series.T1.Count(), int(c.marked.size()));
        for (int i = 0; i < series.T1.Count(); ++i) {
            EXPECT_EQ(series.T1.Label(i) == "?!", c.marked[size_t(i)]) << i;
            EXPECT_EQ(series.T1.Colour(i) == ColourMaroon, c.marked[size_t(i)]) << i;
        }
    }
}

TEST(LevelSeries, SecondaryWindStopsAtTheWindTopWithoutMarks)
{
    TArchive archive;
    TViewerSeries series;
    archive.SecLevels.Add(level(0, 15));
    archive.SecLevels.Add(level(1000, -5));
    archive.SecLevels.Add(level(2000, -20, 40, 280, 12));
    // With SecWindTop = 1 only levels 0 and 1 give direction and speed, so D2 and V2 get two
    // points while T2 and U2 get three.
    archive.SecWindTop = 1;
    series.PlotSecondaryLevels(archive);
    EXPECT_EQ(series.T2.Count(), 3);
    EXPECT_EQ(series.U2.Count(), 3);
    EXPECT_EQ(series.D2.Count(), 2);
    EXPECT_EQ(series.V2.Count(), 2);
    EXPECT_FALSE(series.T2.HasLabels());
    // Humidity goes on X and height in km on Y: 40 % at 2000 m is (40, 2.0).
    EXPECT_EQ(points(series.U2)[2], QPointF(40, 2.0));
    EXPECT_EQ(archive.SecLevels.Count(), 0);
    EXPECT_TRUE(series.T1.Empty());
}

// Positions in degrees become km east and north of the first row that has a position.
TEST(LevelSeries, FTRTrackUsesTheStationProgramsConstants)
{
    TArchive archive;
    TViewerSeries series;
    tLevelRow a = level(150, 10), b = level(1150, 4), c = level(2150, -2);
    a.Latitude = 60.0f;
    a.Longitude = 30.0f;
    b.Latitude = 60.0f;
    b.Longitude = 30.5f;
    b.Time = 200;
    c.Latitude = -9999; // no position: no track point
    c.Longitude = -9999;
    for (const tLevelRow& r : {a, b, c})
        archive.PrimFTR.Add(r);
    series.PlotPrimaryCOR(archive);
    // Half a degree east at 60 degrees north: 0.5 × 111.32 × cos(3.1415 × 60 / 180) ≈ 27.8315 km.
    ASSERT_EQ(series.XY.Count(), 2);
    EXPECT_NEAR(series.XY.X(1), 27.8315, 5e-5); // 3.1415, not pi: 27.8300 with pi
    EXPECT_NEAR(series.XY.Y(1), 0, 1e-9);
    EXPECT_EQ(series.XY.Label(1), "200");
    ASSERT_EQ(series.p3D.Count(), 2);
    // The 3D height is the row's own 1150 m in km, not its 1000 m rise above the first row.
    EXPECT_NEAR(series.p3D.Y[1], 1.15, 1e-6);
    EXPECT_EQ(archive.PrimFTR.Count(), 3) << "the primary table stays";
    // Temperatures come from all three rows, the one without a position included.
    EXPECT_EQ(series.T1.Count(), 3);

    // A first row without a position does not become the origin.
    TArchive second;
    TViewerSeries other;
    tLevelRow none = level(100, 12);
    none.Latitude = none.Longitude = -9999;
    for (const tLevelRow& r : {none, a, b})
        second.SecFTR.Add(r);
    // The origin is row a, the first with a position, so b again lies 27.8315 km east; the
    // secondary table is emptied and the primary XY stays empty.
    other.PlotSecondaryCOR(second);
    ASSERT_EQ(other.p3D2.Count(), 2);
    EXPECT_NEAR(other.p3D2.X[1], 27.8315, 5e-5);
    EXPECT_TRUE(other.XY.Empty());
    EXPECT_EQ(second.SecFTR.Count(), 0);

    // A track across the date line, east and west: half a degree of longitude either way (and
    // a longitude beyond 99 degrees west is a position, not a missing value).
    for (const float start : {179.75f, -179.75f}) {
        TArchive across;
        TViewerSeries drift;
        tLevelRow from = a, to = b;
        from.Longitude = start;
        // The far point lies across 180 degrees: the expected X is +27.8315 going east from 179.75
        // and -27.8315 going west from -179.75, the half degree rather than 359.5 degrees.
        to.Longitude = start > 0 ? -179.75f : 179.75f;
        for (const tLevelRow& r : {from, to})
            across.PrimFTR.Add(r);
        drift.PlotPrimaryCOR(across);
        ASSERT_EQ(drift.XY.Count(), 2) << start;
        EXPECT_NEAR(drift.XY.X(1), start > 0 ? 27.8315 : -27.8315, 5e-5) << start;
    }
}

TEST(LevelSeries, SecondaryCoordinatesWithoutAzimuthGiveNoTrack)
{
    TArchive archive;
    TViewerSeries series;
    archive.SecTU.Add(tTURow{10, 900, 50}); // 900 is out of range
    // Temperatures of 900 and -99 are both dropped, but a humidity of -98.5 is not -99 and is
    // kept.
    archive.SecTU.Add(tTURow{11, -99, -98.5f});
    archive.SecCRD.Add(tCRDRow{20, 10000, 30, 90});
    // An azimuth of -9999 drops this row from the azimuth, track and 3D series, not from range,
    // elevation or height.
    archive.SecCRD.Add(tCRDRow{21, 10000, 30, -9999});
    series.PlotSecondaryTUCRD(archive);
    EXPECT_TRUE(series.TlmT2.Empty());
    EXPECT_EQ(series.TlmU2.Count(), 2);
    EXPECT_EQ(series.R2.Count(), 2);
    EXPECT_EQ(series.E2.Count(), 2);
    EXPECT_EQ(series.A2.Count(), 1);
    ASSERT_EQ(series.Z2.Count(), 2);
    // 10000 m at 30 degrees gives 5.00442 km, a little over range × sin(elevation) = 5 km; the
    // track point is 10000 × cos 30 = 8660.25 m due east.
    EXPECT_NEAR(series.Z2.Y(0), 5.00442, 1e-5);
    ASSERT_EQ(series.XYSeries2.Count(), 1);
    EXPECT_NEAR(series.XYSeries2.X(0), 8.66025, 1e-5);
    EXPECT_NEAR(series.XYSeries2.Y(0), 0, 1e-9);
    ASSERT_EQ(series.p3D2.Count(), 1);
    EXPECT_EQ(archive.SecTU.Count() + archive.SecCRD.Count(), 0);
}

TEST(BUFRSeries, TrackAscentRateAndMissingValues)
{
    tUAReport report;
    report.Latitude = 60;
    report.Levels = {
        uaLevel(0, 150, 0, 0, 288.15),
        uaLevel(-8192, 400, 0.001, 0.001),   // too early for the ascent rate
        uaLevel(100, 650, 0.01, 0.02),       // 5 m/s after 100 s: too soon at D = 180
        uaLevel(200, 1150, 0.02, UAMissing), // no east displacement: no track point
        uaLevel(300, UAMissing, 0.03, 0.06), // no height: track point only
        uaLevel(400, 2150, 0.04, 0.08, 253.15),
    };
    TViewerSeries series;
    series.PlotPrimaryBUFR(report);

    // Five of six levels plot a temperature: the level with a missing height is left out.
    EXPECT_EQ(series.T1.Count(), 5);
    // 288.15 K at 150 m is (15, 0.15).
    EXPECT_EQ(points(series.T1)[0], QPointF(15, 0.15));
    EXPECT_FALSE(series.T1.HasLabels()) << "no plausibility mark on reports";
    ASSERT_EQ(series.XY.Count(), 5);
    // The track scales longitude by the cosine of the station's latitude, 60 degrees.
    const double k = std::cos(3.1415 * 60 / 180) * 111.32;
    EXPECT_NEAR(series.XY.X(4), k * 0.08, 1e-9);
    EXPECT_NEAR(series.XY.Y(4), 110.574 * 0.04, 1e-9);
    EXPECT_EQ(series.XY.Label(4), "400");
    ASSERT_EQ(series.p3D.Count(), 4);
    // The 3D point uses the level's own latitude, 60 + 0.04, and leaves out the levels without
    // east displacement or height, keeping four.
    EXPECT_NEAR(series.p3D.X[3], std::cos(3.1415 * 60.04 / 180) * 111.32 * 0.08, 1e-9);
    // 2150 m less the launch's 150 m is 2.0 km.
    EXPECT_NEAR(series.p3D.Y[3], 2.0, 1e-9);

    // References: 0 s, then 200 s; the rate is plotted at the later level's time.
    ASSERT_EQ(series.VAscSeries.Count(), 2);
    // (1150 − 150) / 200 s = 5 m/s at 200 s, then (2150 − 1150) / 200 s = 5 m/s at 400 s; the 300
    // s level has no height.
    EXPECT_EQ(points(series.VAscSeries)[0], QPointF(200, 5));
    EXPECT_EQ(points(series.VAscSeries)[1], QPointF(400, 5));
}

TEST(BUFRSeries, LaunchLevelWithoutHeightLeavesTheHeightsAboveTheFirstHeight)
{
    tUAReport report;
    report.Latitude = 55;
    report.Levels = {uaLevel(0, UAMissing, 0, 0), uaLevel(60, 500, 0.001, 0.001),
                     uaLevel(120, 800, 0.002, 0.002)};
    TViewerSeries series;
    series.PlotSecondaryBUFR(report);
    ASSERT_EQ(series.p3D2.Count(), 2);
    EXPECT_NEAR(series.p3D2.Y[0], 0, 1e-9);
    // The first level that has a height becomes zero: 800 m − 500 m = 0.3 km.
    EXPECT_NEAR(series.p3D2.Y[1], 0.3, 1e-9);
    EXPECT_EQ(series.T2.Count(), 2);
    EXPECT_TRUE(series.XY.Empty());
    EXPECT_TRUE(series.VAscSeries.Empty());

    // A station without latitude has no track at all.
    report.Latitude = UAMissing;
    TViewerSeries none;
    // Without a latitude the primary plot still gives both temperatures.
    none.PlotPrimaryBUFR(report);
    EXPECT_TRUE(none.XY.Empty());
    EXPECT_EQ(none.p3D.Count(), 0);
    EXPECT_EQ(none.T1.Count(), 2);
}

TEST(SpecialPointsFile, SectionsGoToTheirMarkers)
{
    FixtureFolder folder;
    TArchive archive;
    archive.LastPrimFile = folder.WriteText("20261123.TAE3", {"x"});
    // Sections run Ds1, Vs1, Ts1, Us1, each a count and then that many lines of height and value;
    // here only Ts1 has a row.
    folder.WriteText("20261123.spoints", {"0", "0", "1", "1500 -12.5", "0"});
    TViewerSeries series;
    series.PlotPrimaryTAE(archive);
    EXPECT_TRUE(series.Ds1.Empty() && series.Vs1.Empty() && series.Us1.Empty());
    ASSERT_EQ(series.Ts1.Count(), 1);
    // Value on X, height in km on Y: -12.5 at 1500 m is (-12.5, 1.5).
    EXPECT_EQ(points(series.Ts1)[0], QPointF(-12.5, 1.5));

    // In the cases a negative count reads no rows, a count past the end stops at the last line,
    // and a field that is not a number throws TextReadError once the rows before it are added.
    struct Case {
        const char* what;
        QStringList lines;
        int ds1, vs1, ts1, us1;
        bool error;
    } cases[] = {
        {"all four",
         {"1", "0 231", "2", "0 5", "1500 9.5", "1", "0 15", "1", "0 80"},
         1,
         2,
         1,
         1,
         false},
        {"counts past the end", {"2", "0 231", "1250 240", "1000000", "0 5"}, 2, 1, 0, 0, false},
        {"negative count", {"-3", "1", "0 5", "0", "0"}, 0, 1, 0, 0, false},
        {"a field that is no number", {"2", "0 231", "x 240"}, 1, 0, 0, 0, true},
        {"empty file", {}, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TViewerSeries s;
        const QString path = folder.WriteText("case.SPoints", c.lines);
        if (c.error)
            EXPECT_THROW(s.ReadSpecialPoints(path), TextReadError);
        else
            s.ReadSpecialPoints(path);
        EXPECT_EQ(s.Ds1.Count(), c.ds1);
        EXPECT_EQ(s.Vs1.Count(), c.vs1);
        EXPECT_EQ(s.Ts1.Count(), c.ts1);
        EXPECT_EQ(s.Us1.Count(), c.us1);
    }

    // A file that does not exist throws nothing and adds nothing.
    TViewerSeries missing;
    missing.ReadSpecialPoints(folder.Path("none.SPoints"));
    EXPECT_TRUE(missing.Ts1.Empty());
}

TEST(TemperatureGuides, ErrorBarsAndTropopauseGuide)
{
    TViewerSeries series;
    series.rawTH.Add(-50, 2.9);
    series.rawTH.Add(-55, 3.0);
    // rawTH has points at 2.9 km and 3.0 km; index 2 has none, so nothing is set.
    EXPECT_FALSE(series.SetTemperatureErrorBars(2));
    ASSERT_TRUE(series.SetTemperatureErrorBars(1));
    // Point 1 gets one bar at X = -55, with half widths 1 for sig1 and 2 for sig2.
    ASSERT_EQ(series.rawTHsig1.size(), 1u);
    EXPECT_EQ(series.rawTHsig1[0].HalfWidth, 1.0);
    EXPECT_EQ(series.rawTHsig2[0].HalfWidth, 2.0);
    EXPECT_EQ(series.rawTHsig2[0].X, -55);
    ASSERT_TRUE(series.SetTemperatureErrorBars(0));
    // Choosing point 0 afterwards replaces the bar rather than adding one.
    EXPECT_EQ(series.rawTHsig1.size(), 1u) << "moved, not added";

    EXPECT_FALSE(series.SetTropopauseGuide(0, false)) << "below 3 km";
    EXPECT_TRUE(series.rawTHtrop.Empty());
    ASSERT_TRUE(series.SetTropopauseGuide(1, false));
    // Without the flag the guide falls 2 degC per km over 2 km in maroon; with it, 3 degC per km
    // over 1 km in purple.
    EXPECT_EQ(points(series.rawTHtrop), (std::vector<QPointF>{{-55, 3}, {-59, 5}}));
    EXPECT_EQ(series.rawTHtrop.SeriesColour, ColourMaroon);
    ASSERT_TRUE(series.SetTropopauseGuide(1, true));
    EXPECT_EQ(points(series.rawTHtrop), (std::vector<QPointF>{{-55, 3}, {-58, 4}}));
    EXPECT_EQ(series.rawTHtrop.SeriesColour, ColourPurple);
}

TEST(SeriesSet, ClearingOneSoundingLeavesTheOther)
{
    TViewerSeries series;
    series.T1.Add(1, 1);
    series.rVa1.Add(1, 1);
    series.p3D.Add(1, 1, 1);
    series.T2.Add(2, 2);
    series.XYSeries2.Add(2, 2);
    series.p3D2.Add(2, 2, 2);
    EXPECT_TRUE(series.HasTemperature() && series.HasAscentRate());
    series.ClearPrimarySeries();
    EXPECT_TRUE(series.T1.Empty() && series.rVa1.Empty() && series.p3D.Count() == 0);
    EXPECT_EQ(series.T2.Count(), 1);
    EXPECT_TRUE(series.HasTemperature());
    // rVa1 was the only ascent-rate series filled, so clearing the primary series leaves none,
    // while T2 still counts as temperature.
    EXPECT_FALSE(series.HasAscentRate());
    series.ClearSecondarySeries();
    EXPECT_FALSE(series.HasTemperature());
    EXPECT_EQ(series.XYSeries2.Count() + series.p3D2.Count(), 0);
}
