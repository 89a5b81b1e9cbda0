// A ground that lies exactly on a standard surface, through both reader paths of the .info
// family: synthetic flights whose ground pressure is 1000, 925, 850 or 700 hPa, processed by the
// telegram generator's headless pass, read through the profile file (system 5) and through the
// ТАЭ-3 table (system 6), encoded, and decoded by bufr_dump. WMO reports a standard surface at the
// ground with the surface's values: one level, carrying both marks.

#include "message/BUFREncoder.h"
#include "readers/UAQevraMessage.h"
#include "support/bufr_dump.h"
#include "support/qevra_chain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace {

struct GroundCase {
    double pressure;   // hPa, the ground's and a standard surface's
    int stationHeight; // m, about where the profile has that pressure
};

const GroundCase Grounds[] = {{1000, 111}, {925, 762}, {850, 1457}, {700, 3012}};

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

    TUAQevraMessage m;
    ASSERT_TRUE(m.LoadStationSettings(r.folder, system));
    ASSERT_TRUE(m.LoadCodeTables(QDir(r.folder).filePath("BUFRCODES.CNF")));
    uint8_t sonde = 0;
    ASSERT_TRUE(m.OpenRelease(r.info, sonde));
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
    m.bufrFile = QDir(r.folder).filePath(QString("ground%1.bin").arg(system));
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
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Values(5, 6)));

} // namespace
