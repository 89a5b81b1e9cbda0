// One generated flight through the launch pass and the table encoders. Every row of the profile
// file and the source-data table, read back by its column positions, gives the values of its
// level to the printed precision, and its temperature and humidity are the flight's own; the
// standard surfaces of the TAE-3 table lie at the flight's heights and temperatures. The flight
// reaches the columns' edges: humidity 100 % near the ground, a jet of 110 m/s, temperatures far
// below zero and times beyond 10000 s.
#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "settings/equation_set.h"
#include "settings/settings.h"
#include "support/flight_truth.h"
#include "telegrams/telegramm_prof.h"
#include "telegrams/telegramm_raw.h"
#include "telegrams/telegramm_tae3.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <map>

namespace {

double ramp(double h, double h0, double a, double h1, double b)
{
    return h <= h0 ? a : h >= h1 ? b : a + (b - a) * (h - h0) / (h1 - h0);
}

// The atmosphere of the flight, by geopotential height (m above sea level).
void write_profile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QTextStream out(&f);
    for (int h = 0; h <= 32000; h += 100) {
        const double t =
            h <= 11000 ? 15 - 0.0065 * h : (h <= 20000 ? -56.5 : -56.5 + 0.001 * (h - 20000));
        const double u = ramp(h, 1500, 100, 16000, 10);
        const double v = h <= 11500 ? ramp(h, 8000, 3, 9000, 110) : ramp(h, 13000, 110, 14000, 3);
        out << h << ' ' << t << ' ' << u << ' ' << v << ' ' << ramp(h, 0, 250, 12000, 280) << '\n';
    }
}

using truth_row = flight_truth_row;

// The truth rows keyed by whole seconds.
std::map<long, truth_row> read_truth(const QString& path)
{
    std::map<long, truth_row> rows;
    for (truth_row& row : read_flight_truth(path))
        rows[std::lround(row["time"])] = row;
    return rows;
}

// Characters first..last (1-based) of a row, as a number; NaN when they hold slashes or
// anything else than one number.
double column(const QString& row, int first, int last)
{
    bool ok = false;
    const double v = row.mid(first - 1, last - first + 1).trimmed().toDouble(&ok);
    return ok ? v : NAN;
}

// The flight is generated and processed once for all the tables.
// The width of a row's leading time field: up to the end of its first number.
int time_width(const QString& row)
{
    return std::max(4, static_cast<int>(row.indexOf(' ', row.indexOf(QRegExp("\\S")))));
}

class FlightTables : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        QDir::setCurrent(dir->path());
        write_profile(dir->filePath("profile.txt"));
        QProcess p;
        p.start(qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen",
                {"--folder", dir->path(), "--name", "launch", "--profile",
                 dir->filePath("profile.txt"), "--ascent-rate", "2.8", "--burst-height", "29000",
                 "--start", "2026-11-23T23:30"});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            return;
        truth = read_truth(dir->filePath("launch.truth.txt"));
        settings::instance()->m_gpm = true;
        // The station's default limit of 100 m/s on the balloon's horizontal speed would drop
        // the radar points inside the jet.
        EquationSet::instance()->vhErrorEquation = "150";
        EquationSet::instance()->setVhErrorEquation();
        launch = new launch_info;
        launch_pass_options options;
        processed = run_launch_pass(*launch, dir->filePath("launch.*"), options);
    }

    static void TearDownTestSuite()
    {
        if (launch)
            launch->clear();
        delete launch;
        delete dir;
    }

    void SetUp() override
    {
        ASSERT_FALSE(truth.empty()) << "the flight generator did not run";
        ASSERT_TRUE(processed);
    }

    static QTemporaryDir* dir;
    static std::map<long, truth_row> truth;
    static launch_info* launch;
    static bool processed;
};

QTemporaryDir* FlightTables::dir = nullptr;
std::map<long, truth_row> FlightTables::truth;
launch_info* FlightTables::launch = nullptr;
bool FlightTables::processed = false;

TEST_F(FlightTables, ProfileFileColumnsCarryTheFlight)
{
    telegramm_prof prof(launch);
    prof.encode();
    const QStringList lines = prof.text.split("\r\n");
    int row_index = 10 + static_cast<int>(lines.indexOf(QRegExp("   0 ////// .*")) == 10);
    int compared = 0, long_times = 0, fast_winds = 0, saturated = 0;
    for (const auto& lp : launch->levels) {
        const profile_level& l = lp;
        if (l.no_meteo && !l.std_isobar && !l.std_height)
            continue;
        ASSERT_LT(row_index, lines.size());
        const QString& row = lines[row_index++];
        // A wider value pushes the rest of its row to the right: the time, a wind speed of
        // 100 m/s or more and a humidity of 100 % each take one more character.
        const int s = time_width(row) - 4;
        const int v = column(row, 47 + s, 52 + s) >= 100 ? 1 : 0;
        const int u = row.size() > 62 + s + v && row.at(62 + s + v) == '0' ? 1 : 0;
        ASSERT_EQ(column(row, 1, 4 + s), std::lround(l.time)) << row.toStdString();
        if (l.no_meteo)
            continue;
        const double deg = 180 / M_PI;
        if (static_cast<int>(l.range) != 0) {
            EXPECT_NEAR(column(row, 5 + s, 11 + s), l.range, 0.5) << row.toStdString();
            EXPECT_NEAR(column(row, 26 + s, 32 + s), l.elevation * deg, 0.0051)
                << row.toStdString();
            EXPECT_NEAR(column(row, 33 + s, 39 + s), l.azimuth * deg, 0.0051) << row.toStdString();
        }
        EXPECT_NEAR(column(row, 12 + s, 17 + s), l.height, 0.51) << row.toStdString();
        EXPECT_NEAR(column(row, 18 + s, 25 + s), l.pressure, 0.0051) << row.toStdString();
        if (l.wind_speed >= 0 && l.wind_direction >= 0) {
            EXPECT_NEAR(column(row, 40 + s, 46 + s), l.wind_direction, 0.0051) << row.toStdString();
            EXPECT_NEAR(column(row, 47 + s, 52 + s + v), l.wind_speed, 0.0051) << row.toStdString();
        }
        EXPECT_NEAR(column(row, 63 + s + v + u, 67 + s + v + u), l.dew_point_depression, 0.051)
            << row.toStdString();
        // Temperature and humidity of the telemetry samples against the flight itself.
        const auto it = truth.find(std::lround(l.time));
        if (l.has_meteo && it != truth.end() && l.time == std::round(l.time)) {
            EXPECT_NEAR(column(row, 53 + s + v, 59 + s + v), it->second.at("temperature"), 0.016)
                << row.toStdString();
            EXPECT_NEAR(column(row, 60 + s + v + u, 62 + s + v + u), it->second.at("humidity"),
                        0.51)
                << row.toStdString();
            ++compared;
        }
        long_times += s > 0;
        fast_winds += v;
        saturated += u;
    }
    EXPECT_GT(compared, 9000);
    EXPECT_GT(long_times, 100);
    EXPECT_GT(fast_winds, 10);
    EXPECT_GT(saturated, 100);
}

TEST_F(FlightTables, SourceDataColumnsCarryTheFlight)
{
    telegramm_raw raw(launch);
    raw.encode();
    const QStringList lines = raw.text.split(QRegExp("\r?\n"));
    std::map<long, const profile_level*> by_time;
    for (const auto& l : launch->levels)
        if (!l.std_isobar && l.time > 0)
            by_time.emplace(std::lround(l.time), &l);
    int compared = 0;
    for (int i = 9; i < lines.size(); ++i) {
        const QString& row = lines[i];
        if (row.isEmpty())
            continue;
        const int s = time_width(row) - 4;
        const auto it = by_time.find(std::lround(column(row, 1, 4 + s)));
        ASSERT_NE(it, by_time.end()) << row.toStdString();
        const profile_level& l = *it->second;
        EXPECT_NEAR(column(row, 5 + s, 10 + s), l.height, 0.51) << row.toStdString();
        if (l.no_meteo || static_cast<int>(l.range) == 0)
            continue;
        const double deg = 180 / M_PI;
        EXPECT_NEAR(column(row, 11 + s, 17 + s), l.range, 0.5) << row.toStdString();
        EXPECT_NEAR(column(row, 18 + s, 24 + s), l.elevation * deg, 0.0051) << row.toStdString();
        EXPECT_NEAR(column(row, 25 + s, 31 + s), l.azimuth * deg, 0.0051) << row.toStdString();
        const auto t = truth.find(std::lround(l.time));
        if (l.has_meteo && t != truth.end() && l.time == std::round(l.time)) {
            EXPECT_NEAR(column(row, 32 + s, 37 + s), t->second.at("temperature"), 0.06)
                << row.toStdString();
            EXPECT_NEAR(row.mid(37 + s).trimmed().toDouble(), t->second.at("humidity"), 0.51)
                << row.toStdString();
            ++compared;
        }
    }
    EXPECT_GT(compared, 9000);
}

TEST_F(FlightTables, Tae3StandardSurfacesCarryTheFlight)
{
    telegramm_tae3 tae3(launch);
    tae3.encode();
    // The truth at a pressure, interpolated linearly in the logarithm of pressure.
    auto at_pressure = [](double p, const char* name) {
        const truth_row* below = nullptr;
        for (const auto& [t, r] : truth) {
            if (t > 0 && r.at("pressure") <= p && below) {
                const double w = std::log(below->at("pressure") / p) /
                                 std::log(below->at("pressure") / r.at("pressure"));
                return below->at(name) + w * (r.at(name) - below->at(name));
            }
            below = &r;
        }
        return double(NAN);
    };
    int surfaces = 0;
    for (const QString& row : tae3.text.split("\r\n")) {
        if (!row.startsWith("ИП") || row.size() < 50)
            continue;
        const double p = column(row, 14, 21);
        // The station's pressure formula and the flight's atmosphere differ by up to 0.15 % in
        // the saturated layer, some ten metres in the height of a surface.
        EXPECT_NEAR(column(row, 6, 13) * 1000, at_pressure(p, "geopotential"),
                    15 + 0.003 * at_pressure(p, "geopotential"))
            << row.toStdString();
        EXPECT_NEAR(column(row, 22, 28), at_pressure(p, "temperature"), 0.15) << row.toStdString();
        EXPECT_NEAR(column(row, 29, 32), at_pressure(p, "humidity"), 1.0) << row.toStdString();
        ++surfaces;
    }
    EXPECT_GE(surfaces, 14);
}

} // namespace
