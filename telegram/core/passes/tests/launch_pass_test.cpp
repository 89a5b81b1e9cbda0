/*
 * Tests run_launch_pass on flights that the flightgen tool, found under STATION_BINARY_DIR, writes
 * into temporary folders. The first test compares the standard isobaric levels of a
 * standard-atmosphere flight with ICAO heights and checks level spacing and the special points at
 * the ends. The second removes or truncates each input file in turn and expects no profile and one
 * warning unless quiet. The third adds special points on standard levels, runs the telegram pass
 * and checks that they survive two reopenings. Each test works in its own temporary current
 * directory with geopotential heights switched on.
 */
#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "passes/telegram_pass.h"
#include "settings/settings.h"
#include "support/prompt_recorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>

namespace {

// Geopotential height of a pressure in the standard atmosphere (ICAO, to 32 km).
double icao_height(double p)
{
    // Standard gravity and the gas constant of dry air, the constants of the ICAO formulas.
    const double g0 = 9.80665, r = 287.05287;
    // Troposphere, 0 to 11 km, with a lapse rate of 6.5 K/km. For example, p = 500 gives 44330.8 ×
    // (1 − 0.4935^0.19026) ≈ 5575 m.
    if (p >= 226.32064)
        return 288.15 / 0.0065 * (1 - std::pow(p / 1013.25, r * 0.0065 / g0));
    // Isothermal layer from 11 to 20 km at 216.65 K, where height grows with the logarithm of the
    // pressure ratio.
    if (p >= 54.74889)
        return 11000 + r * 216.65 / g0 * std::log(226.32064 / p);
    // Above 20 km the temperature rises by 1 K/km, which matches the table written by generate.
    return 20000 + 216.65 / 0.001 * (std::pow(p / 54.74889, -r * 0.001 / g0) - 1);
}

// Writes a launch through the standard atmosphere with the project's flight generator.
QString generate(const QString& folder, const QStringList& extra)
{
    const QString table = folder + "/standard.txt";
    QFile f(table);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    // Writes 69 rows, every 500 m from 0 to 34000. The temperature follows the same three layers
    // as icao_height, so h = 5000 gives −17.5. The fourth column is integer division, so 1500
    // gives 6.
    for (int h = 0; h <= 34000; h += 500) {
        const double t =
            h <= 11000 ? 15 - 0.0065 * h : (h <= 20000 ? -56.5 : -56.5 + 0.001 * (h - 20000));
        out << h << ' ' << t << " 5 " << 5 + h / 1000 << " 250\n";
    }
    f.close();
    QProcess p;
    p.start(qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen",
            QStringList{"--folder", folder, "--name", "launch", "--profile", table} + extra);
    // A generator failure records a test failure but still returns the path, so the run goes on
    // and fails on the missing files.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        ADD_FAILURE() << p.readAllStandardError().toStdString();
    // The ".*" pattern names the launch, and the loader replaces the extension for each file it
    // reads.
    return folder + "/launch.*";
}

class LaunchPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Anything written relative to the working directory lands in the temporary folder and
        // disappears with it.
        QDir::setCurrent(dir.path());
        settings::instance()->m_gpm = true;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(LaunchPassTest, StandardSurfacesOfAStandardAtmosphereFlight)
{
    // A burst at 33 km lets the flight pass 10 hPa, about 31 km, so every standard surface from
    // 925 to 10 hPa is crossed.
    const QString path = generate(dir.path(), {"--burst-height", "33000", "--ascent-rate", "6"});
    launch_info launch;
    prompt_recorder prompts;
    launch_pass_options options;
    options.quiet = false;
    options.prompts = &prompts;
    ASSERT_TRUE(run_launch_pass(launch, path, options));
    EXPECT_EQ(launch.profile_ok, 1);
    EXPECT_TRUE(prompts.warnings.isEmpty()) << prompts.warnings.join("\n").toStdString();
    // The launch pass's last progress step is 30.
    EXPECT_EQ(prompts.steps.back(), 30);

    int surfaces = 0;
    for (const auto& l : launch.levels) {
        if (!l.std_isobar)
            continue;
        ++surfaces;
        // A few metres: the station height is added after the conversion to geopotential,
        // which at 30 km puts the levels about 1.5 m below the geopotential of their height.
        EXPECT_NEAR(l.height, icao_height(l.pressure), 2.0 + 1e-4 * l.height) << l.pressure;
    }
    EXPECT_EQ(surfaces, 15); // 925 to 10 hPa; 1000 hPa lies below a station at 147 m

    // Levels less than a second apart were merged; the ends carry their special points.
    for (size_t i = 1; i < launch.levels.size(); ++i) {
        const profile_level& p = launch.levels[i - 1];
        const profile_level& q = launch.levels[i];
        EXPECT_LE(p.time, q.time);
        // Levels in the first second are exempt, as are pairs that are both standard isobars or
        // both standard heights.
        if (q.time >= 1 && !(p.std_isobar && q.std_isobar) && !(p.std_height && q.std_height)) {
            EXPECT_GE(q.time - p.time, 1.0f) << p.time << " " << q.time;
        }
    }
    const profile_level& first = launch.levels.front();
    EXPECT_TRUE(first.sp_t && first.sp_u && first.sp_d && first.sp_v);
    EXPECT_TRUE(launch.levels.back().sp_t && launch.levels.back().sp_u);
}

TEST_F(LaunchPassTest, MissingOrDamagedFilesGiveNoProfile)
{
    // Each case removes one input or cuts .tu to 40 bytes. Each case runs both quiet and not,
    // which makes eight runs.
    const struct {
        const char* remove;
        const char* truncate;
    } cases[] = {
        {"launch.tu", nullptr},
        {"launch.crd", nullptr},
        {"launch.info", nullptr},
        {nullptr, "launch.tu"},
    };
    for (const auto& c : cases) {
        for (bool quiet : {true, false}) {
            QTemporaryDir folder;
            const QString path = generate(folder.path(), {"--duration", "600"});
            if (c.remove)
                QFile::remove(folder.path() + "/" + c.remove);
            if (c.truncate)
                QFile(folder.path() + "/" + c.truncate).resize(40); // a line and a half
            launch_info launch;
            prompt_recorder prompts;
            launch_pass_options options;
            options.quiet = quiet;
            options.prompts = &prompts;
            EXPECT_FALSE(run_launch_pass(launch, path, options));
            EXPECT_EQ(launch.profile_ok, 0);
            // Quiet runs must stay silent. Otherwise exactly one warning tells of the failure, and
            // no question is ever asked.
            EXPECT_EQ(prompts.warnings.size(), quiet ? 0 : 1)
                << prompts.warnings.join("\n").toStdString();
            EXPECT_TRUE(prompts.questions.isEmpty());
        }
    }
}

TEST_F(LaunchPassTest, EditsOnStandardLevelsSurviveEveryReopening)
{
    const QString path = generate(dir.path(), {"--duration", "2400"});
    launch_pass_options options;
    options.quiet = false;
    // auto_accept makes each reopening load the saved edits without asking.
    options.auto_accept = true;
    launch_info first;
    ASSERT_TRUE(run_launch_pass(first, path, options));
    // A standard isobaric level and a standard height, neither a special point of its kind.
    const profile_level* isobar = nullptr;
    const profile_level* height = nullptr;
    for (const auto& l : first.levels) {
        // Pressure below 900 skips levels near the ground, and sp_t must be off so that the added
        // point is a real edit.
        if (!isobar && l.std_isobar && !l.sp_t && l.pressure < 900)
            isobar = &l;
        if (!height && l.std_height && !l.std_isobar && !l.sp_v && l.time > 0)
            height = &l;
    }
    ASSERT_TRUE(isobar && height);
    // The times are copied before add_special_point changes first, and the checks below look the
    // levels up again by time.
    const float isobar_time = isobar->time, height_time = height->time;
    first.add_special_point(isobar_time, sp_kind_temperature);
    first.add_special_point(height_time, sp_kind_wind_speed);
    // The telegram pass writes the edits into the launch folder, where run_launch_pass finds them
    // on reopening.
    run_telegram_pass(first);

    // Two rounds, each followed by another telegram pass, check that edits saved from a reloaded
    // launch also survive.
    for (int reopening = 1; reopening <= 2; ++reopening) {
        launch_info again;
        ASSERT_TRUE(run_launch_pass(again, path, options));
        const profile_level* i = again.level_at_time(isobar_time);
        const profile_level* h = again.level_at_time(height_time);
        ASSERT_TRUE(i && h) << reopening;
        EXPECT_EQ(i->time, isobar_time) << reopening;
        // The added_t flag shows the special point came from the saved edit, not from the
        // automatic choice.
        EXPECT_TRUE(i->std_isobar && i->sp_t && i->added_t) << reopening;
        EXPECT_EQ(h->time, height_time) << reopening;
        EXPECT_TRUE(h->std_height && h->sp_v && h->added_v) << reopening;
        run_telegram_pass(again);
    }
}
