// The Sun's altitude of the radiation correction on synthetic flights where it matters most: a
// tropical noon with the Sun overhead, an equatorial noon at the equinox, the polar day at
// midnight and a dawn with the Sun crossing the horizon. Each flight goes through the launch
// pass and the telegram pass twice: once as the station runs them, once with every altitude
// computed in full by libnova level by level. Every level and every file written must be the
// same, to the byte. The flights last three hours: libnova's nutation of the launch moment is
// replaced by another on the way up.
#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "passes/telegram_pass.h"
#include "profile/sun_altitude.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

namespace {

struct flight {
    const char* name;
    const char* latitude;
    const char* longitude;
    const char* start;             // local time of the station (the tests run on Moscow time)
    float lowest_sun, highest_sun; // what the flight must show of the Sun, degrees
};

void PrintTo(const flight& f, std::ostream* out)
{
    *out << f.name;
}

// The launch of a flight in `folder`, processed and its telegrams written beside it.
void process(const flight& f, const QString& folder, bool full, launch_info& launch)
{
    QProcess p;
    p.start(qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen",
            {"--folder", folder, "--name", "launch", "--latitude", f.latitude, "--longitude",
             f.longitude, "--start", f.start, "--burst-height", "32000", "--ascent-rate", "3"});
    ASSERT_TRUE(p.waitForFinished(-1) && p.exitCode() == 0)
        << p.readAllStandardError().toStdString();
    QFile::remove(folder + "/launch.truth.txt");
    sun_altitude_track::full_computation = full;
    const bool processed = run_launch_pass(launch, folder + "/launch.info", launch_pass_options{});
    sun_altitude_track::full_computation = false;
    ASSERT_TRUE(processed);
    EXPECT_TRUE(run_telegram_pass(launch).unwritten.isEmpty());
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SunAltitudeOfAFlight : public ::testing::TestWithParam<flight> {};

TEST_P(SunAltitudeOfAFlight, EveryFileAsWithTheAltitudeComputedLevelByLevel)
{
    const flight& f = GetParam();
    QTemporaryDir station, full;
    launch_info fast_launch, full_launch;
    process(f, station.path(), false, fast_launch);
    process(f, full.path(), true, full_launch);
    if (HasFatalFailure())
        return;

    // The flight shows the Sun as meant, and its temperatures are corrected.
    ASSERT_EQ(fast_launch.levels.size(), full_launch.levels.size());
    float lowest = 90, highest = -90;
    int corrected = 0;
    for (const profile_level& l : full_launch.levels) {
        if (l.height < 1000 + fast_launch.station_height)
            continue;
        lowest = std::min(lowest, l.sun_altitude);
        highest = std::max(highest, l.sun_altitude);
        corrected += l.rad_correction > 0;
    }
    EXPECT_LT(lowest, f.lowest_sun);
    EXPECT_GT(highest, f.highest_sun);
    EXPECT_GT(corrected, 1000);

    // Level by level, bit for bit.
    int differing = 0;
    for (size_t i = 0; i < fast_launch.levels.size(); ++i) {
        const profile_level& a = fast_launch.levels[i];
        const profile_level& b = full_launch.levels[i];
        if (std::memcmp(&a.sun_altitude, &b.sun_altitude, sizeof(float)) != 0 ||
            std::memcmp(&a.temperature, &b.temperature, sizeof(float)) != 0) {
            if (differing++ < 5)
                ADD_FAILURE() << "level " << i << " at " << a.time << " s: Sun " << a.sun_altitude
                              << " / " << b.sun_altitude << ", temperature " << a.temperature
                              << " / " << b.temperature;
        }
    }
    EXPECT_EQ(differing, 0);

    // Every file the passes wrote, byte for byte.
    const QStringList files = QDir(full.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(QDir(station.path()).entryList(QDir::Files, QDir::Name), files);
    EXPECT_GT(files.size(), 10);
    for (const QString& file : files)
        EXPECT_TRUE(contents(station.filePath(file)) == contents(full.filePath(file)))
            << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Flights, SunAltitudeOfAFlight,
    ::testing::Values(
        // 21 June at 23.4 N: the Sun passes within a few hundredths of a degree of the zenith.
        flight{"TropicalNoon", "23.4", "37.57", "2026-06-21T11:20", 75, 89.9f},
        flight{"EquatorialEquinox", "0", "37.57", "2026-03-20T11:00", 70, 88},
        // 78 N at midnight in June: the Sun low but above the horizon all along.
        flight{"PolarDay", "78", "15", "2026-06-21T23:30", 13, 5},
        // Moscow at the equinox before sunrise: the Sun rises during the ascent.
        flight{"Dawn", "55.75", "37.57", "2026-03-20T05:40", -5, 2}),
    [](const ::testing::TestParamInfo<flight>& info) { return std::string(info.param.name); });

} // namespace
