// A ground that lies exactly on a standard surface, through the three reader paths of the .info
// family: synthetic flights whose ground pressure is 1000, 925, 850 or 700 hPa, processed by the
// telegram generator's headless pass, read through the profile file (system 5), through the
// ТАЭ-3 table in the generator's layout (system 6) and through the same table in the radar
// software's layout (system 7), encoded, and decoded by bufr_dump. WMO reports a standard surface
// at the ground with the surface's values: one level, carrying both marks.

#include "MiscLib.h"
#include "message/BUFREncoder.h"
#include "readers/UAQevraMessage.h"
#include "support/bufr_dump.h"
#include "support/qevra_chain.h"
#include "support/station_config.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace {

struct GroundCase {
    double pressure;   // hPa, the ground's and a standard surface's
    int stationHeight; // m, about where the profile has that pressure
};

const GroundCase Grounds[] = {{1000, 111}, {925, 762}, {850, 1457}, {700, 3012}};

QString Number(double value, int decimals)
{
    return IsMissing(value) ? QString() : QString::number(value, 'f', decimals);
}

// A row of the radar software's ТАЭ-3 layout: marks, height (km), pressure, temperature, then
// humidity, wind and dew-point depression, a humidity of 100 one column wider.
QString RadarRow(const tMsgLevel& l, bool empty)
{
    QString marks;
    if (l.flags & LevelFlags::Tropopause)
        marks = QString::fromUtf8("ТР");
    else if (l.flags & LevelFlags::SignificantTempHum)
        marks = "T";
    else if (l.flags & LevelFlags::SignificantHum)
        marks = "U";
    QString row = QString("%1%2%3")
                      .arg(marks, -3)
                      .arg(Number(l.height / 1000, 3), 6)
                      .arg(Number(l.pressure, 1), 7);
    if (empty || IsMissing(l.temperature))
        return row;
    const int u = IsMissing(l.humidity) ? -1 : int(std::lround(l.humidity));
    const QString hum = u < 0      ? QString(3, ' ')
                        : u >= 100 ? QString(" 100")
                                   : QString("%1").arg(u, 3);
    return row +
           QString("%1%2%3%4%5")
               .arg(Number(l.temperature, 1), 6)
               .arg(hum)
               .arg(IsMissing(l.windDir) ? QString() : QString::number(std::lround(l.windDir)), 4)
               .arg(Number(l.windSpeed, 1), 5)
               .arg(IsMissing(l.dewPoint) ? QString() : Number(l.temperature - l.dewPoint, 1), 5);
}

void WriteLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(ToCp1251(lines.join("\r\n") + "\r\n"));
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The release of `from` as the radar software of systems 0 and 7 leaves it, in `to`: the
// generator's ТАЭ-3 table in the radar layout (the ground on a standard surface as an empty
// row at the ground's pressure before the ground's own row), the special points with the
// ground's wind, and the ground-layer and source-data tables under their names.
void WriteRadarRelease(const QevraChainRelease& from, const QString& to)
{
    for (const QString& name : QDir(from.folder).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(from.folder).filePath(name), QDir(to).filePath(name)));
    TUAQevraMessage first;
    ASSERT_TRUE(first.LoadStationSettings(to, 6));
    uint8_t sonde = 0;
    first.releaseFile = QDir(to).filePath(QFileInfo(from.info).fileName());
    ASSERT_TRUE(first.OpenRelease(first.releaseFile, sonde));
    const QString table = first.CompanionFile(".tae03");
    ASSERT_TRUE(
        first.ReadTae3Table(table, FromCp1251(ReadAll(table)).split(QRegularExpression("\r?\n"))));
    QFile::remove(table);

    QStringList rows = {
        QString::fromUtf8("ТАЭ-3"), QString::fromUtf8("СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ: 27612"),
        QString::fromUtf8("КОД ОБЛАЧНОСТИ: 31500"), "  H      P     T  U   D    V   TD"};
    const tMsgLevel* ground = nullptr;
    for (int i = 0; i < first.levelCount; ++i) {
        const tMsgLevel& l = first.levels[i];
        if (l.flags & LevelFlags::Surface) {
            ground = &l;
            rows << RadarRow(l, true);
        }
        rows << RadarRow(l, false);
    }
    ASSERT_TRUE(ground);
    const QString base = QFileInfo(first.releaseFile).completeBaseName();
    WriteLines(QDir(to).filePath(base + ".tae3"), rows);
    const QString h = QString::number(std::lround(ground->height));
    WriteLines(QDir(to).filePath(base + ".SPoints"), {"1", h + " " + Number(ground->windDir, 0),
                                                      "1", h + " " + Number(ground->windSpeed, 1)});
    ASSERT_TRUE(QFile::rename(first.CompanionFile(".ground"), QDir(to).filePath(base + ".GLAYER")));
    ASSERT_TRUE(QFile::rename(first.CompanionFile(".raw"), QDir(to).filePath(base + ".RAWDATA")));
}

class GroundOnStandardSurface : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    static void SetUpTestSuite()
    {
        for (const GroundCase& g : Grounds) {
            flightgen::FlightOptions o;
            o.nebulosity_code = "31500";
            o.sonde_type = 90;
            o.station_height = g.stationHeight;
            o.ground_pressure = g.pressure;
            o.burst_height = 9000; // above 700 hPa, and quick
            auto dir = std::make_unique<QTemporaryDir>();
            releases.push_back(
                MakeQevraChainRelease(dir->path(), flightgen::FlightProfile::standard(), o, 5));
            folders.push_back(std::move(dir));
        }
    }
    static void TearDownTestSuite()
    {
        releases.clear();
        folders.clear();
    }
    // The folder of the release to read for a system: the radar layout's copy for system 7.
    QString FolderFor(const QevraChainRelease& r, int system)
    {
        if (system != 7)
            return r.folder;
        WriteRadarRelease(r, radar.path());
        return radar.path();
    }
    QTemporaryDir radar;
    static std::vector<QevraChainRelease> releases;
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

std::vector<QevraChainRelease> GroundOnStandardSurface::releases;
std::vector<std::unique_ptr<QTemporaryDir>> GroundOnStandardSurface::folders;

TEST_P(GroundOnStandardSurface, IsOneLevelWithBothMarksAndTheSurfaceValues)
{
    const auto [ground, system] = GetParam();
    const QevraChainRelease& r = releases[ground];
    const double p = Grounds[ground].pressure;
    SCOPED_TRACE(std::to_string(p) + " hPa, system " + std::to_string(system));
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    const QString folder = FolderFor(r, system);
    ASSERT_FALSE(HasFatalFailure());
    TUAQevraMessage m;
    ASSERT_TRUE(m.LoadStationSettings(folder, system));
    ASSERT_TRUE(m.LoadCodeTables(QDir(folder).filePath("BUFRCODES.CNF")));
    uint8_t sonde = 0;
    ASSERT_TRUE(m.OpenRelease(QDir(folder).filePath(QFileInfo(r.info).fileName()), sonde));
    ASSERT_TRUE(m.SetSondeCodes(0) && m.SetBalloon(0) && m.SetGas(0) && m.SetTermination(0));
    m.SetABMessage(false);
    ASSERT_TRUE(m.LoadData());

    // The levels at the ground's pressure: the surface alone, standard too, with the flight's
    // ground temperature; the standard surfaces below the ground stay, without values.
    int atGround = 0;
    for (int i = 0; i < m.levelCount; ++i) {
        const tMsgLevel& l = m.levels[i];
        if (std::fabs(l.pressure - p) < 0.005) {
            ++atGround;
            EXPECT_EQ(l.flags & (LevelFlags::Surface | LevelFlags::StandardLevel),
                      uint32_t(LevelFlags::Surface | LevelFlags::StandardLevel));
            EXPECT_NEAR(l.temperature, r.truth.front().temperature, 0.5);
            EXPECT_FALSE(IsMissing(l.dewPoint));
        } else if (l.pressure > p) {
            EXPECT_TRUE(l.flags & LevelFlags::StandardLevel) << l.pressure;
            EXPECT_TRUE(IsMissing(l.temperature)) << l.pressure;
        }
    }
    EXPECT_EQ(atGround, 1);

    // Decoded: one level at that pressure, with the surface and standard-level bits.
    m.heading = "IUSD90 RUMS 240000";
    m.bufrFile = QDir(folder).filePath(QString("ground%1.bin").arg(system));
    ASSERT_TRUE(WriteBUFRFile(m));
    const BufrDump d = DumpBUFR(m.bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    const std::vector<QJsonValue> pressures = d.all("pressure");
    const std::vector<QJsonValue> significance = d.all("extendedVerticalSoundingSignificance");
    const std::vector<QJsonValue> temperatures = d.all("airTemperature");
    int decoded = 0;
    for (int k = 0; k < m.reportedLevelCount; ++k) {
        if (std::fabs(pressures[k].toDouble() - p * 100) > 0.5)
            continue;
        ++decoded;
        EXPECT_EQ(significance[k].toInt() & 0x30000, 0x30000);
        EXPECT_NEAR(temperatures[k].toDouble() - 273.15, r.truth.front().temperature, 0.5);
    }
    EXPECT_EQ(decoded, 1);
}

INSTANTIATE_TEST_SUITE_P(Grounds, GroundOnStandardSurface,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Values(5, 6, 7)));

} // namespace
