#include "flight_generator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

using namespace flightgen;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Whitespace-separated tokens, as the launch loader reads every launch file.
QStringList tokens(const QString& path)
{
    return QString::fromLatin1(contents(path)).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// Every line ends in CR LF, the last one included, and no LF stands alone.
void expect_crlf_lines(const QString& path)
{
    const QByteArray text = contents(path);
    ASSERT_TRUE(text.endsWith("\r\n")) << path.toStdString();
    EXPECT_EQ(text.count('\n'), text.count("\r\n")) << path.toStdString();
}

std::vector<std::vector<double>> records(const QString& path, int width)
{
    const QStringList t = tokens(path);
    EXPECT_EQ(t.size() % width, 0);
    std::vector<std::vector<double>> rows;
    for (int i = 0; i + width <= t.size(); i += width) {
        std::vector<double> row;
        for (int j = 0; j < width; ++j) {
            bool ok = false;
            row.push_back(t[i + j].toDouble(&ok));
            EXPECT_TRUE(ok) << t[i + j].toStdString();
        }
        rows.push_back(row);
    }
    return rows;
}

class LaunchFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        options.burst_height = 12000;
        options.coordinate_interval = 2;
        base = dir.filePath(archive_base_name(options));
        truth = write_launch(dir.path(), archive_base_name(options), FlightProfile::standard(), options);
    }
    QTemporaryDir dir;
    FlightOptions options;
    QString base;
    std::vector<TruthRow> truth;
};

} // namespace

TEST_F(LaunchFiles, NamedAsTheArchiveNamesLaunches)
{
    EXPECT_EQ(archive_base_name(options), "20261123-2330");
    EXPECT_EQ(archive_base_name(options, ArchiveNaming::dotted), "23.11.2026-23.30");
    FlightOptions morning;
    morning.year = 2024, morning.month = 3, morning.day = 5, morning.hour = 9, morning.minute = 5;
    EXPECT_EQ(archive_base_name(morning), "20240305-0905");
    EXPECT_EQ(archive_base_name(morning, ArchiveNaming::dotted), "5.3.2024-9.5");
    for (const char* ext : {".info", ".crd", ".tu", ".truth.txt"})
        EXPECT_TRUE(QFile::exists(base + ext)) << ext;
}

TEST_F(LaunchFiles, InfoParsesAsKeyValuePairs)
{
    expect_crlf_lines(base + ".info");
    const QStringList t = tokens(base + ".info");
    ASSERT_EQ(t.size() % 2, 0);
    QMap<QString, QString> info;
    for (int i = 0; i < t.size(); i += 2)
        info[t[i]] = t[i + 1];
    const QMap<QString, QString> expected = {
        {"StationSynopticIndex:", "27612"}, {"StationLongitude:", "37.570"},
        {"StationLattitude:", "55.750"},    {"StationHeightAboveSeaLevel:", "147"},
        {"OnGroundPressure:", "995.7"},     {"OnGroundWindDirection:", "231"},
        {"OnGroundWindVelocity:", "5"},     {"OnGroundHumidityError:", "0.0"},
        {"OnGroundTemperatureError:", "0.00"}, {"SondeTDeltaAtSetup:", "0.00"},
        {"SondeUDeltaAtSetup:", "0.0"},     {"SondeTDeltaAtLaunch:", "0.00"},
        {"SondeUDeltaAtLaunch:", "0.0"},    {"StartYear:", "2026"},
        {"StartMonth:", "11"},              {"StartDay:", "23"},
        {"StartHour:", "23"},               {"StartMinute:", "30"},
        {"termcode:", "1"},                 {"NebulosityCode:", "/////"},
        {"RadioZondType:", "-1"},           {"ZondL616Type:", "/////"},
    };
    EXPECT_EQ(info, expected);
    // One "Key:<TAB>value" per line.
    for (const QString& line : QString::fromLatin1(contents(base + ".info")).split("\r\n", Qt::SkipEmptyParts))
        EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]+:\\t\\S+$").match(line).hasMatch()) << line.toStdString();
}

TEST_F(LaunchFiles, SamplesMatchTheTruth)
{
    expect_crlf_lines(base + ".crd");
    expect_crlf_lines(base + ".tu");
    const auto crd = records(base + ".crd", 4);
    const auto tu = records(base + ".tu", 3);
    ASSERT_EQ(tu.size(), truth.size());
    ASSERT_EQ(crd.size(), (truth.size() + 1) / 2);
    EXPECT_EQ(tu.front()[0], 0.0);
    EXPECT_EQ(crd.front()[0], 0.0);
    EXPECT_EQ(crd.front()[1], 0.0);
    for (size_t i = 0; i < tu.size(); ++i) {
        EXPECT_NEAR(tu[i][0], truth[i].time, 0.005);
        EXPECT_NEAR(tu[i][1], truth[i].temperature, 0.005);
        EXPECT_NEAR(tu[i][2], truth[i].humidity, 0.005);
    }
    for (size_t i = 1; i < crd.size(); ++i) {
        const TruthRow& row = truth[2 * i];
        ASSERT_NEAR(crd[i][0], row.time, 0.005);
        // The station's height formula gives back the true height from what the file holds.
        EXPECT_NEAR(radar_height(crd[i][1], crd[i][3], 147), row.height, 0.1) << row.time;
        EXPECT_NEAR(crd[i][2], row.azimuth, 5e-7);
    }
}

TEST_F(LaunchFiles, TruthTableReadsBack)
{
    const std::vector<TruthRow> back = read_truth_table(base + ".truth.txt");
    ASSERT_EQ(back.size(), truth.size());
    for (size_t i = 0; i < back.size(); i += 97) {
        EXPECT_NEAR(back[i].time, truth[i].time, 1e-3);
        EXPECT_NEAR(back[i].height, truth[i].height, 1e-3);
        EXPECT_NEAR(back[i].pressure, truth[i].pressure, 1e-5);
        EXPECT_NEAR(back[i].wind_direction, truth[i].wind_direction, 1e-4);
        EXPECT_NEAR(back[i].elevation, truth[i].elevation, 1e-9);
    }
}

TEST(Flight, RisesAndDriftsWithTheWind)
{
    // A west wind of 10 m/s carries the sonde east at 10 m/s while it rises at 5 m/s.
    FlightOptions o;
    o.burst_height = 3147;
    o.coordinate_interval = 10;
    const Flight f = simulate_flight(FlightProfile::from_table({{0, 10, 50, 10, 270}}), o);
    ASSERT_EQ(f.burst_time, 600);
    ASSERT_EQ(f.truth.back().time, 600);
    for (const TruthRow& row : f.truth) {
        EXPECT_NEAR(row.height, 147 + 5 * row.time, 1e-6);
        EXPECT_NEAR(row.east, 10 * row.time, 1e-6);
        EXPECT_NEAR(row.north, 0, 1e-6);
    }
    EXPECT_NEAR(f.coordinates.back().azimuth, M_PI / 2, 1e-9);
    // At the release the radar looks along the way the sonde leaves: east, atan(5/10) up.
    EXPECT_NEAR(f.coordinates.front().azimuth, M_PI / 2, 1e-9);
    EXPECT_NEAR(f.coordinates.front().elevation, std::atan2(5.0, 10.0), 1e-9);
}

TEST(Flight, FallsAfterTheBurstFasterInThinAirAndLands)
{
    FlightOptions o;
    o.burst_height = 20000;
    o.duration = 9000;
    const Flight f = simulate_flight(FlightProfile::standard(), o);
    auto row_at = [&](double t) {
        return *std::find_if(f.truth.begin(), f.truth.end(),
                             [t](const TruthRow& r) { return r.time >= t - 1e-9; });
    };
    EXPECT_NEAR(f.burst_time, (20000 - 147) / 5.0, 1e-9);
    EXPECT_NEAR(row_at(std::floor(f.burst_time)).height, 20000, 5);
    const double high_speed = row_at(f.burst_time + 10).height - row_at(f.burst_time + 11).height;
    const TruthRow& last = f.truth.back();
    const double low_speed = row_at(last.time - 11).height - row_at(last.time - 10).height;
    // Air density at 20 km is about a tenth of that at the ground: the fall is ~3x faster.
    EXPECT_GT(high_speed, 12);
    EXPECT_NEAR(low_speed, 5, 0.2);
    // The samples stop at the landing, before the end of the duration.
    EXPECT_LT(last.time, 9000);
    EXPECT_LT(last.height - 147, 10);
    EXPECT_EQ(f.telemetry.back().time, last.time);
}
