/*
 * End-to-end tests of the profile pipeline. Each test either runs the flightgen tool to write
 * launch files and a truth table into a temporary folder, or feeds samples into a launch_info
 * directly. It then loads the files with old_info_loader (info, then coordinates, then telemetry),
 * calls build_profile, and checks the levels, rejections, warnings, notice and log.
 * settings::instance() is a process-wide singleton, so PipelineTest::SetUp resets m_gpm to false
 * and each test that needs geopotential heights sets it to true before loading. SetUp also changes
 * the working directory to the test's folder, which is where the log file is written.
 */
#include "base/logger.h"
#include "launch/launch_info.h"
#include "passes/old_info_loader.h"
#include "profile/sun_altitude.h"
#include "settings/settings.h"
#include "support/flight_truth.h"
#include "support/prompt_recorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <ctime>
#include <map>

namespace {

constexpr double deg = M_PI / 180.0;

// The Sun's elevation without refraction by NOAA's solar calculator formulas (after Meeus:
// mean longitude and anomaly, equation of centre, apparent longitude, obliquity, equation of
// time, hour angle), good to about 0.01 degree.
double noaa_sun_elevation(std::time_t utc, double latitude, double longitude)
{
    // Converts Unix seconds to a Julian day; jc is Julian centuries from the J2000 epoch, the
    // variable that every polynomial below takes.
    const double jd = utc / 86400.0 + 2440587.5;
    const double jc = (jd - 2451545.0) / 36525.0;
    const double l0 = std::fmod(280.46646 + jc * (36000.76983 + jc * 0.0003032), 360.0);
    const double m = 357.52911 + jc * (35999.05029 - 0.0001537 * jc);
    const double e = 0.016708634 - jc * (0.000042037 + 0.0000001267 * jc);
    const double c = std::sin(m * deg) * (1.914602 - jc * (0.004817 + 0.000014 * jc)) +
                     std::sin(2 * m * deg) * (0.019993 - 0.000101 * jc) +
                     std::sin(3 * m * deg) * 0.000289;
    const double omega = 125.04 - 1934.136 * jc;
    const double apparent = l0 + c - 0.00569 - 0.00478 * std::sin(omega * deg);
    const double mean_obliquity =
        23 + (26 + (21.448 - jc * (46.815 + jc * (0.00059 - jc * 0.001813))) / 60) / 60;
    const double obliquity = mean_obliquity + 0.00256 * std::cos(omega * deg);
    const double decl = std::asin(std::sin(obliquity * deg) * std::sin(apparent * deg));
    const double y = std::pow(std::tan(obliquity * deg / 2), 2);
    const double eqtime =
        4 / deg *
        (y * std::sin(2 * l0 * deg) - 2 * e * std::sin(m * deg) +
         4 * e * y * std::sin(m * deg) * std::cos(2 * l0 * deg) -
         0.5 * y * y * std::sin(4 * l0 * deg) - 1.25 * e * e * std::sin(2 * m * deg));
    // Minutes past UTC midnight, used for the true solar time in the hour angle.
    const double minutes = std::fmod(static_cast<double>(utc), 86400.0) / 60.0;
    // Hour angle in radians: true solar minutes divided by 4 give degrees, and subtracting 180
    // puts solar noon at 0. For example, at 12:00 UTC on the Greenwich meridian with eqtime 0 this
    // is (720 / 4 - 180) = 0.
    const double ha = ((minutes + eqtime + 4 * longitude) / 4 - 180) * deg;
    const double lat = latitude * deg;
    const double cos_zenith =
        std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(ha);
    // Elevation is 90 degrees minus the zenith angle, with no refraction added, which matches the
    // comparison with li.sun_elevation.
    return 90.0 - std::acos(cos_zenith) / deg;
}

// A synthetic launch written by the project's flight generator, with its truth table.
struct generated_launch {
    // Passed unchanged to launch_info::path in load_and_build.
    QString path; // base name with ".*"
    std::vector<std::map<QString, double>> truth;
};

// Returns false when the tool fails or when the truth table comes back empty. ADD_FAILURE records
// the tool's stderr without ending the test, so the caller's ASSERT_TRUE is what stops it.
bool generate(const QString& folder, const QStringList& arguments, generated_launch& out)
{
    const QString program =
        qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen";
    QProcess p;
    p.start(program, QStringList{"--folder", folder, "--name", "launch"} + arguments);
    // waitForFinished(-1) waits with no timeout. A program that never starts makes it return
    // false; a failed run shows up as a nonzero exit code.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        ADD_FAILURE() << "flightgen failed: " << p.readAllStandardError().toStdString();
        return false;
    }
    out.path = folder + "/launch.*";
    out.truth = read_flight_truth(folder + "/launch.truth.txt");
    // An empty truth table counts as a failed generation, because the tests below look up every
    // level's time in it.
    return !out.truth.empty();
}

// Reads the launch files and builds the profile as the loader does.
void load_and_build(launch_info& li, const QString& path, bool quiet, UserPrompts* prompts)
{
    // The ASSERT_FALSEs below return only from this helper, not from the test. The caller
    // therefore checks profile_ok afterwards, and the three loads must run in this order before
    // build_profile.
    li.path = path;
    li.quiet = quiet;
    old_info_loader loader(&li);
    loader.quiet = quiet;
    loader.progress_bar = prompts;
    ASSERT_FALSE(loader.load_info());
    ASSERT_FALSE(loader.load_crd());
    ASSERT_FALSE(loader.load_tu());
    // The recorder is given to both the loader and launch_info, so warnings raised while reading
    // and while building land in the same list. A null pointer is passed by the quiet tests.
    li.progress_bar = prompts;
    li.build_profile();
}

// The standard atmosphere (ICAO, to 20 km): pressure at a geopotential height, hPa.
double icao_pressure(double h)
{
    const double g0 = 9.80665, r = 287.05287;
    if (h <= 11000)
        return 1013.25 * std::pow(1 - 0.0065 * h / 288.15, g0 / (r * 0.0065));
    // Isothermal layer at 216.65 K, an exponential fall from the 11 km pressure. Only valid to 20
    // km, so callers use it only below that height.
    return 226.32064 * std::exp(-g0 * (h - 11000) / (r * 216.65));
}

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path()); // the log goes here
        // Resets the shared singleton because a previous test may have left it true.
        settings::instance()->m_gpm = false;
    }
    QTemporaryDir dir;
};

} // namespace

TEST(SunElevation, AgreesWithTheSolarPositionFormulasAtTheLocalStartTime)
{
    // Start times are the station's local time (the tests run in Moscow time, UTC+3).
    const struct {
        int y, mo, d, h, mi;
        double lat, lon;
    } cases[] = {
        {2024, 6, 21, 12, 0, 55.75, 37.57}, {2024, 12, 21, 12, 0, 55.75, 37.57},
        {2024, 3, 20, 6, 30, 55.75, 37.57}, {2026, 11, 23, 23, 30, 55.75, 37.57},
        {2025, 9, 1, 15, 0, -33.9, 18.4},   {2025, 2, 10, 9, 0, 64.5, 177.7},
        {2023, 7, 4, 3, 15, 43.1, -79.0},
    };
    for (const auto& c : cases) {
        // The unseen start time is converted to UTC by subtracting 3 hours; timegm normalises the
        // fields, and every case has an hour of at least 3.
        launch_info li; // no samples: the build stops after the launch time and the Sun
        li.quiet = 1;
        li.start_year = c.y;
        li.start_month = c.mo;
        li.start_day = c.d;
        li.start_hour = c.h;
        li.start_minute = c.mi;
        li.station_latitude = static_cast<float>(c.lat);
        li.station_longitude = static_cast<float>(c.lon);
        li.build_profile();

        std::tm utc{};
        utc.tm_year = c.y - 1900;
        utc.tm_mon = c.mo - 1;
        utc.tm_mday = c.d;
        utc.tm_hour = c.h - 3;
        utc.tm_min = c.mi;
        const std::time_t moment = timegm(&utc);
        // launch_time must be exactly the UTC instant. The elevation may differ from the
        // independent formulas by 0.03 degree, which is above their stated 0.01-degree accuracy.
        EXPECT_EQ(li.launch_time, moment);
        EXPECT_NEAR(li.sun_elevation, noaa_sun_elevation(moment, c.lat, c.lon), 0.03)
            << c.y << "-" << c.mo << "-" << c.d;
        // With no samples the build must not report a profile.
        EXPECT_EQ(li.profile_ok, 0);

        // The per-level track of the radiation correction agrees with the exact value.
        sun_altitude_track track(c.lon, c.lat, moment);
        // These offsets straddle 600 s and end at the last second below 10800 s. The 61-second
        // stride below then samples the same three hours at times that do not line up with them.
        for (int s : {0, 1, 599, 600, 1234, 7200, 10799})
            EXPECT_NEAR(track.altitude(moment + s), sun_altitude(moment + s, c.lon, c.lat), 1e-5);
        for (int s = 0; s < 10800; s += 61)
            EXPECT_NEAR(track.altitude(moment + s), sun_altitude(moment + s, c.lon, c.lat), 1e-5)
                << s;
    }
}

namespace {

// The standard atmosphere's temperature against geopotential height (to 32 km), a dry air of
// 5 % humidity and a westerly wind of 10 m/s, as a profile table of the flight generator.
QString write_standard_profile(const QString& folder)
{
    const QString path = folder + "/standard.txt";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    out << "# height temperature humidity speed direction\n";
    for (int h = 0; h <= 32000; h += 500) {
        // Temperature follows the standard lapse to 11 km, stays isothermal to 20 km, then warms 1
        // K/km; for example, h = 25000 gives -56.5 + 5 = -51.5.
        const double t =
            h <= 11000 ? 15 - 0.0065 * h : (h <= 20000 ? -56.5 : -56.5 + 0.001 * (h - 20000));
        out << h << ' ' << t << " 5 10 270\n";
    }
    return path;
}

std::map<long, const std::map<QString, double>*> by_time(const generated_launch& g)
{
    std::map<long, const std::map<QString, double>*> rows;
    // Rows are keyed by rounded time, so a repeated time keeps the last row. The pointers refer
    // into g.truth, which must outlive the map.
    for (const auto& r : g.truth)
        rows[std::lround(r.at("time"))] = &r;
    return rows;
}

} // namespace

TEST_F(PipelineTest, StandardAtmosphereFlightHeightsPressuresWindsAndAscent)
{
    generated_launch g;
    ASSERT_TRUE(generate(dir.path(),
                         {"--profile", write_standard_profile(dir.path()), "--ascent-rate", "5",
                          "--burst-height", "31000", "--start", "2026-11-23T23:30"},
                         g));
    // Set after generation and before loading, since the loader reads it.
    settings::instance()->m_gpm = true;
    launch_info li;
    prompt_recorder prompts;
    load_and_build(li, g.path, false, &prompts);
    ASSERT_EQ(li.profile_ok, 1);
    EXPECT_TRUE(prompts.warnings.isEmpty()) << prompts.warnings.join("\n").toStdString();
    EXPECT_TRUE(li.rejected_t.empty());
    EXPECT_TRUE(li.rejected_u.empty());

    const auto truth = by_time(g);
    const double station = li.station_height;
    int compared = 0;
    // The highest sampled level carrying wind. Levels above it must have speed -1, which marks no
    // wind.
    float last_wind_h = 0;
    for (const auto& l : li.levels)
        if (l.wind_speed >= 0 && l.time > 0)
            last_wind_h = l.height;
    for (const auto& lp : li.levels) {
        const profile_level& l = lp;
        // Levels added at standard heights or isobars are not at sample times, so they have no
        // truth row; every other level must have one.
        if (l.time <= 0 || l.std_height || l.std_isobar)
            continue;
        const auto it = truth.find(std::lround(l.time));
        ASSERT_NE(it, truth.end());
        const auto& t = *it->second;
        ASSERT_EQ(l.time, t.at("time"));
        // Geopotential above the station, then the station height added: a few metres off the
        // geopotential of the height above sea level at 30 km.
        EXPECT_NEAR(l.height, t.at("geopotential"), 0.5 + 2e-4 * (l.height - station)) << l.time;
        // The height tolerance grows with height above the station: at 30000 gpm over a 147 m
        // station it is 0.5 + 2e-4 * 29853, about 6.5 m.
        EXPECT_NEAR(l.pressure, t.at("pressure"), 0.1) << l.time << " " << l.height;
        if (l.height < 20000) {
            EXPECT_NEAR(l.pressure, icao_pressure(l.height), 0.1) << l.height;
        }
        EXPECT_NEAR(l.temperature, t.at("temperature"), 0.011) << l.time;
        // Winds in the lowest 250 m above the station are not compared.
        if (l.height > station + 250 && l.height <= last_wind_h) {
            EXPECT_NEAR(l.wind_speed, 10, 0.05) << l.height;
            EXPECT_NEAR(l.wind_direction, 270, 0.5) << l.height;
        }
        if (l.height > last_wind_h) {
            EXPECT_EQ(l.wind_speed, -1) << l.height;
        }
        // The first 200 s are skipped, and the expected rate is 5 * 0.995 = 4.975 gpm/s.
        if (l.time > 200) {
            EXPECT_NEAR(l.ascent_rate, 5 * 0.995, 0.03) << l.time; // geopotential metres per second
        }
        ++compared;
    }
    EXPECT_GT(compared, 6000);
    // The last level is the burst, about 30845 gpm, within 100 m.
    EXPECT_NEAR(li.levels.back().height, 31000 * 0.995, 100); // the burst; the descent is dropped
}

TEST_F(PipelineTest, InjectedSpikesAreRemovedAndCleanSamplesKept)
{
    const QStringList faults = {"spike:temperature:1200:5", "spike:humidity:1500:30",
                                "spike:range:2000:3000", "spike:elevation:2500:0.1",
                                "spike:azimuth:3000:0.1"};
    QStringList args = {"--profile", write_standard_profile(dir.path()), "--duration", "3600"};
    for (const QString& f : faults)
        args << "--fault" << f;
    generated_launch g;
    ASSERT_TRUE(generate(dir.path(), args, g));
    launch_info li;
    load_and_build(li, g.path, true, nullptr);
    ASSERT_EQ(li.profile_ok, 1);

    // Each injected spike must produce exactly one rejection at its own time. The height bound is
    // 1200 * 5 * 0.9 = 5400 m.
    ASSERT_EQ(li.rejected_t.size(), 1u);
    EXPECT_EQ(li.rejected_t[0].time, 1200);
    EXPECT_GT(li.rejected_t[0].height, 1200 * 5 * 0.9);
    ASSERT_EQ(li.rejected_u.size(), 1u);
    EXPECT_EQ(li.rejected_u[0].time, 1500);
    // Two telemetry samples (temperature and humidity spikes) and three coordinate samples (range,
    // elevation and azimuth spikes) are dropped, and nothing else is.
    EXPECT_EQ(li.tu_points.size(), li.raw_tu_points.size() - 2);
    EXPECT_EQ(li.crd_points.size(), li.raw_crd_points.size() - 3);
    for (const auto& c : li.crd_points)
        EXPECT_TRUE(c.time != 2000 && c.time != 2500 && c.time != 3000) << c.time;
    for (const auto& l : li.levels)
        EXPECT_FALSE(l.time == 1200 && l.meteo_only) << "the rejected sample made a level";
}

TEST_F(PipelineTest, BadLaunchesAreRefusedWithOneWarningAndNoneWhenQuiet)
{
    const struct {
        QStringList args;
        const char* edit;
        const char* warning;
    } cases[] = {
        {{"--fault", "no_zero:coordinates"}, nullptr, "Не найден нулевой уровень."},
        {{"--fault", "no_zero:telemetry"}, nullptr, "Не найден нулевой уровень."},
        {{"--duration", "6"}, nullptr, "Координатных данных недостаточно"},
        {{"--telemetry-interval", "100"},
         nullptr,
         "Метеорологических данных недостаточно"}, // 7 samples
        {{}, "OnGroundPressure:\tabc", "Приземное давление"},
        {{}, "OnGroundPressure:\t0", "Приземное давление"},
        {{}, "StartMonth:\t13", "Дата и время выпуска"},
        {{}, "StartDay:\tx", "Дата и время выпуска"},
        // A day the month does not have is refused, not rolled over into May.
        {{"--start", "2026-04-30T10:00"}, "StartDay:\t31", "Дата и время выпуска"},
    };
    for (const auto& c : cases) {
        // Each case runs loud and quiet in a fresh folder, so an edited info file never carries
        // over to the next run.
        for (bool quiet : {false, true}) {
            QTemporaryDir folder;
            generated_launch g;
            ASSERT_TRUE(generate(folder.path(), QStringList{"--duration", "600"} + c.args, g));
            if (c.edit) {
                QFile info(folder.path() + "/launch.info");
                ASSERT_TRUE(info.open(QIODevice::ReadOnly));
                QString text = QString::fromLatin1(info.readAll());
                info.close();
                // The key is the text before the first colon, for example "StartMonth" from
                // "StartMonth:\t13". The regex replaces only a numeric value after that key with
                // the whole edit text.
                const QString key = QString(c.edit).section(':', 0, 0);
                text.replace(QRegularExpression(key + ":\\s*[0-9.]+"), c.edit);
                ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
                info.write(text.toLatin1());
            }
            launch_info li;
            prompt_recorder prompts;
            load_and_build(li, g.path, quiet, &prompts);
            EXPECT_EQ(li.profile_ok, 0) << c.warning;
            if (quiet) {
                EXPECT_TRUE(prompts.warnings.isEmpty());
            } else {
                // A loud run must give exactly one warning, containing the expected text; a quiet
                // run gives none.
                ASSERT_EQ(prompts.warnings.size(), 1) << c.warning;
                EXPECT_TRUE(prompts.warnings[0].contains(QString::fromUtf8(c.warning)))
                    << prompts.warnings[0].toStdString();
            }
        }
    }
}

TEST_F(PipelineTest, AbsurdValuesInLaunchFilesAreDroppedAndTheFlightKept)
{
    generated_launch g;
    ASSERT_TRUE(generate(dir.path(), {"--duration", "1200"}, g));
    // One absurd sample in each file, early in the flight, and an absurd station latitude.
    const auto insert_after = [this](const QString& name, float time, const QStringList& added) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromLatin1(f.readAll()).split('\n');
        f.close();
        // Skips comment lines and lines whose first field is earlier than time. Lines are inserted
        // in front of the first line at or after time; because each one goes in at the same index,
        // they end up in reverse order.
        int at = 0;
        while (at < lines.size() && (lines[at].startsWith("//") ||
                                     lines[at].simplified().section(' ', 0, 0).toFloat() < time))
            ++at;
        for (const QString& line : added)
            lines.insert(at, line);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join('\n').toLatin1());
    };
    // Absurd times and an absurd range around 120 s; each must be dropped while the flight
    // continues.
    insert_after("launch.crd", 120,
                 {"1e30 1500 0.5 0.5", "121 1e30 0.5 0.5", "3.4e38 1500 0.5 0.5"});
    insert_after("launch.tu", 120, {"3.4e38 10 50"});
    {
        QFile info(dir.filePath("launch.info"));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        QString text = QString::fromLatin1(info.readAll());
        info.close();
        text.replace(QRegularExpression("StationLattitude:\\s*[-0-9.]+"),
                     "StationLattitude:\t1e30");
        ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
        info.write(text.toLatin1());
    }
    launch_info li;
    prompt_recorder prompts;
    load_and_build(li, g.path, false, &prompts);
    ASSERT_EQ(li.profile_ok, 1);
    // The unreadable latitude becomes 0, and the single warning must both name the file field and
    // quote the refused value.
    EXPECT_EQ(li.station_latitude, 0.0f);
    // The latitude read as 0 moves the Sun, and so the radiation correction: the observer is
    // told, once, as of the other refused launch values.
    ASSERT_EQ(prompts.warnings.size(), 1) << prompts.warnings.join("\n").toStdString();
    EXPECT_TRUE(
        prompts.warnings[0].contains(QString::fromUtf8("Широта станции в файле launch.info")))
        << prompts.warnings[0].toStdString();
    EXPECT_TRUE(prompts.warnings[0].contains("1e30"));
    // No absurd time survives into the raw samples, and the levels still reach past 1100 s, so the
    // flight was not cut at the bad lines.
    for (const auto& c : li.raw_crd_points)
        EXPECT_LE(c.time, 1200.0f);
    for (const auto& t : li.raw_tu_points)
        EXPECT_LE(t.time, 1200.0f);
    EXPECT_GT(li.levels.back().time, 1100.0f);
}

// Slant ranges are capped at 264 km, where the profile ends: the observer is told why, once, in
// the launch's notice (the window's status bar) and in the log.
TEST_F(PipelineTest, SlantRangePastTheCapEndsTheProfileAndSaysWhy)
{
    const QString table = dir.filePath("jet.txt");
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A constant 80 m/s westerly from the ground to 30 km carries the balloon far enough for
        // the slant range to pass the cap.
        f.write("0 15 60 80 270\n30000 -55 5 80 270\n");
    }
    generated_launch g;
    ASSERT_TRUE(generate(dir.path(), {"--profile", table, "--burst-height", "25000"}, g));
    double cap_time = 0;
    // cap_time is the first truth time with a range past 264000 m. The ASSERT_GT requires the cap
    // to be reached well into the flight.
    for (const auto& row : g.truth) {
        if (row.at("range") > 264000) {
            cap_time = row.at("time");
            break;
        }
    }
    ASSERT_GT(cap_time, 1000);

    // The logger is started before loading and flushed after, so log.txt in the working directory
    // set by SetUp holds the message; it must appear exactly once.
    Logger::instance()->start();
    launch_info li;
    prompt_recorder prompts;
    load_and_build(li, g.path, false, &prompts);
    Logger::instance()->flush();
    ASSERT_EQ(li.profile_ok, 1);
    EXPECT_TRUE(prompts.warnings.isEmpty()) << prompts.warnings.join("\n").toStdString();
    EXPECT_EQ(li.notice, QString::fromUtf8("Дальность превысила 264 км на %1 с: профиль обрывается")
                             .arg(std::lround(cap_time)));
    // The last level must lie between 120 s before and 60 s after the truth's first time past the
    // cap.
    EXPECT_LE(li.levels.back().time, cap_time + 60);
    EXPECT_GT(li.levels.back().time, cap_time - 120);
    QFile log(dir.filePath("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count("past the 264000.000000 m limit"), 1);

    // Within the cap there is nothing to tell.
    launch_info near;
    generated_launch short_flight;
    // Ending 200 s before the cap keeps the range inside it. This overwrites the launch files in
    // the same folder, and the recorder is reused without being checked again.
    ASSERT_TRUE(generate(dir.path(),
                         {"--profile", table, "--burst-height", "25000", "--duration",
                          QString::number(cap_time - 200)},
                         short_flight));
    load_and_build(near, short_flight.path, false, &prompts);
    ASSERT_EQ(near.profile_ok, 1);
    EXPECT_TRUE(near.notice.isEmpty()) << near.notice.toStdString();
}

TEST_F(PipelineTest, GapsAndTruncationStillGiveACorrectProfile)
{
    const struct {
        QStringList args;
        int truncate_crd_at;
    } cases[] = {
        {{"--fault", "gap:telemetry:1000:60"}, 0},
        {{"--fault", "gap:coordinates:1500:300"}, 0},
        {{}, 2000}, // the .crd cut in the middle of a line
        {{"--fault", "set:humidity:600:150", "--fault", "set:temperature:900:-300"},
         0}, // dropped when read
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        generated_launch g;
        ASSERT_TRUE(generate(
            folder.path(),
            QStringList{"--profile", write_standard_profile(folder.path()), "--duration", "3600"} +
                c.args,
            g));
        if (c.truncate_crd_at) {
            QFile crd(folder.path() + "/launch.crd");
            ASSERT_TRUE(crd.open(QIODevice::ReadWrite));
            const QByteArray all = crd.readAll();
            // Finds the first occurrence of "2000." in the file and keeps 8 bytes from there,
            // cutting that line part-way. at must be positive, so the text has to be found and not
            // at the very start.
            const int at = all.indexOf(QByteArray::number(c.truncate_crd_at) + ".");
            ASSERT_GT(at, 0);
            crd.resize(at + 8);
        }
        settings::instance()->m_gpm = true;
        launch_info li;
        load_and_build(li, g.path, true, nullptr);
        ASSERT_EQ(li.profile_ok, 1);
        const auto truth = by_time(g);
        for (const auto& l : li.levels) {
            if (l.time <= 0 || l.std_height)
                continue;
            // Every non-standard level must have a truth row: at() throws otherwise, which fails
            // the test.
            const auto& t = *truth.at(std::lround(l.time));
            EXPECT_NEAR(l.pressure, t.at("pressure"), 0.15) << l.time;
            EXPECT_NEAR(l.height, t.at("geopotential"), 2.0) << l.time;
        }
        if (c.truncate_crd_at) {
            // A truncated file must not yield levels beyond the cut.
            EXPECT_LE(li.levels.back().time, c.truncate_crd_at);
        }
    }
}

TEST_F(PipelineTest, SamplesAtTheSameTimeAreJudgedWithoutDividingByZero)
{
    // Samples are added directly without files: 20 seconds of each kind, plus extra ones at t =
    // 10.
    launch_info li;
    for (int t = 0; t < 20; ++t) {
        li.add_crd_point(t, 1000 + 10.0f * t, 0.5f, 0.3f);
        li.add_tu_point(t, 10 - 0.1f * t, 50);
        if (t == 10) {
            li.add_crd_point(t, 1000 + 10.0f * t, 0.5f, 0.3f); // the same sample again: kept
            li.add_crd_point(t, 1300, 0.5f, 0.3f);             // another range at once: dropped
            li.add_tu_point(t, 10 - 0.1f * t, 50);
            li.add_tu_point(t, 12, 50);
        }
    }
    li.check_coordinate_points();
    li.check_telemetry_points();
    // 20 samples plus the repeated one make 21; the conflicting range at the same second is
    // dropped, although the time step between them is zero.
    EXPECT_EQ(li.crd_points.size(), 21u);
    for (const auto& c : li.crd_points)
        EXPECT_NE(c.range, 1300);
    EXPECT_EQ(li.tu_points.size(), 21u);
    // The conflicting temperature is the one rejected, and its value 12 is kept in the rejection
    // record.
    ASSERT_EQ(li.rejected_t.size(), 1u);
    EXPECT_EQ(li.rejected_t[0].value, 12);
}
