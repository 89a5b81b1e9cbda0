// The primary sounding's telemetry, periods, coordinates and profile rows: tables of rows
// against values computed by hand, and a synthetic flight against its truth.
#include "flight_generator.h"
#include "loaders/Archive.h"
#include "series/ViewerSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace {

constexpr double Degrees = 180 / M_PI;

tProfRow profRow(float Time, float Height, float T, int16_t Marks = 0)
{
    tProfRow r;
    r.Time = Time;
    r.Height = Height;
    r.HeightAboveStation = Height;
    r.SlantRange = 1000;
    r.Elevation = 45;
    r.Azimuth = 90;
    r.Temperature = T;
    r.Humidity = 50;
    r.WindDirection = 270;
    r.WindSpeed = 10;
    r.Marks = Marks;
    return r;
}

tProfRow windRow(float Height, float D, float V, int16_t Marks = 0)
{
    tProfRow r = profRow(Height / 5, Height, 0, Marks);
    r.WindDirection = D;
    r.WindSpeed = V;
    return r;
}

// A straight-up radar row: elevation 90 degrees makes the height the slant range.
tCRDRow upRow(float Time, float Height)
{
    return tCRDRow{Time, Height, 90, 0};
}

// Plots profile or coordinate rows alone; the buffer is emptied.
template <class Row>
void plot(TViewerSeries& Series, const std::vector<Row>& Rows)
{
    TArchive archive;
    tMyBaseArray& buffer = std::is_same_v<Row, tProfRow> ? archive.PrimProf : archive.PrimCRD;
    for (const Row& r : Rows)
        buffer.Add(r);
    Series.PlotPrimaryProfile(archive);
    EXPECT_EQ(buffer.Count(), 0);
}

} // namespace

TEST(PrimaryProfile, EmptyBuffersAddNothing)
{
    TArchive archive;
    TViewerSeries series;
    series.PlotPrimaryProfile(archive);
    EXPECT_FALSE(series.HasTelemetry() || series.HasPeriods() || series.HasCoordinates() ||
                 series.HasTrack() || series.HasAscentRate() || series.HasTemperature());
}

TEST(PrimaryProfile, TelemetryBoundsAndPeriodChanges)
{
    TArchive archive;
    archive.PrimTU.Add(tTURow{0, 900, 899.9f});
    archive.PrimTU.Add(tTURow{1, -99, -98.9f});
    archive.PrimTU.Add(tTURow{2, 15, 60});
    // Periods: Tr starts at 0 (not added), then changes; a zero breaks each line once.
    const double times[] = {10, 11, 12, 13, 14, 15};
    const float tr[] = {0, 500, 500, 0, 0, 510};
    for (int i = 0; i < 6; ++i)
        archive.PrimTD.Add(tTDRow{times[i], tr[i], 700, 0, 600});
    TViewerSeries series;
    series.PlotPrimaryProfile(archive);
    EXPECT_EQ(series.TlmT1.Count(), 1);
    EXPECT_EQ(series.TlmU1.Count(), 3);
    EXPECT_EQ(archive.PrimTU.Count() + archive.PrimTD.Count(), 0);

    ASSERT_EQ(series.Tr.Count(), 3);
    EXPECT_EQ(series.Tr.X(0), 11);
    EXPECT_TRUE(series.Tr.IsNull(1));
    EXPECT_EQ(series.Tr.X(1), 13);
    EXPECT_EQ(series.Tr.Y(2), 510);
    EXPECT_EQ(series.Tt1.Count(), 1) << "a steady period is one point";
    EXPECT_EQ(series.Tt2.Count(), 0) << "zero from the start adds nothing";
    EXPECT_TRUE(series.HasPeriods());
}

TEST(PrimaryProfile, RadarGeometryAndHeightWindow)
{
    TViewerSeries series;
    plot<tCRDRow>(series, {tCRDRow{10, 10000, 30, 90}, tCRDRow{11, -99, -99, -99},
                           tCRDRow{12, 45000, 90, 0}, tCRDRow{13, 500, -90, 0},
                           tCRDRow{14, 10000, -9999, 90}});
    // Range, azimuth and elevation of exactly -99 are no values but enter the track.
    EXPECT_EQ(series.SRSeries.Count(), 4);
    EXPECT_EQ(series.ElSeries.Count(), 3);
    ASSERT_EQ(series.XY.Count(), 4);
    EXPECT_NEAR(series.XY.X(0), 8.66025, 1e-5);
    EXPECT_NEAR(series.XY.Y(0), 0, 1e-9);
    EXPECT_EQ(series.XY.Label(0), "10");
    // Heights of 45000 m and -500 m are outside the window; the -99 row's 97.8 m is inside.
    ASSERT_EQ(series.ZSeries.Count(), 2);
    EXPECT_NEAR(series.ZSeries.Y(0), 5.00442, 1e-5);
    EXPECT_NEAR(series.ZSeries.Y(1), -99 * std::sin(-99 / Degrees) / 1000, 1e-6);
    ASSERT_EQ(series.p3D.Count(), 2);
    EXPECT_NEAR(series.p3D.Y[0], 5.00442, 1e-5);
    EXPECT_NEAR(series.p3D.X[0], 8.66025, 1e-5);
}

TEST(PrimaryProfile, RadarAscentRateOverTheSmoothingWindow)
{
    struct Case {
        const char* what;
        int first;        // time of the first accepted row
        int rates;        // rates plotted up to 300 s
        double firstTime; // where the first one stands
    } cases[] = {
        {"from 0 s", 0, 127, 87},
        {"from 60 s", 60, 67, 147},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<tCRDRow> rows;
        for (int t = c.first; t <= 300; ++t)
            rows.push_back(upRow(t, 100 + 5 * t));
        TViewerSeries series;
        plot(series, rows);
        ASSERT_EQ(series.VAscSeries.Count(), c.rates);
        EXPECT_EQ(series.VAscSeries.X(0), c.firstTime);
        for (int i = 0; i < series.VAscSeries.Count(); ++i)
            ASSERT_NEAR(series.VAscSeries.Y(i), 5, 1e-6) << i;
    }

    // A rate of 20 m/s or more is not plotted but moves the reference on.
    std::vector<tCRDRow> rows;
    for (int t = 0; t <= 180; ++t)
        rows.push_back(upRow(t, t < 174 ? 100 : 100 + 5000));
    TViewerSeries fast;
    plot(fast, rows);
    EXPECT_EQ(fast.VAscSeries.Count(), 0);
    EXPECT_EQ(fast.ZSeries.Count(), 181);
}

TEST(PrimaryProfile, RadarTimesOutOfOrderPairTheRowsInTheirOrder)
{
    // A stretch of the file written twice: the times step back by 100 s. Every pair is taken
    // from the rows as they come, so each rate is the true 5 m/s.
    std::vector<tCRDRow> rows;
    for (int t = 0; t <= 400; ++t)
        rows.push_back(upRow(t, 100 + 5 * t));
    for (int t = 300; t <= 600; ++t)
        rows.push_back(upRow(t, 100 + 5 * t));
    TViewerSeries series;
    plot(series, rows);
    ASSERT_GT(series.VAscSeries.Count(), 300);
    for (int i = 0; i < series.VAscSeries.Count(); ++i)
        ASSERT_NEAR(series.VAscSeries.Y(i), 5, 1e-6) << i;
    // The time series are drawn in time order.
    for (int i = 1; i < series.ZSeries.Count(); ++i)
        ASSERT_LE(series.ZSeries.X(i - 1), series.ZSeries.X(i));
}

TEST(PrimaryProfile, LapseMarkMarkersAndReadBackSeries)
{
    std::vector<tProfRow> rows = {
        profRow(0, 0, 15, pmTemperature),
        profRow(60, 1000, 1, pmTemperature), // 14 degC per km: marked
        profRow(120, 2000, -11),             // 12 degC per km: not
        profRow(180, 2000, -30),             // no rise: never marked
        profRow(240, 3000, -99),             // no temperature
    };
    rows[4].SlantRange = -9999; // no coordinates: no profile point, checks still run
    rows.push_back(profRow(300, 4000, -40));
    rows[5].HeightAboveStation = -9999;
    TViewerSeries series;
    plot(series, rows);
    ASSERT_EQ(series.rawTH.Count(), 5);
    const bool marked[] = {false, true, false, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(series.rawTH.Label(i) == "?!", marked[i]) << i;
    EXPECT_EQ(series.rawTH.Colour(1), ColourMaroon);
    EXPECT_EQ(series.Ts1.Count(), 2);
    EXPECT_EQ(series.rT1.Count(), 5);
    // Five rows with coordinates: one point each in the series read back by index.
    for (const tChartSeries* s :
         {&series.rD1, &series.rA1, &series.rE1, &series.rZ1, &series.rXY1, &series.rawUH})
        EXPECT_EQ(s->Count(), 5);
    EXPECT_NEAR(series.rXY1.X(0), 1000 * std::cos(M_PI / 4) / 1000, 1e-6);
    EXPECT_EQ(series.rXY1.Label(1), "60");
    // Profile ascent rate: from 0 s to the first row at or after 180 s.
    ASSERT_EQ(series.rVa1.Count(), 1);
    EXPECT_EQ(series.rVa1.X(0), 90);
    EXPECT_NEAR(series.rVa1.Y(0), 2000.0 / 180, 1e-9);
}

TEST(PrimaryProfile, SpecialPointCheckDeviationsFromTheLine)
{
    std::vector<tProfRow> rows = {
        profRow(0, 0, 10, pmTemperature),
        profRow(10, 500, 7),
        profRow(20, 1000, 2, pmTemperature),
        profRow(30, 1500, -9999, pmTemperature),
        profRow(40, 2000, -5),
        profRow(50, 3000, -12, pmTemperature),
        profRow(60, 3000, -13, pmTemperature),
    };
    TViewerSeries series;
    plot(series, rows);
    // The first mark adds nothing; each next one its segment from 0 to 0. The marked row with
    // no temperature ends no segment; two marks at one height give only their zeros.
    const std::vector<std::pair<double, double>> expected = {
        {0, 0}, {1, 0.5}, {0, 1}, {0, 1}, {-5 - (2 - 14.0 / 2), 2}, {0, 3}, {0, 3}, {0, 3}};
    ASSERT_EQ(series.dTH.Count(), int(expected.size()));
    for (int i = 0; i < series.dTH.Count(); ++i) {
        EXPECT_NEAR(series.dTH.X(i), expected[size_t(i)].first, 1e-5) << i;
        EXPECT_NEAR(series.dTH.Y(i), expected[size_t(i)].second, 1e-9) << i;
    }
    EXPECT_TRUE(series.dUH.Empty());
}

TEST(PrimaryProfile, WindChecksThroughNorthAndTheWindVector)
{
    struct Case {
        float d0, dm, d1;
        double deviation;
    } cases[] = {{350, 5, 10, 5}, {10, 0, 350, 0}, {10, 355, 350, -5}, {100, 130, 120, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d0 << " " << c.dm << " " << c.d1);
        TViewerSeries series;
        plot<tProfRow>(series, {windRow(0, c.d0, 10, pmDirection), windRow(500, c.dm, 10),
                                windRow(1000, c.d1, 10, pmDirection)});
        ASSERT_EQ(series.dDH.Count(), 3);
        EXPECT_NEAR(series.dDH.X(1), c.deviation, 1e-3);
        EXPECT_EQ(series.dDH.Y(1), 0.5);
        EXPECT_EQ(series.dVH.Count(), 0);
        EXPECT_EQ(series.dVxy.Count(), 3);
    }

    // A speed 3 m/s above the line of a steady west wind: an eastward deviation of 3 m/s. A
    // deviation of 0.05 m/s is calm: exactly 0 in all three series.
    TViewerSeries series;
    plot<tProfRow>(series, {windRow(0, 270, 10, pmSpeed), windRow(500, 270, 13),
                            windRow(750, 270, 10.05f), windRow(1000, 270, 10, pmSpeed)});
    ASSERT_EQ(series.dVxy.Count(), 4);
    EXPECT_NEAR(series.dVxy.X(1), 3, 1e-4);
    EXPECT_NEAR(series.dfx.X(1), 3, 1e-4);
    EXPECT_NEAR(series.dfy.X(1), 0, 1e-4);
    EXPECT_EQ(series.dVxy.X(2), 0);
    EXPECT_EQ(series.dfx.X(2), 0);
    EXPECT_EQ(series.dfy.X(2), 0);
    ASSERT_EQ(series.dVH.Count(), 4);
    EXPECT_NEAR(series.dVH.X(1), 3, 1e-5);
    EXPECT_EQ(series.Vs1.Count(), 2);
}

TEST(PrimaryProfile, SyntheticFlightTrackAndHeightsAreItsTruth)
{
    const flightgen::FlightProfile profile =
        flightgen::FlightProfile::from_table({{0, 15, 70, 12, 250}, {20000, -60, 10, 25, 300}});
    flightgen::FlightOptions options;
    options.ascent_rate = 5;
    options.burst_height = 15000;
    options.telemetry_interval = 1;
    options.coordinate_interval = 1;
    const flightgen::Flight flight = flightgen::simulate_flight(profile, options);

    TArchive archive;
    for (const auto& s : flight.telemetry)
        archive.PrimTU.Add(tTURow{float(s.time), float(s.temperature), float(s.humidity)});
    for (const auto& s : flight.coordinates)
        archive.PrimCRD.Add(tCRDRow{float(s.time), float(s.range), float(s.elevation * Degrees),
                                    float(s.azimuth * Degrees)});
    TViewerSeries series;
    series.PlotPrimaryProfile(archive);

    ASSERT_EQ(series.TlmT1.Count(), int(flight.telemetry.size()));
    ASSERT_EQ(series.XY.Count(), int(flight.coordinates.size()));
    size_t row = 0;
    int checked = 0;
    for (int i = 0; i < series.XY.Count(); ++i) {
        const double t = series.XY.Label(i).toDouble();
        while (row < flight.truth.size() && flight.truth[row].time < t)
            ++row;
        ASSERT_LT(row, flight.truth.size());
        const flightgen::TruthRow& truth = flight.truth[row];
        if (truth.time > flight.burst_time)
            break;
        ASSERT_NEAR(series.XY.X(i), truth.east / 1000, 0.002) << t;
        ASSERT_NEAR(series.XY.Y(i), truth.north / 1000, 0.002) << t;
        ++checked;
    }
    EXPECT_GT(checked, 2000);
    // Heights above the radar: the flat formula keeps within 0.5 % of the truth.
    for (int i = 0; i < series.ZSeries.Count(); i += 50) {
        const double t = series.ZSeries.X(i);
        const auto truth = std::lower_bound(
            flight.truth.begin(), flight.truth.end(), t,
            [](const flightgen::TruthRow& r, double time) { return r.time < time; });
        if (truth->time > flight.burst_time)
            break;
        const double above = truth->height - options.station_height;
        ASSERT_NEAR(series.ZSeries.Y(i) * 1000, above, 0.005 * above + 5) << t;
    }
    // The ascent rate while rising is the flight's.
    int rates = 0;
    for (int i = 0; i < series.VAscSeries.Count(); ++i) {
        if (series.VAscSeries.X(i) + 100 > flight.burst_time)
            break;
        ASSERT_NEAR(series.VAscSeries.Y(i), options.ascent_rate, 0.1) << series.VAscSeries.X(i);
        ++rates;
    }
    EXPECT_GT(rates, 2000);
}
