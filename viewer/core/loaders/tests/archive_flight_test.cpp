// The loaders on the files of a synthetic flight: the flight generator writes the launch
// (.tu, .crd) through a known atmosphere with a steady wind, the telegram generator's pass
// writes its TAE03, prof and RAW tables beside it, and what the loaders read is compared with
// the flight's truth. The flight lasts beyond 10000 s, where the profile table's whole-second
// times take five characters.

#include "flight_generator.h"
#include "launch/launch_info.h"
#include "loaders/Archive.h"
#include "passes/launch_pass.h"
#include "passes/telegram_pass.h"
#include "support/archive_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The wind is the same at both profile rows, so every wind the loaders report can be compared with
// these two constants.
constexpr double WindSpeed = 10.2;
constexpr double WindFrom = 272;
constexpr double StationHeight = 147;

class ArchiveOfAFlight : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test reads the same generated files and the same
    // truth from the static members.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        QDir::setCurrent(folder->path()); // the telegram generator's log goes here
        const flightgen::FlightProfile profile = flightgen::FlightProfile::from_table(
            {{0, 15, 70, WindSpeed, WindFrom}, {20000, -60, 10, WindSpeed, WindFrom}});
        flightgen::FlightOptions options;
        options.station_height = int(StationHeight);
        options.ascent_rate = 1.2;
        // At 1.2 per second, a burst at 12500 takes about 10400 s, so the rise alone passes the
        // 10000 s the profile test needs.
        options.burst_height = 12500;
        options.telemetry_interval = 2;
        options.coordinate_interval = 2;
        flight = new flightgen::Flight(flightgen::simulate_flight(profile, options));
        // The launch files go to the same temporary folder under the name "launch", which the
        // tests open with various extensions.
        flightgen::write_launch(folder->path(), "launch", profile, options);
        launch = new launch_info;
        // The telegram pass writes its tables from the launch_info that this pass fills, so the
        // two must run in this order.
        ASSERT_TRUE(
            run_launch_pass(*launch, folder->filePath("launch.info"), launch_pass_options{}));
        run_telegram_pass(*launch);
    }

    static void TearDownTestSuite()
    {
        // The launch is cleared before it is deleted. The folder is deleted last, after the
        // objects built from its files.
        launch->clear();
        delete launch;
        delete flight;
        delete folder;
    }

    // The truth at a time from launch, linear between the samples (rising part only).
    static flightgen::TruthRow truthAtTime(double Time)
    {
        const auto& rows = flight->truth;
        for (size_t i = 1; i < rows.size(); ++i) {
            if (rows[i].time >= Time) {
                const auto& a = rows[i - 1];
                const auto& b = rows[i];
                // Linear weight between the neighbouring samples: with times 100 and 102, a time
                // of 101 gives f = 0.5. Fields other than the five below are taken from the
                // earlier sample.
                const double f = (Time - a.time) / (b.time - a.time);
                flightgen::TruthRow r = a;
                r.height = a.height + f * (b.height - a.height);
                r.pressure = a.pressure + f * (b.pressure - a.pressure);
                r.temperature = a.temperature + f * (b.temperature - a.temperature);
                r.humidity = a.humidity + f * (b.humidity - a.humidity);
                r.range = a.range + f * (b.range - a.range);
                return r;
            }
        }
        // A time after the last sample gets the last sample.
        return rows.back();
    }

    // The truth at a pressure of the rising part, linear in the logarithm of pressure.
    static flightgen::TruthRow truthAtPressure(double Pressure)
    {
        const auto& rows = flight->truth;
        // The search stops at the burst time, so a pressure is matched only against the rising
        // part.
        for (size_t i = 1; i < rows.size() && rows[i].time <= flight->burst_time; ++i) {
            if (rows[i].pressure <= Pressure) {
                const auto& a = rows[i - 1];
                const auto& b = rows[i];
                // The weight is linear in log pressure: between 500 and 490, a pressure of 495
                // gives ln(0.99) / ln(0.98), about 0.497.
                const double f =
                    std::log(Pressure / a.pressure) / std::log(b.pressure / a.pressure);
                flightgen::TruthRow r = a;
                r.height = a.height + f * (b.height - a.height);
                r.temperature = a.temperature + f * (b.temperature - a.temperature);
                r.humidity = a.humidity + f * (b.humidity - a.humidity);
                return r;
            }
        }
        // A pressure the rising part never reaches gives the first sample.
        return rows.front();
    }

    static QTemporaryDir* folder;
    static flightgen::Flight* flight;
    static launch_info* launch;

    TArchive archive;
    PromptRecorder prompts;
};

QTemporaryDir* ArchiveOfAFlight::folder = nullptr;
flightgen::Flight* ArchiveOfAFlight::flight = nullptr;
launch_info* ArchiveOfAFlight::launch = nullptr;

// The flight's azimuth and elevation are in radians, while the loaders give degrees.
constexpr double Degrees = 180 / M_PI;

} // namespace

TEST_F(ArchiveOfAFlight, TelemetryAndCoordinatesAreTheFlights)
{
    // Upper-case names: the files are found whatever the case of their extension.
    ASSERT_TRUE(archive.LoadTU(folder->filePath("launch.TU"), true));
    ASSERT_TRUE(archive.LoadCRD(folder->filePath("launch.CRD"), true));
    ASSERT_EQ(archive.PrimTU.Count(), int(flight->telemetry.size()));
    for (int i = 0; i < archive.PrimTU.Count(); ++i) {
        const tTURow r = archive.PrimTU.Item<tTURow>(i);
        const auto& s = flight->telemetry[i];
        ASSERT_NEAR(r.Time, s.time, 0.006) << i;
        ASSERT_NEAR(r.Temperature, s.temperature, 0.006) << i;
        ASSERT_NEAR(r.Humidity, s.humidity, 0.006) << i;
    }
    ASSERT_EQ(archive.PrimCRD.Count(), int(flight->coordinates.size()));
    for (int i = 0; i < archive.PrimCRD.Count(); ++i) {
        const tCRDRow r = archive.PrimCRD.Item<tCRDRow>(i);
        const auto& s = flight->coordinates[i];
        ASSERT_NEAR(r.Time, s.time, 0.006) << i;
        ASSERT_NEAR(r.SlantRange, s.range, 0.02) << i;
        // The angles are compared in degrees, to within 1e-4.
        ASSERT_NEAR(r.Azimuth, s.azimuth * Degrees, 1e-4) << i;
        ASSERT_NEAR(r.Elevation, s.elevation * Degrees, 1e-4) << i;
    }
}

TEST_F(ArchiveOfAFlight, TAETableLevelsAreTheAtmosphere)
{
    archive.SetPrompts(&prompts);
    ASSERT_TRUE(archive.LoadTAE(folder->filePath("launch.tae03"), true));
    ASSERT_GT(archive.PrimLevels.Count(), 10);
    int winds = 0;
    float topHeight = 0;
    for (int i = 0; i < archive.PrimLevels.Count(); ++i) {
        const tLevelRow r = archive.PrimLevels.Item<tLevelRow>(i);
        SCOPED_TRACE(testing::Message() << "row " << i << " at " << r.Pressure << " hPa");
        const flightgen::TruthRow t = truthAtPressure(r.Pressure);
        // The height tolerance grows with height: at 10000 it allows 60.
        EXPECT_NEAR(r.Height, t.height, 0.005 * t.height + 10);
        EXPECT_NEAR(r.Temperature, t.temperature, 0.3);
        EXPECT_NEAR(r.Humidity, t.humidity, 3);
        if (HasWind(r)) {
            ++winds;
            EXPECT_NEAR(r.WindSpeed, WindSpeed, 1.0);
            EXPECT_NEAR(r.WindDirection, WindFrom, 3);
        }
        topHeight = std::max(topHeight, r.Height);
    }
    // More than half of the levels must carry a wind.
    EXPECT_GT(winds, archive.PrimLevels.Count() / 2);
    // PrimWindTop is used as an index into PrimLevels for the highest level with wind.
    const tLevelRow top = archive.PrimLevels.Item<tLevelRow>(archive.PrimWindTop);
    EXPECT_TRUE(HasWind(top));
    EXPECT_GT(top.Height, 0.8 * topHeight) << "the wind reaches close to the burst";
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
}

TEST_F(ArchiveOfAFlight, ProfileRowsAreTheAtmosphereBeyondTenThousandSeconds)
{
    archive.SetPrompts(&prompts);
    ASSERT_TRUE(archive.LoadProf(folder->filePath("launch.PROF.1"), true));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
    int late = 0, launchRows = 0, marked = 0;
    float lastTime = -1;
    for (int i = 0; i < archive.PrimProf.Count(); ++i) {
        const tProfRow r = archive.PrimProf.Item<tProfRow>(i);
        SCOPED_TRACE(testing::Message() << "row " << i << " at " << r.Time << " s");
        // Launch rows are counted but left out of the time-order and truth checks.
        if (r.Marks & pmLaunch) {
            ++launchRows;
            continue;
        }
        EXPECT_GE(r.Time, lastTime);
        lastTime = r.Time;
        // A bool adds 1 for each row at 10000 s or later, where the time takes five characters.
        late += r.Time >= 10000;
        const flightgen::TruthRow t = truthAtTime(r.Time);
        // Heights here are compared by their height above the station: at 5147 the tolerance is
        // 0.005 * 5000 + 10 = 35.
        EXPECT_NEAR(r.Height, t.height, 0.005 * (t.height - StationHeight) + 10);
        EXPECT_NEAR(r.HeightAboveStation, r.Height - StationHeight, 1);
        EXPECT_NEAR(r.SlantRange, t.range, 0.005 * t.range + 1);
        // Values of -99 or less are treated as absent and not compared.
        if (r.Temperature > -99) {
            EXPECT_NEAR(r.Temperature, t.temperature, 0.3);
            EXPECT_NEAR(r.Humidity, t.humidity, 3);
        }
        if (r.WindSpeed > -99) {
            EXPECT_NEAR(r.WindSpeed, WindSpeed, 1.0);
            EXPECT_NEAR(r.WindDirection, WindFrom, 3);
        }
        // Counts rows that carry at least one special-point mark.
        marked += (r.Marks & (pmTemperature | pmHumidity | pmDirection | pmSpeed)) != 0;
    }
    EXPECT_GE(launchRows, 1);
    EXPECT_GT(late, 0) << "the flight has rows at 10000 s and later";
    EXPECT_GT(marked, 0);

    // Every special point of the launch is marked on its row.
    int points = 0;
    for (const auto& level : launch->levels) {
        const int expected = (level.sp_t ? pmTemperature : 0) | (level.sp_u ? pmHumidity : 0) |
                             (level.sp_d ? pmDirection : 0) | (level.sp_v ? pmSpeed : 0);
        // Levels with no special-point flag, or with a time of 0 or less, are not looked for.
        if (!expected || level.time <= 0)
            continue;
        ++points;
        bool found = false;
        for (int i = 0; i < archive.PrimProf.Count() && !found; ++i) {
            const tProfRow r = archive.PrimProf.Item<tProfRow>(i);
            // A matching row must lie within 0.5 s of the level's rounded time and within 1 of its
            // height, with exactly the expected marks once pmLaunch is ignored.
            found = std::fabs(r.Time - std::round(level.time)) < 0.5 &&
                    std::fabs(r.Height - level.height) < 1 && (r.Marks & ~pmLaunch) == expected;
        }
        EXPECT_TRUE(found) << "special point at " << level.time << " s";
    }
    // Equal counts mean that no row is marked beyond the launch's own special points.
    EXPECT_EQ(points, marked);
}

TEST_F(ArchiveOfAFlight, RawTableRowsAreTheAtmosphere)
{
    ASSERT_TRUE(archive.LoadProf(folder->filePath("launch.raw"), false));
    ASSERT_GT(archive.PrimProf.Count(), 10);
    for (int i = 0; i < archive.PrimProf.Count(); ++i) {
        const tProfRow r = archive.PrimProf.Item<tProfRow>(i);
        SCOPED_TRACE(testing::Message() << "row " << i << " at " << r.Time << " s");
        const flightgen::TruthRow t = truthAtTime(r.Time);
        // Both heights of a RAW row are given, so they must differ by the station height almost
        // exactly.
        EXPECT_NEAR(r.HeightAboveStation, r.Height - StationHeight, 0.01);
        EXPECT_NEAR(r.Height, t.height, 0.005 * (t.height - StationHeight) + 10);
        if (r.Temperature > -99) {
            EXPECT_NEAR(r.Temperature, t.temperature, 0.3);
            EXPECT_NEAR(r.Humidity, t.humidity, 3);
        }
        // Every RAW row carries pmRawRow and no other mark.
        EXPECT_EQ(r.Marks, pmRawRow);
    }
}
