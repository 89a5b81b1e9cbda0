// The chain of a real release: a synthetic flight from the flight generator, the telegram
// generator's headless pass writing the release's files, the .info-family reader filling the
// message (through the profile file for system 5 and through the ТАЭ-3 table for system 6), the
// BUFR encoder, and bufr_dump decoding the message. Every level is compared with the
// generator's profile, with the flight's truth and with the decoded message.

#include "message/BUFREncoder.h"
#include "profile/isobar_extrapolation.h"
#include "readers/UAQevraMessage.h"
#include "support/bufr_dump.h"
#include "support/qevra_chain.h"
#include "telegrams/column_format.h"
#include "telegrams/telegramm_abstract.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

struct FlightCase {
    const char* name;
    flightgen::FlightProfile profile;
    flightgen::FlightOptions options;
};

flightgen::FlightOptions Options()
{
    flightgen::FlightOptions o;
    o.nebulosity_code = "31500";
    o.sonde_type = 90;
    return o;
}

std::vector<FlightCase> Flights()
{
    std::vector<FlightCase> flights;
    flights.push_back({"standard", flightgen::FlightProfile::standard(), Options()});
    // A winter inland sounding: -32 °C at the ground, very dry aloft, a sharp jet at 9 km.
    flightgen::FlightOptions cold = Options();
    cold.month = 1, cold.day = 15, cold.hour = 11, cold.minute = 29;
    cold.burst_height = 20000;
    flights.push_back({"cold and dry",
                       flightgen::FlightProfile::from_table({{0, -32, 70, 2, 20},
                                                             {1500, -22, 40, 8, 300},
                                                             {8000, -55, 10, 15, 285},
                                                             {9000, -62, 8, 45, 280},
                                                             {10000, -62, 6, 15, 270},
                                                             {20000, -55, 5, 12, 260}}),
                       cold});
    flightgen::FlightOptions low = Options();
    low.burst_height = 8000; // about 360 hPa
    flights.push_back({"burst below 300 hPa", flightgen::FlightProfile::standard(), low});
    flightgen::FlightOptions slow = Options();
    slow.ascent_rate = 2.5;
    slow.burst_height = 27000;
    slow.telemetry_interval = slow.coordinate_interval = 2;
    flights.push_back({"past 10000 s", flightgen::FlightProfile::standard(), slow});
    return flights;
}

// Records the reader's questions and answers each with its default button; unattended, as a
// batch run reads, where a read error fails the load.
class QuestionRecorder : public TReleaseQuestions {
public:
    int Ask(const QString&, const QString& text, const QStringList&, int defaultButton,
            int) override
    {
        asked << text;
        return defaultButton;
    }
    void Message(const QString& text) override { asked << text; }
    bool Unattended() const override { return unattended; }
    QStringList asked;
    bool unattended = true;
};

// The wind as the readers keep it: north is 360, calm has direction 0.
double Direction(double d)
{
    return d < 0.5 ? 360 : d;
}

// BUFR significance bits (0 08 042) of the flags the readers set.
int SignificanceBits(uint32_t flags)
{
    int bits = 0;
    if (flags & LevelFlags::Surface)
        bits |= 0x20000;
    if (flags & LevelFlags::StandardLevel)
        bits |= 0x10000;
    if (flags & LevelFlags::Tropopause)
        bits |= 0x8000;
    if (flags & LevelFlags::MaxWind)
        bits |= 0x4800; // a maximum wind is a significant wind too
    if (flags & LevelFlags::SignificantTempHum)
        bits |= 0x2000;
    if (flags & LevelFlags::SignificantHum)
        bits |= 0x1000;
    if (flags & (LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2))
        bits |= 0x800;
    return bits;
}

class QevraChain : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        for (FlightCase& f : Flights()) {
            auto dir = std::make_unique<QTemporaryDir>();
            releases.push_back(MakeQevraChainRelease(dir->path(), f.profile, f.options, 5));
            names.push_back(f.name);
            folders.push_back(std::move(dir));
        }
    }
    static void TearDownTestSuite()
    {
        releases.clear();
        folders.clear();
    }

    // Opens and loads the release for a system, encodes it and decodes it with bufr_dump.
    void Load(const QevraChainRelease& r, int system, TUAQevraMessage& m, BufrDump& dump)
    {
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_TRUE(m.LoadStationSettings(r.folder, system));
        ASSERT_TRUE(m.LoadCodeTables(QDir(r.folder).filePath("BUFRCODES.CNF")));
        m.SetPrompts(&questions);
        uint8_t sonde = 0;
        ASSERT_TRUE(m.OpenRelease(r.info, sonde));
        EXPECT_EQ(sonde, 90);
        ASSERT_TRUE(m.SetSondeCodes(0) && m.SetBalloon(0) && m.SetGas(0) && m.SetTermination(0));
        m.SetABMessage(false);
        ASSERT_TRUE(m.LoadData());
        EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('\n').toStdString();
        EXPECT_EQ(m.cloudGroup, QByteArray("31500"));
        m.heading = "IUSD90 RUMS 240000";
        m.bufrFile = QDir(r.folder).filePath(QString("system%1.bin").arg(system));
        ASSERT_TRUE(WriteBUFRFile(m));
        dump = DumpBUFR(m.bufrFile);
        ASSERT_TRUE(dump.ok) << dump.error.toStdString();
    }

    // Every reported level and shear record of the message against the decoded BUFR message.
    static void ExpectDecoded(const TUAMessage& m, const BufrDump& d)
    {
        ASSERT_EQ(d.at("extendedDelayedDescriptorReplicationFactor").toInt(), m.reportedLevelCount);
        // The decoded values by key, in order (looked up once: the messages hold thousands of
        // levels).
        std::map<QString, std::vector<QJsonValue>> values;
        for (const char* key : {"timePeriod", "pressure", "nonCoordinateGeopotentialHeight",
                                "airTemperature", "dewpointTemperature", "windDirection",
                                "windSpeed", "extendedVerticalSoundingSignificance"})
            values[key] = d.all(key);
        int k = 0;
        for (int i = 0; i < m.levelCount; ++i) {
            const tMsgLevel& l = m.levels[i];
            if (!LevelReportable(l))
                continue;
            const std::string at = "level " + std::to_string(i);
            const auto near = [&](const char* key, double expected, double tolerance) {
                const QJsonValue v = values[key][k];
                if (IsMissing(expected))
                    EXPECT_TRUE(v.isNull()) << key << " of " << at;
                else
                    EXPECT_NEAR(v.toDouble(), expected, tolerance) << key << " of " << at;
            };
            near("timePeriod", IsMissing(l.time) ? MissingValue : std::round(l.time), 0.5);
            near("pressure", l.pressure * 100, 5.01);
            near("nonCoordinateGeopotentialHeight", l.height, 0.51);
            near("airTemperature", IsMissing(l.temperature) ? MissingValue : l.temperature + 273.15,
                 0.006);
            near("dewpointTemperature", IsMissing(l.dewPoint) ? MissingValue : l.dewPoint + 273.15,
                 0.006);
            near("windDirection", l.windDir, 0.51);
            near("windSpeed", l.windSpeed, 0.051);
            const int bits = values["extendedVerticalSoundingSignificance"][k].toInt();
            EXPECT_EQ(bits & 0x3F800, SignificanceBits(l.flags)) << at;
            ++k;
        }
        ASSERT_EQ(d.at("delayedDescriptorReplicationFactor").toInt(), m.shearCount);
        for (int s = 0; s < m.shearCount; ++s) {
            EXPECT_NEAR(d.at("pressure", k + s).toDouble(), m.shears[s].pressure * 100, 5.01);
            EXPECT_EQ(d.at("absoluteWindShearIn1KmLayerBelow", s).toDouble(),
                      m.shears[s].shearBelow);
            EXPECT_EQ(d.at("absoluteWindShearIn1KmLayerAbove", s).toDouble(),
                      m.shears[s].shearAbove);
        }
    }

    // The shear records against the generator's maximum-wind levels (the TEMP text codes the
    // shears in whole m/s and the pressure in whole hPa in part A, tenths in part C).
    static void ExpectShears(const TUAMessage& m, const launch_info& launch, bool jetReached)
    {
        int expected = 0;
        for (const auto& lv : launch.levels) {
            if (lv.shear_below < 0 || lv.shear_above < 0 || (!lv.max_wind_vr && !lv.max_wind_m))
                continue;
            ++expected;
            bool found = false;
            for (int s = 0; s < m.shearCount && !found; ++s) {
                const tMsgShear& sh = m.shears[s];
                found = std::fabs(sh.pressure - lv.pressure) < 1 &&
                        sh.shearBelow == std::lround(lv.shear_below) &&
                        sh.shearAbove == std::lround(lv.shear_above);
                if (found) {
                    EXPECT_TRUE(m.levels[sh.levelIndex].flags & LevelFlags::MaxWind);
                    EXPECT_EQ(sh.levelIndex >= 0 ? m.levels[sh.levelIndex].pressure : 0,
                              sh.pressure);
                }
            }
            EXPECT_TRUE(found) << "maximum wind at " << lv.pressure << " hPa";
        }
        EXPECT_EQ(m.shearCount, std::min(expected, MaxMsgShears));
        EXPECT_EQ(expected > 0, jetReached) << "maximum winds with shears: " << expected;
    }

    // Every maximum wind the TEMP text gives (a 77 or 66 group, with or without its shear group)
    // marks the message's level within 1 hPa of it; ExpectDecoded then finds the mark decoded.
    static void ExpectMaxWinds(const TUAMessage& m, const QevraChainRelease& r, bool jetReached)
    {
        QFile f(QDir(r.folder).filePath(QFileInfo(r.info).completeBaseName() + ".KN04"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList groups = QString::fromLatin1(f.readAll()).simplified().split(' ');
        int found = 0;
        for (const auto& lv : r.launch->levels) {
            if (!lv.max_wind_vr && !lv.max_wind_m)
                continue;
            // Whole hPa in part A, tenths above 100 hPa in part C.
            const double coded = lv.pressure < 100 ? lv.pressure * 10 : lv.pressure;
            const bool inText = std::any_of(groups.begin(), groups.end(), [&](const QString& g) {
                return (g.startsWith("77") || g.startsWith("66")) && g.size() == 5 &&
                       std::fabs(g.mid(2).toInt() - std::fmod(coded, 1000)) <= 1;
            });
            if (!inText)
                continue;
            ++found;
            bool marked = false;
            for (int i = 0; i < m.levelCount && !marked; ++i)
                marked = (m.levels[i].flags & LevelFlags::MaxWind) &&
                         std::fabs(m.levels[i].pressure - lv.pressure) < 1;
            EXPECT_TRUE(marked) << "maximum wind at " << lv.pressure << " hPa";
        }
        EXPECT_EQ(found > 0, jetReached);
        // and no other level is marked (77999 says there is no maximum wind)
        for (int i = 0; i < m.levelCount; ++i) {
            if (!(m.levels[i].flags & LevelFlags::MaxWind))
                continue;
            const bool generators =
                std::any_of(r.launch->levels.begin(), r.launch->levels.end(), [&](const auto& lv) {
                    return (lv.max_wind_vr || lv.max_wind_m) &&
                           std::fabs(m.levels[i].pressure - lv.pressure) < 1;
                });
            EXPECT_TRUE(generators) << "maximum wind at " << m.levels[i].pressure << " hPa";
        }
    }

    // Ground-layer levels (heights from the station, every 100 m to 1 km, then 2 and 4 km)
    // against the flight's truth at the same height.
    static void ExpectGroundLayer(const TUAMessage& m,
                                  const std::vector<flightgen::TruthRow>& truth, bool fromProfile)
    {
        int found = 0;
        for (int i = 0; i < m.levelCount; ++i) {
            const tMsgLevel& l = m.levels[i];
            if (!(l.flags & LevelFlags::FixedHeight) || (!fromProfile && int(l.height) % 500 == 0))
                continue;
            ++found;
            EXPECT_EQ(int(l.height - 147) % 100, 0) << l.height;
            size_t j = 1;
            while (j + 1 < truth.size() && truth[j].geopotential < l.height)
                ++j;
            EXPECT_NEAR(l.pressure, truth[j].pressure, 0.002 * truth[j].pressure)
                << "ground level at " << l.height;
            EXPECT_NEAR(l.temperature, truth[j].temperature, 0.5) << "ground level at " << l.height;
        }
        EXPECT_GE(found, 5);
    }

    static std::vector<QevraChainRelease> releases;
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    static std::vector<const char*> names;
    QuestionRecorder questions;
};

std::vector<QevraChainRelease> QevraChain::releases;
std::vector<std::unique_ptr<QTemporaryDir>> QevraChain::folders;
std::vector<const char*> QevraChain::names;

} // namespace

// Profile path: every row of the profile file is one level of the message, in order, with the
// generator's values to the file's resolution; the ground layer fills in between.
TEST_P(QevraChain, ProfileFilePathKeepsEveryLevel)
{
    const QevraChainRelease& r = releases[GetParam()];
    SCOPED_TRACE(names[GetParam()]);
    TUAQevraMessage m;
    BufrDump d;
    Load(r, 5, m, d);
    if (HasFatalFailure())
        return;

    // The rows the generator writes: standard surfaces extrapolated below the ground, then
    // every level that has meteorological values or marks a standard surface or height.
    std::vector<const profile_level*> rows;
    std::vector<extrapolated_isobar> below = missing_standard_isobars(*r.launch);
    for (const auto& lv : r.launch->levels)
        if (!lv.no_meteo || lv.std_isobar || lv.std_height)
            rows.push_back(&lv);
    int k = 0;
    bool surface = false;
    for (int i = 0; i < m.levelCount; ++i) {
        const tMsgLevel& l = m.levels[i];
        if (l.flags & LevelFlags::FixedHeight)
            continue; // from the ground layer
        const std::string at = "level " + std::to_string(i);
        if (k < int(below.size())) {
            EXPECT_EQ(l.time, 0) << at;
            EXPECT_NEAR(l.pressure, below[k].pressure, 0.006) << at;
            EXPECT_TRUE(IsMissing(l.temperature)) << at;
            EXPECT_FALSE(l.flags & LevelFlags::Surface) << at;
            ++k;
            continue;
        }
        ASSERT_LT(k - int(below.size()), int(rows.size())) << at;
        const profile_level& lv = *rows[k - below.size()];
        ++k;
        EXPECT_EQ(l.time, column_format::whole_seconds(lv.time)) << at;
        EXPECT_NEAR(l.pressure, lv.pressure, 0.0051) << at;
        if (lv.no_meteo)
            continue;
        EXPECT_NEAR(l.height, lv.height, 0.51) << at;
        EXPECT_NEAR(l.temperature, lv.temperature, 0.0051) << at;
        EXPECT_NEAR(l.humidity, lv.humidity, 0.51) << at;
        EXPECT_NEAR(l.dewPoint, lv.temperature - lv.dew_point_depression, 0.056) << at;
        if (lv.wind_speed > 0.005f) {
            EXPECT_NEAR(l.windSpeed, lv.wind_speed, 0.0051) << at;
            EXPECT_NEAR(Direction(l.windDir), Direction(lv.wind_direction), 0.0051) << at;
        }
        EXPECT_EQ(bool(l.flags & LevelFlags::StandardLevel), bool(lv.std_isobar)) << at;
        EXPECT_EQ(bool(l.flags & LevelFlags::Tropopause), lv.tropopause > 0) << at;
        EXPECT_EQ(bool(l.flags & LevelFlags::SignificantWind2), bool(lv.sp_v)) << at;
        EXPECT_EQ(bool(l.flags & LevelFlags::SignificantWind1), bool(lv.sp_d)) << at;
        EXPECT_EQ(bool(l.flags & LevelFlags::SignificantTempHum), bool(lv.sp_t)) << at;
        if (lv.max_wind_vr || lv.max_wind_m) {
            EXPECT_TRUE(l.flags & LevelFlags::MaxWind) << at;
        }
        if (l.flags & LevelFlags::Surface) {
            EXPECT_FALSE(surface) << "second surface at " << at;
            EXPECT_EQ(&lv, rows.front()) << at;
            surface = true;
        }
        // The flight's truth at the level's time.
        const flightgen::TruthRow t = TruthAt(r.truth, l.time);
        EXPECT_NEAR(l.pressure, t.pressure, 0.015 * t.pressure + 0.2) << at;
        EXPECT_NEAR(l.temperature, t.temperature, 1.5) << at;
    }
    EXPECT_EQ(k, int(below.size() + rows.size()));
    if (std::string(names[GetParam()]) == "past 10000 s") {
        EXPECT_GT(rows.back()->time, 10000);
    }
    EXPECT_TRUE(surface);
    ExpectGroundLayer(m, r.truth, true);
    ExpectShears(m, *r.launch, std::string(names[GetParam()]) != "burst below 300 hPa");
    ExpectMaxWinds(m, r, std::string(names[GetParam()]) != "burst below 300 hPa");
    ExpectDecoded(m, d);
}

// ТАЭ-3 path: every table row is a level with the generator's values to the table's
// resolution; the source data give the levels their flight time.
TEST_P(QevraChain, Tae3PathMatchesTheGeneratorsLevels)
{
    const QevraChainRelease& r = releases[GetParam()];
    SCOPED_TRACE(names[GetParam()]);
    TUAQevraMessage m;
    BufrDump d;
    Load(r, 6, m, d);
    if (HasFatalFailure())
        return;
    int timed = 0, matched = 0, surfaces = 0;
    for (int i = 0; i < m.levelCount; ++i) {
        const tMsgLevel& l = m.levels[i];
        const std::string at =
            "level " + std::to_string(i) + " at " + std::to_string(l.pressure) + " hPa";
        if ((l.flags & LevelFlags::FixedHeight) && int(l.height) % 500 != 0)
            continue; // from the ground layer
        // The generator's level with this pressure and height.
        const profile_level* lv = nullptr;
        for (const auto& g : r.launch->levels)
            if (std::fabs(telegramm_abstract::round_half_up(10 * g.pressure) / 10.0 - l.pressure) <
                    0.01 &&
                std::fabs(g.height - l.height) < 0.6)
                lv = &g;
        if (!lv) {
            EXPECT_TRUE(l.flags & LevelFlags::StandardLevel) << at << ": no generator level";
            continue; // a standard surface below the ground
        }
        ++matched;
        if (lv->no_meteo)
            continue;
        if (lv != &r.launch->levels.front()) {
            EXPECT_NEAR(l.temperature,
                        telegramm_abstract::round_half_up(10 * lv->temperature) / 10.0, 0.051)
                << at;
        }
        if (lv->wind_speed > 0.09f && lv != &r.launch->levels.front()) {
            EXPECT_NEAR(l.windSpeed, lv->wind_speed, 0.051) << at;
            EXPECT_NEAR(Direction(l.windDir),
                        Direction(telegramm_abstract::round_half_up(lv->wind_direction)), 0.51)
                << at;
        }
        EXPECT_EQ(bool(l.flags & LevelFlags::StandardLevel), bool(lv->std_isobar)) << at;
        // Wind special points keep their marks (the special-point list may add both).
        if (lv->sp_v) {
            EXPECT_TRUE(l.flags & LevelFlags::SignificantWind2) << at;
        }
        if (lv->sp_d) {
            EXPECT_TRUE(l.flags & LevelFlags::SignificantWind1) << at;
        }
        if (lv->tropopause) {
            EXPECT_TRUE(l.flags & LevelFlags::Tropopause) << at;
        }
        if (l.flags & LevelFlags::Surface) {
            EXPECT_EQ(lv, &r.launch->levels.front()) << at;
            ++surfaces;
        }
        // Levels of the source data (all but the surface and the standard surfaces) get their
        // time, also those with negative temperatures.
        if (!IsMissing(l.time)) {
            ++timed;
            EXPECT_NEAR(l.time, column_format::whole_seconds(lv->time), lv->std_isobar ? 3 : 0)
                << at;
            const flightgen::TruthRow t = TruthAt(r.truth, l.time);
            EXPECT_NEAR(l.pressure, t.pressure, 0.015 * t.pressure + 0.2) << at;
            EXPECT_NEAR(l.temperature, t.temperature, 1.5) << at;
        } else if (!(l.flags & LevelFlags::Surface)) {
            EXPECT_TRUE(lv->std_isobar) << at << ": no flight time";
        }
    }
    EXPECT_GT(matched, 10);
    EXPECT_GT(timed, matched / 2);
    EXPECT_EQ(surfaces, 1);
    ExpectGroundLayer(m, r.truth, false);
    ExpectShears(m, *r.launch, std::string(names[GetParam()]) != "burst below 300 hPa");
    ExpectMaxWinds(m, r, std::string(names[GetParam()]) != "burst below 300 hPa");
    ExpectDecoded(m, d);
}

// A table cut in the middle, as a crash leaves it: without an observer the load fails naming
// the table, so nothing is encoded from the levels before the cut.
TEST_P(QevraChain, CutTableFailsAnUnattendedLoad)
{
    const QevraChainRelease& r = releases[GetParam()];
    SCOPED_TRACE(names[GetParam()]);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    for (const auto& [system, ext] : {std::pair{5, ".prof.1"}, std::pair{6, ".TAE03"}}) {
        QTemporaryDir dir;
        for (const QFileInfo& f : QDir(r.folder).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), QDir(dir.path()).filePath(f.fileName())));
        const QString table = QDir(dir.path()).filePath(QFileInfo(r.info).completeBaseName() + ext);
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray text = f.readAll();
        qint64 cut = text.size() / 2;
        while (text[int(cut) - 1] == '\n' || text[int(cut) - 1] == '\r')
            ++cut;
        ASSERT_TRUE(f.resize(cut));
        f.close();

        TUAQevraMessage m;
        ASSERT_TRUE(m.LoadStationSettings(dir.path(), system));
        m.SetPrompts(&questions);
        uint8_t sonde = 0;
        ASSERT_TRUE(m.OpenRelease(QDir(dir.path()).filePath(QFileInfo(r.info).fileName()), sonde));
        m.SetABMessage(false);
        try {
            m.LoadData();
            ADD_FAILURE() << ext << " cut in the middle was read";
        } catch (const StationError& e) {
            EXPECT_TRUE(e.message().contains(table)) << e.message().toStdString();
        }
        EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Flights, QevraChain, ::testing::Range(0, 4));
