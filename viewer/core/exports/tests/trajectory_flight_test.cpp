// The trajectory of a synthetic flight through the whole chain: the flight generator writes
// the launch with a steady wind, the telegram generator's pass writes the profile table beside
// it, the viewer's loader reads the table, and every point of the exported track must lie
// where the flight's truth puts the balloon at that height.

#include "exports/TrajectoryExport.h"
#include "flight_generator.h"
#include "launch/launch_info.h"
#include "loaders/Archive.h"
#include "passes/launch_pass.h"
#include "passes/telegram_pass.h"
#include "support/archive_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kRadian = M_PI / 180.0;

// The truth row of the rising balloon nearest to Height (m above sea level); the rows lie
// 10 m of climb apart.
const flightgen::TruthRow& truthNearHeight(const flightgen::Flight& Flight, double Height)
{
    const flightgen::TruthRow* best = &Flight.truth.front();
    for (const flightgen::TruthRow& row : Flight.truth)
        if (row.time <= Flight.burst_time &&
            std::fabs(row.height - Height) < std::fabs(best->height - Height))
            best = &row;
    return *best;
}

} // namespace

TEST(TrajectoryOfAFlight, PointsLieOnTheFlightsTrack)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path()); // the telegram generator's log goes here
    const flightgen::FlightProfile profile =
        flightgen::FlightProfile::from_table({{0, 15, 70, 12, 250}, {10000, -50, 20, 25, 300}});
    flightgen::FlightOptions options;
    options.ascent_rate = 5;
    options.burst_height = 8000;
    options.coordinate_interval = 2;
    options.telemetry_interval = 2;
    const flightgen::Flight flight = flightgen::simulate_flight(profile, options);
    flightgen::write_launch(folder.path(), "launch", profile, options);
    launch_info launch;
    ASSERT_TRUE(run_launch_pass(launch, folder.filePath("launch.info"), launch_pass_options{}));
    run_telegram_pass(launch);
    launch.clear();

    // The radar samples as the profile plot hands them over: rows with their coordinates.
    TArchive archive;
    ASSERT_TRUE(archive.LoadProf(folder.filePath("launch.prof.1"), true));
    std::vector<tRadarSample> samples;
    for (int i = 0; i < archive.PrimProf.Count(); ++i) {
        const tProfRow r = archive.PrimProf.Item<tProfRow>(i);
        if (r.SlantRange >= -99 && r.Elevation >= -99 && r.Azimuth >= -99)
            samples.push_back(
                {r.SlantRange / 1000.0, r.Azimuth, r.Elevation, r.HeightAboveStation / 1000.0});
    }
    ASSERT_GT(samples.size(), 100u);

    const auto t = RadarTrajectory(folder.filePath("launch.TAE03"), false, samples);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->Station, QString::number(options.station_index));
    const tTrackPoint& start = t->Points.front();
    EXPECT_DOUBLE_EQ(start.Latitude, options.latitude);
    EXPECT_DOUBLE_EQ(start.Longitude, options.longitude);
    EXPECT_DOUBLE_EQ(start.Height, options.station_height);
    // One point per 0.25 km of climb from the ground to the burst.
    EXPECT_NEAR(double(t->Points.size()), (options.burst_height - options.station_height) / 250.0,
                3);

    // Small distances: metres east and north of the station on the local plane.
    const double metresPerDegree = 6371000 * kRadian;
    for (size_t i = 1; i < t->Points.size(); ++i) {
        const tTrackPoint& p = t->Points[i];
        SCOPED_TRACE(testing::Message() << "point " << i << " at " << p.Height << " m");
        const flightgen::TruthRow& truth = truthNearHeight(flight, p.Height);
        const double north = (p.Latitude - start.Latitude) * metresPerDegree;
        const double east =
            (p.Longitude - start.Longitude) * metresPerDegree * std::cos(start.Latitude * kRadian);
        const double drift = std::hypot(truth.east, truth.north);
        EXPECT_NEAR(east, truth.east, 0.01 * drift + 40);
        EXPECT_NEAR(north, truth.north, 0.01 * drift + 40);
        if (i > 1) {
            EXPECT_GE(p.Height - t->Points[i - 1].Height, 250);
        }
    }
    EXPECT_GT(std::hypot(truthNearHeight(flight, t->Points.back().Height).east,
                         truthNearHeight(flight, t->Points.back().Height).north),
              10000)
        << "the balloon drifts far enough for the check to mean something";
}
