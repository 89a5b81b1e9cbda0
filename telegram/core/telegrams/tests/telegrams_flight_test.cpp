// The ground-layer, layer-wind and PILOT telegrams and the TAE-16 table of a synthetic flight:
// the flight generator writes a launch through a known atmosphere with a steady wind, the
// launch pass processes it, and each text is read back and compared with the flight's truth
// within the resolution of its code.
#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "telegrams/telegramm_ground.h"
#include "telegrams/telegramm_layers.h"
#include "telegrams/telegramm_pilot.h"
#include "telegrams/telegramm_tae16.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>

namespace {

// The steady wind of the flight: 10.2 m/s from 272 degrees, at every height.
constexpr double wind_speed = 10.2;
constexpr double wind_from = 272;

struct truth_row {
    double height, pressure, temperature, humidity;
};

class TelegramsOfAFlight : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        QFile table(folder->filePath("profile.txt"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(QString::asprintf("0 15 70 %.1f %.0f\n20000 -60 10 %.1f %.0f\n", wind_speed,
                                      wind_from, wind_speed, wind_from)
                        .toLatin1());
        table.close();
        QProcess p;
        p.start(qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen",
                {"--folder", folder->path(), "--name", "launch", "--profile", table.fileName(),
                 "--burst-height", "13000"});
        ASSERT_TRUE(p.waitForFinished(-1) && p.exitCode() == 0)
            << p.readAllStandardError().toStdString();
        read_truth(folder->filePath("launch.truth.txt"));
        launch = new launch_info;
        ASSERT_TRUE(
            run_launch_pass(*launch, folder->filePath("launch.info"), launch_pass_options{}));
    }

    static void TearDownTestSuite()
    {
        launch->clear();
        delete launch;
        delete folder;
    }

    static void read_truth(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QStringList v = in.readLine().split(' ', Qt::SkipEmptyParts);
            if (v.size() < 6 || v[0].startsWith('#'))
                continue;
            if (!truth.empty() && v[1].toDouble() <= truth.back().height)
                break; // the descent after the burst
            truth.push_back({v[1].toDouble(), v[3].toDouble(), v[4].toDouble(), v[5].toDouble()});
        }
    }

    // The truth at a height (m above sea level), linear between the samples.
    static truth_row truth_at(double h)
    {
        for (size_t i = 1; i < truth.size(); ++i) {
            if (truth[i].height >= h) {
                const truth_row& a = truth[i - 1];
                const truth_row& b = truth[i];
                const double f = (h - a.height) / (b.height - a.height);
                return {h, a.pressure + f * (b.pressure - a.pressure),
                        a.temperature + f * (b.temperature - a.temperature),
                        a.humidity + f * (b.humidity - a.humidity)};
            }
        }
        return truth.back();
    }

    static QTemporaryDir* folder;
    static launch_info* launch;
    static std::vector<truth_row> truth;
};

QTemporaryDir* TelegramsOfAFlight::folder = nullptr;
launch_info* TelegramsOfAFlight::launch = nullptr;
std::vector<truth_row> TelegramsOfAFlight::truth;

TEST_F(TelegramsOfAFlight, GroundLayerRowsMatchTheAtmosphere)
{
    telegramm_ground ground(launch);
    ground.encode();
    ASSERT_TRUE(ground.save());
    const QStringList lines = ground.text.split("\r\n");
    ASSERT_EQ(lines[0],
              QString::fromUtf8("ПРИЗЕМНЫЙ СЛОЙ 27612 24001 ")); // 23:30 on the 23rd: 00 h
    const int heights[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 400};
    for (int i = 0; i < 12; ++i) {
        const QStringList f = QString(lines[i + 1]).remove('=').split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(f.size(), 7) << lines[i + 1].toStdString();
        EXPECT_EQ(f[0].toInt(), heights[i]);
        const truth_row t = truth_at(launch->station_height + 10.0 * heights[i]);
        // The profile's own pressures run up to 0.15 % above the generator's at 2 to 4 km.
        EXPECT_NEAR(f[1].toDouble(), t.pressure, 0.1 + 0.0015 * t.pressure)
            << lines[i + 1].toStdString();
        EXPECT_NEAR(f[2].toInt(), wind_speed, 1.0) << lines[i + 1].toStdString();
        EXPECT_NEAR(f[3].toInt(), wind_from, 2.0) << lines[i + 1].toStdString();
        EXPECT_NEAR(f[4].toDouble(), t.temperature, 0.2) << lines[i + 1].toStdString();
        EXPECT_NEAR(f[5].toInt(), t.humidity, 2.0) << lines[i + 1].toStdString();
        EXPECT_EQ(ground.table_rows[i].size(), 37);
    }
    EXPECT_EQ(ground.ground_winds.size(), 12u);
}

TEST_F(TelegramsOfAFlight, LayerWindsAreTheSteadyWind)
{
    telegramm_layers layers(launch);
    layers.encode();
    ASSERT_TRUE(layers.save());
    // Layers 1 to 4 (the flight bursts at 13 km); 10.2 m/s is 36.7 km/h, 272 degrees is 27 tens.
    EXPECT_EQ(layers.sloy1_text(),
              QString::fromUtf8("СЛОЙ  27612 24000 12710 22710 32710 42710=\r\n"));
    EXPECT_EQ(layers.sloy2_text(),
              QString::fromUtf8("СЛОЙ  27612 24000 12736 22736 32736 42736=\r\n"));
}

TEST_F(TelegramsOfAFlight, PilotCarriesTheSteadyWindEverywhere)
{
    telegramm_ground ground(launch);
    ground.encode();
    telegramm_pilot pilot(launch);
    pilot.hours_shift = 0;
    pilot.ground_winds = ground.ground_winds;
    pilot.encode();
    ASSERT_TRUE(pilot.save());
    const QStringList groups =
        QString(pilot.text).remove('=').split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    ASSERT_GE(groups.size(), 8);
    // The last wind lies a little below the 13 km burst: figure 4; surface wind 272 degrees (sector
    // 7), 10 m/s (class 2).
    EXPECT_EQ(groups.mid(0, 7),
              QStringList({"27612", "77000", "24004", "00872", "32710", "62710", "92710"}));
    int n = 0;
    for (const QString& g : groups.mid(7))
        EXPECT_EQ(g, QString::number(n++ % 10) + "2710");
    int expected = 0;
    for (const auto& l : launch->levels)
        if (l.std_height && l.height >= 1000 && l.wind_speed > 0 &&
            std::fabs(l.height - 2500) >= 0.001f)
            ++expected;
    EXPECT_EQ(n, expected);
    EXPECT_GT(n, 0);
}

TEST_F(TelegramsOfAFlight, Tae16ListsTheSurfacesAndTheGroundLayer)
{
    telegramm_ground ground(launch);
    ground.encode();
    telegramm_tae16 table(launch);
    table.ground_rows = ground.table_rows;
    table.encode();
    ASSERT_TRUE(table.save());
    const QStringList lines = table.text.split("\r\n");
    const int title = lines.indexOf(QRegularExpression(QString::fromUtf8("^   Приземный слой.*")));
    ASSERT_GT(title, 14);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(lines[title + 1 + i].left(37), ground.table_rows[i]);
    // Standard surfaces: height of each printed isobar against the true height of its pressure.
    int surfaces = 0;
    for (int i = 14; i < title; ++i) {
        const QStringList f = lines[i].left(37).split(' ', Qt::SkipEmptyParts);
        if (f.size() < 2)
            continue;
        const double h = f[0].toDouble(), p = f[1].toDouble();
        const truth_row t = truth_at(h);
        EXPECT_NEAR(t.pressure, p, 0.01 * p) << lines[i].toStdString();
        ++surfaces;
    }
    EXPECT_GE(surfaces, 5); // 1000 (below the ground, extrapolated) up to 200 hPa
    EXPECT_TRUE(QFile::exists(folder->filePath("launch.TAE16")));
}

} // namespace
