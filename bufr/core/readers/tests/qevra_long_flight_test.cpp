// A flight longer than the message holds: a synthetic flight of more than 12,000 s with a
// sample every second, through the telegram generator's headless pass, read through the profile
// file. Its rows outnumber the message's levels; the plain one-second levels are thinned evenly,
// every marked level, the ground layer and the top of the sounding stay, and bufr_dump decodes
// the message up to 10 hPa.

#include "MiscLib.h"
#include "base/UAuxUtils.h"
#include "message/BUFREncoder.h"
#include "readers/UAQevraMessage.h"
#include "support/bufr_dump.h"
#include "support/qevra_chain.h"
#include "telegrams/column_format.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

TEST(LongFlight, ThinnedToTheMessageWithEveryMarkedLevelTheGroundLayerAnd10hPa)
{
    QTemporaryDir dir;
    flightgen::FlightOptions o;
    o.nebulosity_code = "31500";
    o.sonde_type = 90;
    o.ascent_rate = 2.5;
    o.burst_height = 33000; // past 10 hPa, about 13,000 s
    const QevraChainRelease r =
        MakeQevraChainRelease(dir.path(), flightgen::FlightProfile::standard(), o, 5);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_GT(r.truth.back().time, 12000);
    const QString log = QDir(dir.path()).filePath("pelagor.log");
    ASSERT_TRUE(OpenLog(log));

    TUAQevraMessage m;
    ASSERT_TRUE(m.LoadStationSettings(r.folder, 5));
    ASSERT_TRUE(m.LoadCodeTables(QDir(r.folder).filePath("BUFRCODES.CNF")));
    uint8_t sonde = 0;
    ASSERT_TRUE(m.OpenRelease(r.info, sonde));
    ASSERT_TRUE(m.SetSondeCodes(0) && m.SetBalloon(0) && m.SetGas(0) && m.SetTermination(0));
    m.SetABMessage(false);
    ASSERT_TRUE(m.LoadData());
    ASSERT_EQ(m.levelCount, MaxMsgLevels);

    // Every level the generator marked is there, at its time and pressure.
    const auto held = [&](float time, float pressure) {
        for (int i = 0; i < m.levelCount; ++i)
            if (m.levels[i].time == time && std::fabs(m.levels[i].pressure - pressure) < 0.006)
                return true;
        return false;
    };
    int marked = 0;
    for (const auto& lv : r.launch->levels) {
        if (lv.no_meteo || !(lv.std_isobar || lv.tropopause || lv.sp_t || lv.sp_u || lv.sp_d ||
                             lv.sp_v || lv.max_wind_vr || lv.max_wind_m))
            continue;
        ++marked;
        EXPECT_TRUE(held(column_format::whole_seconds(lv.time), lv.pressure))
            << "marked level at " << lv.time << " s, " << lv.pressure << " hPa";
    }
    EXPECT_GE(marked, 16); // the standard surfaces at least
    // 10 hPa, the ground layer, and the top of the sounding.
    int ten = -1, ground = 0;
    for (int i = 0; i < m.levelCount; ++i) {
        if ((m.levels[i].flags & LevelFlags::StandardLevel) && m.levels[i].pressure == 10)
            ten = i;
        if (m.levels[i].flags & LevelFlags::FixedHeight)
            ++ground;
    }
    ASSERT_GE(ten, 0);
    EXPECT_GE(ground, 5);
    // Every row of the ground-layer table has its level, whether the row added one or fell on a
    // profile row of the same pressure (to 0.1 hPa), which thinning must keep as well.
    QFile groundFile(QDir(r.folder).filePath(QFileInfo(r.info).completeBaseName() + ".GROUND"));
    ASSERT_TRUE(groundFile.open(QIODevice::ReadOnly));
    const QStringList groundRows = FromCp1251(groundFile.readAll()).split('\n').mid(1);
    int groundRowsSeen = 0;
    for (const QString& row : groundRows) {
        const QStringList columns = row.simplified().split(' ');
        if (columns.size() < 2)
            continue;
        const float pressure = columns[1].toFloat();
        ++groundRowsSeen;
        bool found = false;
        for (int i = 0; i < m.levelCount && !found; ++i)
            found = std::lround(m.levels[i].pressure * 10) == std::lround(pressure * 10);
        EXPECT_TRUE(found) << "ground-layer row at " << pressure << " hPa";
    }
    EXPECT_GE(groundRowsSeen, 10);
    const profile_level& top = r.launch->levels.back();
    EXPECT_EQ(m.levels[m.levelCount - 1].time, column_format::whole_seconds(top.time));
    // Evenly thinned: no long stretch of the flight without a level.
    for (int i = 1; i < m.levelCount; ++i)
        if (!IsMissing(m.levels[i].time) && !IsMissing(m.levels[i - 1].time)) {
            EXPECT_LE(m.levels[i].time - m.levels[i - 1].time, 3) << "level " << i;
        }

    // The log counts the levels dropped: the profile's rows and the ground layer beyond 9000.
    QFile rows(QDir(r.folder).filePath(QFileInfo(r.info).completeBaseName() + ".prof.1"));
    ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
    const int read = rows.readAll().count('\n') - 10 + ground;
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(FromCp1251(logFile.readAll())
                    .contains(QString("Уровней в выпуске %1, в сообщении помещается 9000: "
                                      "прорежено %2")
                                  .arg(read)
                                  .arg(read - MaxMsgLevels)));

    // Decoded: all the levels, 10 hPa among them as a standard level, the top last.
    m.heading = "IUSD90 RUMS 240000";
    m.bufrFile = QDir(r.folder).filePath("long.bin");
    ASSERT_TRUE(WriteBUFRFile(m));
    const BufrDump d = DumpBUFR(m.bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(d.at("extendedDelayedDescriptorReplicationFactor").toInt(), m.reportedLevelCount);
    EXPECT_EQ(m.reportedLevelCount, MaxMsgLevels);
    int k = 0;
    for (int i = 0; i < ten; ++i)
        k += LevelReportable(m.levels[i]) ? 1 : 0;
    EXPECT_EQ(d.at("pressure", k).toDouble(), 1000);
    EXPECT_TRUE(d.at("extendedVerticalSoundingSignificance", k).toInt() & 0x10000);
    EXPECT_EQ(d.at("timePeriod", m.reportedLevelCount - 1).toDouble(),
              column_format::whole_seconds(top.time));
}

} // namespace
