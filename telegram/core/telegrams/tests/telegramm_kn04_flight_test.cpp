// TEMP reports of synthetic flights: the flight generator writes a launch from a known
// atmosphere, the station's loader and pipeline process it as the telegram pass does, and the
// report is read back by the independent FM 35 checker, then compared with the true atmosphere.
#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "support/flight_truth.h"
#include "support/fm35_checker.h"
#include "telegrams/telegramm_kn04.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

struct truth_row {
    double pressure, geopotential, temperature, humidity, wind_speed, wind_direction;
};

// Runs the flight generator into `folder`; returns the launch path and its truth table.
bool generate(const QString& folder, const QStringList& arguments, QString& path, std::vector<truth_row>& truth)
{
    const QString program = qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen";
    QProcess p;
    p.start(program, QStringList{"--folder", folder, "--name", "launch"} + arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "flightgen failed: " << p.readAllStandardError().toStdString();
        return false;
    }
    path = folder + "/launch.info";
    for (flight_truth_row& row : read_flight_truth(folder + "/launch.truth.txt"))
        truth.push_back({row["pressure"], row["geopotential"], row["temperature"], row["humidity"],
                         row["wind_speed"], row["wind_direction"]});
    return !truth.empty();
}

// The processing of the telegram pass up to the encoders.
std::unique_ptr<launch_info> process(const QString& path)
{
    auto launch = std::make_unique<launch_info>();
    run_launch_pass(*launch, path, launch_pass_options());
    return launch;
}

// The true state at pressure p, interpolated in log-pressure on the ascent.
truth_row truth_at(const std::vector<truth_row>& truth, double p)
{
    for (std::size_t i = 1; i < truth.size(); ++i) {
        const truth_row& a = truth[i - 1];
        const truth_row& b = truth[i];
        if (a.pressure >= p && b.pressure <= p && a.pressure > b.pressure) {
            const double f = std::log(a.pressure / p) / std::log(a.pressure / b.pressure);
            auto mix = [f](double x, double y) { return x + (y - x) * f; };
            return {p, mix(a.geopotential, b.geopotential), mix(a.temperature, b.temperature),
                    mix(a.humidity, b.humidity), mix(a.wind_speed, b.wind_speed), mix(a.wind_direction, b.wind_direction)};
        }
    }
    return {p, NAN, NAN, NAN, NAN, NAN};
}

struct flight_case {
    const char* name;
    QStringList arguments;
    const char* profile = nullptr;  // rows: geopotential height, T, U, wind speed, direction
    bool true_winds = true;         // false: winds across a radar gap are filled, not measured
};

// A tropopause at 11 km and a second one at 16 km: the lapse rate resumes between them.
const char* const double_tropopause =
    "0 15 70 5 230\n11000 -56.5 20 25 260\n13000 -56.5 10 30 265\n16000 -76 5 20 270\n"
    "20000 -72 3 10 270\n32000 -60 2 8 270\n";
// Air too dry for a dew point to be coded: depressions over 50 degrees are written as 56-99.
const char* const very_dry =
    "0 20 8 4 120\n3000 2 3 10 150\n11000 -55 1 30 250\n20000 -56.5 1 10 260\n32000 -45 1 8 270\n";

TEST(Kn04Flight, SyntheticFlightsReadBackAsTheirProfileAndAtmosphere)
{
    const flight_case flights[] = {
        {"standard atmosphere with a jet stream", {"--sonde-type", "90", "--clouds", "38562"}},
        {"burst between 500 and 100 hPa", {"--burst-height", "12000"}},
        {"telemetry gap", {"--fault", "gap:telemetry:1500:240"}},
        {"high station: 1000 hPa under the ground", {"--station-height", "420", "--start", "2026-11-30T23:29"}},
        {"double tropopause", {}, double_tropopause},
        {"very dry air", {}, very_dry},
        {"missing wind layer", {"--fault", "gap:coordinates:1800:600"}, nullptr, false},
    };
    for (const flight_case& c : flights) {
        QTemporaryDir dir;
        QString path;
        std::vector<truth_row> truth;
        QStringList arguments = c.arguments;
        if (c.profile) {
            QFile table(dir.filePath("profile.txt"));
            ASSERT_TRUE(table.open(QIODevice::WriteOnly));
            table.write(c.profile);
            table.close();
            arguments << "--profile" << table.fileName();
        }
        ASSERT_TRUE(generate(dir.path(), arguments, path, truth)) << c.name;
        auto launch = process(path);
        ASSERT_EQ(launch->profile_ok, 1) << c.name;
        telegramm_kn04 t(launch.get(), 0);
        t.encode();
        const fm35::report r = fm35::parse(t.text);
        const QStringList errors = r.errors + fm35::compare(r, *launch);
        EXPECT_TRUE(errors.isEmpty()) << c.name << ":\n" << qPrintable(errors.join("\n")) << "\n" << qPrintable(t.text);

        // The standard surfaces against the atmosphere the flight was made from, within what
        // the radar's wind and the sonde's measurement leave of it.
        for (const fm35::part& p : r.parts)
            for (const fm35::level& l : p.levels) {
                if (l.kind != fm35::level::standard || l.temperature_missing)
                    continue;
                const truth_row expected = truth_at(truth, l.pressure);
                if (std::isnan(expected.temperature))
                    continue;
                const double unit = l.pressure >= 700 ? 1.0 : 10.0;
                const double reference = expected.geopotential / unit;
                const double hhh = l.hhh + 1000.0 * std::round((reference - l.hhh) / 1000.0);
                // The generator integrates its pressures with the dry-air temperature, the
                // station with the virtual temperature: some metres apart in moist air.
                EXPECT_NEAR(hhh * unit, expected.geopotential, std::max(12.0, 3 * unit)) << c.name << " " << l.pressure;
                EXPECT_NEAR(l.temperature, expected.temperature, 1.0) << c.name << " " << l.pressure;
                if (c.true_winds && l.w.group && !l.w.missing && expected.wind_speed > 5) {
                    EXPECT_NEAR(l.w.speed, expected.wind_speed, 4.0) << c.name << " " << l.pressure;
                    const double dd = std::fabs(l.w.direction - expected.wind_direction);
                    EXPECT_LE(std::min(dd, 360 - dd), 15.0) << c.name << " " << l.pressure;
                }
            }
    }
}

}  // namespace
