// The workstation archive reader: names and folders, standard levels against hand-computed
// hypsometric and log-pressure values, the header indices after insertions, bad archives, and
// a release read, encoded and decoded by ecCodes' bufr_dump level by level.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

#include "MiscLib.h"
#include "StationError.h"
#include "message/BUFREncoder.h"
#include "readers/UAKRVMessage.h"
#include "settings/uMyIni.h"
#include "support/bufr_dump.h"
#include "support/krv_archive.h"
#include "support/station_config.h"

namespace {

tEdtRecord Rec(float p, float h, float t = M, float u = M, float dir = M, float speed = M,
               float time = M, float x = M, float y = M, int16_t flags = 0)
{
    tEdtRecord r{};
    r.time = time;
    r.pressure = p;
    r.temperature = t;
    r.humidity = u;
    r.height = h;
    r.windDir = dir;
    r.windSpeed = speed;
    r.x = x;
    r.y = y;
    r.reserved = M;
    r.flags = flags;
    return r;
}

void Fill(TZemrakEdtData& list, const std::vector<tEdtRecord>& recs, int lastWind, int index100 = 0)
{
    list.Clear();
    for (const tEdtRecord& r : recs)
        list.Add(r);
    list.SetLastWindIndex(lastWind);
    list.SetIndex100(index100);
}

std::vector<float> Pressures(const TZemrakEdtData& list)
{
    std::vector<float> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Record(i).pressure);
    return out;
}

bool Standard(const tEdtRecord& r)
{
    return (r.flags & 0x20) && (r.flags2 & 0x20);
}

TEST(TuaKRVMessage, NamesFilterAndTermOfAHeader)
{
    TuaKRVMessage m;
    EXPECT_EQ(m.supportedSystems, 1 << 8);
    EXPECT_EQ(TuaKRVMessage::ParseStgName("/a/RAW/2403/24030512.stg"),
              QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    EXPECT_FALSE(TuaKRVMessage::ParseStgName("2403051.stg").isValid());
    EXPECT_FALSE(TuaKRVMessage::ParseStgName("240305120.stg").isValid());
    for (const char* bad : {"24a30512.stg", "24023112.stg", "24030525.stg", "2403 512.stg"})
        EXPECT_THROW(TuaKRVMessage::ParseStgName(bad), StationError) << bad;
    EXPECT_EQ(m.MakeInfoFileName(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "24030500.stg");
    EXPECT_EQ(m.GetOpenFilter(QDateTime(QDate(2024, 3, 1), QTime(9, 0))),
              QString::fromUtf8("Последние выпуски|240229*.stg;240301*.stg|Все выпуски|*.stg"));
}

TEST(TuaKRVMessage, DefaultFolderAndTelegramNamesFromTheSettings)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("KRV/DATA");
    const QString cnf = dir.filePath("Pelagor.CNF");
    TuaKRVMessage m;
    bool found = true;
    QString folder = "x";
    // no archive root: no folder, and no drive letter made up
    WriteConfigFile(cnf, "[OPTIONS]\n");
    m.GetDefaultFolder(TMyIniFile(cnf), found, folder, QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    EXPECT_FALSE(found);
    EXPECT_TRUE(folder.isEmpty());

    // a root written with backslashes, as Windows settings hold it
    WriteConfigFile(cnf, "[OPTIONS]\nSrc=" + QString(root).replace('/', '\\') +
                             "\n[KRV]\nTLGPath=" + dir.filePath("TLG") + "\nTXTExt=1\n");
    const TMyIniFile ini(cnf);
    const QDateTime day(QDate(2024, 3, 2), QTime(9, 0));
    m.GetDefaultFolder(ini, found, folder, day);
    EXPECT_EQ(m.archiveRoot, root + "/");
    EXPECT_EQ(folder, root + "/RAW/"); // neither month folder exists
    EXPECT_FALSE(found);
    QDir().mkpath(root + "/RAW/2402"); // the month five days back
    m.GetDefaultFolder(ini, found, folder, day);
    EXPECT_EQ(folder, root + "/RAW/2402/");
    EXPECT_FALSE(found);
    WriteBytes(root + "/RAW/2403/24030100.stg", QByteArray(186, '\0')); // the day before
    m.GetDefaultFolder(ini, found, folder, day);
    EXPECT_EQ(folder, root + "/RAW/2403/");
    EXPECT_TRUE(found);

    QString name;
    EXPECT_FALSE(m.GetTempFileName(3, name));
    EXPECT_EQ(name, dir.filePath("TLG/ttcc.txt"));
    WriteBytes(dir.filePath("TLG/TTCC.TXT"), "TTCC 55121 27612"); // the case of Windows names
    EXPECT_TRUE(m.GetTempFileName(3, name));
    EXPECT_EQ(name, dir.filePath("TLG/TTCC.TXT"));
    EXPECT_FALSE(m.GetTempFileName(5, name));
    EXPECT_FALSE(m.GetLayerFileName(name));
    EXPECT_EQ(name, dir.filePath("TLG/sloy.txt"));
    EXPECT_FALSE(m.GetGroundFileName(name));
    EXPECT_EQ(name, dir.filePath("TLG/priz.txt"));
}

// Below the ground the hypsometric formula of the workstation: H = Hs + 29.2712... x
// ((1 + 0.00378 e(Ts) Us / Ps) (Ts + 273.15) + 0.00325 Hs) ln(Ps / P); values worked out by
// hand for each surface.
TEST(TuaKRVMessage, StandardSurfacesBelowTheGround)
{
    const struct {
        const char* what;
        tEdtRecord surface;
        std::vector<float> pressures;
        std::vector<double> heights; // of the records before the surface
        bool surfaceMarked;
    } cases[] = {
        {"950 hPa at 120 m", Rec(950, 120, 15, 80), {1000, 950}, {-315.563}, false},
        {"920 hPa at 300 m", Rec(920, 300, 10, 70), {1000, 925, 920}, {-395.896, 254.765}, false},
        {"1000 hPa", Rec(1000, 150, 15, 80), {1000}, {}, true},
        {"850 hPa", Rec(850, 1500, 5, 80), {850}, {}, true},
        {"930 hPa at 1200 m", Rec(930, 1200, 5, 80), {930}, {}, false},
        // the 1000-hPa surface would lie 499 m or more below sea level: only 925 is added
        {"905 hPa at 10 m", Rec(905, 10, 10, 70), {925, 905}, {-171.839}, false},
        // without temperature or humidity nothing is extrapolated
        {"no temperature", Rec(950, 120, M, 80), {950}, {}, false},
        {"no humidity", Rec(950, 120, 15, M), {950}, {}, false},
        // a surface without pressure or far up leaves the standard pressures alone
        {"no pressure", Rec(M, 120, 15, 80), {M}, {}, false},
        {"5 hPa", Rec(5, 120, 15, 80), {5}, {}, false},
    };
    TuaKRVMessage m;
    for (const auto& c : cases) {
        TZemrakEdtData list;
        Fill(list, {c.surface}, 0);
        m.AddStandardLevels(list);
        EXPECT_EQ(Pressures(list), c.pressures) << c.what;
        for (size_t i = 0; i < c.heights.size() && i < size_t(list.Count()); ++i) {
            const tEdtRecord r = list.Record(int(i));
            EXPECT_NEAR(r.height, c.heights[i], 0.01) << c.what;
            EXPECT_TRUE(Standard(r)) << c.what;
            EXPECT_FALSE(EdtPresent(r.time) || EdtPresent(r.temperature) || EdtPresent(r.windDir))
                << c.what;
        }
        ASSERT_GT(list.Count(), 0);
        EXPECT_EQ(Standard(list.Record(list.Count() - 1)), c.surfaceMarked) << c.what;
        EXPECT_EQ(list.LastWindIndex(), int(c.heights.size())) << c.what << ": the surface's wind";
    }
}

// Above the ground linear in ln p: t = ln(P / PA) / ln(PB / PA).
TEST(TuaKRVMessage, StandardSurfacesInterpolatedInLogPressure)
{
    TuaKRVMessage m;
    m.SetABMessage(false);
    TZemrakEdtData list;
    Fill(list,
         {Rec(870, 1200, 6, 60, 280, 6, 80, 300, 600),
          Rec(860, 1300, 4.5f, 60, 290, 8, 90, 400, 800),
          Rec(840, 1500, 3.1f, 55, 295, 9, 120, M, 900), Rec(260, 10000, -40, 30, M, M, 1500),
          // two surfaces between one pair of records: both from that pair
          Rec(190, 12000, -55, M, M, M, 1800)},
         2);
    m.AddStandardLevels(list);
    EXPECT_EQ(Pressures(list),
              (std::vector<float>{870, 860, 850, 840, 700, 500, 400, 300, 260, 250, 200, 190}));
    const tEdtRecord r850 = list.Record(2); // t = 0.497059
    EXPECT_TRUE(Standard(r850));
    EXPECT_NEAR(r850.time, 104.9118, 1e-3);
    EXPECT_NEAR(r850.temperature, 3.80412, 1e-4);
    EXPECT_NEAR(r850.height, 1399.4118, 1e-3);
    EXPECT_NEAR(r850.humidity, 57.51471, 1e-4);
    EXPECT_NEAR(r850.windDir, 292.6325, 1e-3);
    EXPECT_NEAR(r850.windSpeed, 8.48899, 1e-4);
    EXPECT_FALSE(EdtPresent(r850.x)); // x is missing above
    EXPECT_NEAR(r850.y, 849.7059, 1e-3);
    EXPECT_NEAR(list.Record(9).height, 10250.0862, 1e-3);  // t = 0.125043
    EXPECT_NEAR(list.Record(10).height, 11672.9344, 1e-3); // t = 0.836467, not extrapolated
    EXPECT_NEAR(list.Record(10).temperature, -52.547, 1e-3);
    EXPECT_FALSE(EdtPresent(list.Record(10).humidity)); // missing at one end
    EXPECT_FALSE(EdtPresent(list.Record(4).windDir));   // above the winds
    EXPECT_EQ(list.LastWindIndex(), 3) << "the last wind stays with the 840-hPa record";
    EXPECT_EQ(list.Index100(), 0);
}

// Each insertion at or below the last wind moves the last-wind index, so the top winds keep
// their wind; a surface just above the last wind takes that level's wind when it lies at its
// pressure.
TEST(TuaKRVMessage, LastWindIndexFollowsInsertions)
{
    TuaKRVMessage m;
    m.SetABMessage(false);
    TZemrakEdtData list;
    Fill(list,
         {Rec(990, 147, 12, 75, 270, 4), Rec(900, 950, 7, 70, 285, 7),
          Rec(860, 1300, 4, 60, 290, 8), Rec(840, 1500, 3, 55, 295, 9),
          Rec(800, 1900, 0, 50, 300, 10), Rec(690, 3000, -6, 40, 310, 12),
          Rec(650, 3500, -9, 35, 320, 14), Rec(500.04f, 5500, -20, 30, 330, 20),
          Rec(490, 5600, -21, 30)},
         7);
    m.AddStandardLevels(list);
    EXPECT_EQ(Pressures(list), (std::vector<float>{1000, 990, 925, 900, 860, 850, 840, 800, 700,
                                                   690, 650, 500.04f, 500, 490}));
    EXPECT_EQ(list.LastWindIndex(), 12) << "the 500-hPa surface carries the wind of 500.04 hPa";
    EXPECT_EQ(list.Record(12).windDir, 330);
    EXPECT_EQ(list.Record(11).windDir, 330);
    EXPECT_NEAR(list.Record(8).windSpeed, 11.7919, 1e-3); // 700 hPa between 800 and 690
}

// Records without pressure are passed over; a value missing at either end stays missing.
TEST(TuaKRVMessage, MissingValuesNeverEnterTheStandardLevels)
{
    TuaKRVMessage m;
    m.SetABMessage(false);
    TZemrakEdtData list;
    Fill(list,
         {Rec(1000, 150, 15, 80, 270, 5), Rec(M, 500, 12, 70, 275, 6), Rec(900, 950, 8, 60),
          Rec(800, 1900, 2, M, 290, 9)},
         3);
    m.AddStandardLevels(list);
    EXPECT_EQ(Pressures(list), (std::vector<float>{1000, M, 925, 900, 850, 800}));
    const tEdtRecord r925 = list.Record(2); // from 1000 and 900: t = 0.739950
    EXPECT_NEAR(r925.height, 741.9602, 1e-3);
    EXPECT_FALSE(EdtPresent(r925.windDir)) << "no wind at 900 hPa: none interpolated";
    EXPECT_FALSE(EdtPresent(list.Record(4).humidity));
    EXPECT_FALSE(EdtPresent(list.Record(4).windSpeed));
    EXPECT_EQ(list.LastWindIndex(), 5);
    EXPECT_TRUE(Standard(list.Record(0)));

    // a surface without pressure: the standard surfaces begin above the first pressure
    Fill(list, {Rec(M, 150, 15, 80), Rec(990, 200, 14, 80), Rec(900, 950, 8, 60)}, 0);
    m.AddStandardLevels(list);
    EXPECT_EQ(Pressures(list), (std::vector<float>{M, 990, 925, 900}));
}

TEST(TuaKRVMessage, HundredHectopascalIndexAndTheEndOfTheABScan)
{
    TuaKRVMessage m;
    TZemrakEdtData list;
    const std::vector<tEdtRecord> recs = {Rec(1000, 150, 15, 80), Rec(160, 13000, -55),
                                          Rec(95, 16500, -60), Rec(60, 19000, -58)};
    Fill(list, recs, 0, 3);
    m.SetABMessage(true);
    m.AddStandardLevels(list);
    // AB: 150 and 100 hPa, then the scan ends at the first record at or above 100 hPa
    EXPECT_EQ(Pressures(list), (std::vector<float>{1000, 925, 850, 700, 500, 400, 300, 250, 200,
                                                   160, 150, 100, 95, 60}));
    EXPECT_EQ(list.Index100(), 11);
    m.SetABMessage(false);
    Fill(list, recs, 0, 0);
    m.AddStandardLevels(list);
    EXPECT_EQ(list.Count(), 15); // 70 hPa too
    EXPECT_EQ(list.Record(list.Index100()).pressure, 100);
}

// ------------------------------------------------------------------ a release from the archive

class KRVArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.filePath("DATA");
        WriteStationCnf(dir.path(), 8);
        ASSERT_TRUE(m.LoadStationSettings(dir.path(), 8));
        WriteConfigFile(dir.filePath("Pelagor.CNF"), "[OPTIONS]\nSrc=" + root + "\n");
        bool found = false;
        QString folder;
        m.GetDefaultFolder(TMyIniFile(dir.filePath("Pelagor.CNF")), found, folder,
                           QDateTime(QDate(2024, 3, 5), QTime(14, 0)));
        stg = root + "/RAW/2403/24030512.stg";
        edt = root + "/RESULT/2403/24030512.EDT";
        WriteBytes(stg, StgBytes(StgFields()));
        WriteBytes(edt, EdtBytes(6, 0, records));
    }

    bool Open()
    {
        m.Clear(false);
        uint8_t code = 0;
        return m.OpenRelease(stg, code) && code == 58;
    }

    // No message comes of the release: a clear reason, no level, no file.
    void ExpectNoMessage(const QString& reason)
    {
        m.bufrFile = dir.filePath("out.bin");
        QString error;
        EXPECT_FALSE(MakeBUFR(m, error));
        EXPECT_TRUE(error.contains(reason)) << error.toStdString();
        EXPECT_EQ(m.levelCount, 0);
        EXPECT_FALSE(QFile::exists(m.bufrFile));
    }

    QTemporaryDir dir;
    QString root, stg, edt;
    TuaKRVMessage m;
    // surface 990 hPa with its wind; last wind index 6 (the 690-hPa record)
    const std::vector<EdtRec> records = {
        {0, 990, 12, 75, 147, 270, 4, 0, 0, 0, 0x1},
        {30, 950, 9.5f, 70, 500, 280, 6, 100, 200, 0, 0x4},
        {60, 900, 6.8f, M, 950, 285, 7, 200, 500, 0, 0x4 | 0x8},
        {90, 860, 4.5f, 60, 1300, 290, 8, 400, 800, 0, 0x2},
        {120, 840, 3.1f, 55, 1500, 295, 9, M, 900, 0, 0x10},
        {180, 800, 0.5f, 50, 1900, 300, 10, 800, 1500, 0, 0},
        {240, 690, -6, 40, 3000, 310, 12, 1500, 2500, 0, 0},
        {300, 650, -9, 35, 3500, 320, 14, 2000, 3000, 0, 0x8},
    };
};

TEST_F(KRVArchive, OpenReleaseFindsTheLevelFile)
{
    uint8_t code = 0;
    EXPECT_FALSE(m.OpenRelease(root + "/RAW/2403/24030512.info", code));
    EXPECT_EQ(code, 255);
    try {
        TuaKRVMessage unset; // no archive root in the settings
        unset.OpenRelease(stg, code);
        ADD_FAILURE() << "a release opened without archive root";
    } catch (const StationError& e) {
        EXPECT_TRUE(e.message().contains("[OPTIONS] Src")) << e.message().toStdString();
    }
    ASSERT_TRUE(Open());
    EXPECT_EQ(m.releaseFile, edt);
    EXPECT_EQ(m.releaseName, "24030512");
    EXPECT_EQ(m.nominalTime, QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    EXPECT_EQ(m.launchTime, m.nominalTime);

    try {
        m.OpenRelease(root + "/RAW/2403/2403051.stg", code);
        ADD_FAILURE() << "a name of 7 characters is taken";
    } catch (const StationError& e) {
        EXPECT_TRUE(e.message().endsWith(QString::fromUtf8(" не могу определить срок!!!")));
    }
    const QString other = WriteBytes(root + "/RAW/2403/24030600.STG", StgBytes(StgFields()));
    try {
        m.OpenRelease(other, code);
        ADD_FAILURE() << "a release without level file is taken";
    } catch (const StationError& e) {
        EXPECT_EQ(e.message(), other + QString::fromUtf8(" не могу найти EDT!!!\r\n") + root +
                                   "/RESULT/2403/24030600.EDT");
    }
}

TEST_F(KRVArchive, LoadDataConvertsTheRecords)
{
    ASSERT_TRUE(Open());
    m.SetABMessage(false);
    ASSERT_TRUE(m.LoadData());
    EXPECT_EQ(m.launchTime, QDateTime(QDate(2024, 3, 5), QTime(11, 30)));
    EXPECT_EQ(m.cloudGroup, QByteArray("30511"));
    EXPECT_FALSE(m.cloudGroupInvalid);
    EXPECT_TRUE(m.releaseWarnings.isEmpty()) << m.releaseWarnings.join('\n').toStdString();
    // 1000 (below ground), 990, 950, 925, 900, 860, 850, 840, 800, 700, 690, 650
    ASSERT_EQ(m.levelCount, 12);
    const tMsgLevel& surface = m.levels[1];
    EXPECT_EQ(surface.flags, LevelFlags::Surface);
    EXPECT_NEAR(surface.dewPoint, 7.7063, 1e-3);
    EXPECT_EQ(m.levels[0].flags, LevelFlags::StandardLevel);
    EXPECT_TRUE(IsMissing(m.levels[0].time));
    // significant temperature; the humidity mark goes with the missing humidity
    EXPECT_EQ(m.levels[4].flags, LevelFlags::SignificantTempHum | LevelFlags::SignificantWind1 |
                                     LevelFlags::SignificantWind2);
    EXPECT_TRUE(IsMissing(m.levels[4].dewPoint));
    EXPECT_EQ(m.levels[5].flags, LevelFlags::Tropopause);
    EXPECT_EQ(m.levels[7].flags,
              LevelFlags::MaxWind | LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2);
    EXPECT_TRUE(IsMissing(m.levels[7].dLat)) << "x missing: no position";
    EXPECT_EQ(m.levels[10].windDir, 310) << "the top wind keeps its wind";
    EXPECT_TRUE(IsMissing(m.levels[11].windDir)) << "above the last wind";
    EXPECT_EQ(m.levels[11].flags, 0u) << "no wind: no wind marks";

    m.SetABMessage(true); // no 100-hPa record: the AB message takes all records
    ASSERT_TRUE(m.LoadData());
    EXPECT_EQ(m.levelCount, 12);
}

TEST_F(KRVArchive, ABMessageEndsAtTheHundredHectopascalRecord)
{
    std::vector<EdtRec> recs = records;
    recs.push_back({600, 100, -50, M, 16000, M, M, M, M, 0, 0});
    recs.push_back({700, 70, -55, M, 18000, M, M, M, M, 0, 0});
    // 100 hPa is record 8 of the file; below ground 1000 and 925, 850, 700 below 690, then
    // 500 ... 150 between 650 and 100 are inserted before it
    WriteBytes(edt, EdtBytes(6, 8, recs));
    ASSERT_TRUE(Open());
    m.SetABMessage(true);
    ASSERT_TRUE(m.LoadData());
    EXPECT_EQ(m.levelCount, 19);
    EXPECT_EQ(m.levels[18].pressure, 100);
    m.SetABMessage(false);
    ASSERT_TRUE(m.LoadData());
    EXPECT_EQ(m.levelCount, 20);
    EXPECT_EQ(m.levels[19].pressure, 70);
    // a 100-hPa index past the records: all records, nothing read beyond them
    WriteBytes(edt, EdtBytes(6, 500, recs));
    m.SetABMessage(true);
    ASSERT_TRUE(m.LoadData());
    EXPECT_EQ(m.levelCount, 20);
}

TEST_F(KRVArchive, ReleaseEncodedAndDecodedLevelByLevel)
{
    ASSERT_TRUE(Open());
    m.SetABMessage(false);
    ASSERT_TRUE(m.LoadData());
    m.SetSondeType(58);
    m.heading = "IUSD90 RUMS 051200";
    m.wmoFraming = false;
    m.bufrFile = dir.filePath("release.bin");
    ASSERT_TRUE(WriteBUFRFile(m));
    const BufrDump d = DumpBUFR(m.bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(d.at("blockNumber").toInt(), 27);
    EXPECT_EQ(d.at("stationNumber").toInt(), 612);
    EXPECT_EQ(d.at("radiosondeType").toInt(), 58);
    EXPECT_EQ(d.at("hour").toInt(), 11);
    EXPECT_EQ(d.at("minute").toInt(), 30);

    // Displacements by the textbook destination-point formula on the 6371-km sphere.
    const double lat = 55.75 * M_PI / 180;
    auto destination = [&](double x, double y, bool east) {
        const double d = std::hypot(x, y) / 1000.0 / 6371.0, b = std::atan2(x, y);
        const double lat2 =
            std::asin(std::sin(lat) * std::cos(d) + std::cos(lat) * std::sin(d) * std::cos(b));
        const double dLon = std::atan2(std::sin(b) * std::sin(d) * std::cos(lat),
                                       std::cos(d) - std::sin(lat) * std::sin(lat2));
        return (east ? dLon : lat2 - lat) * 180 / M_PI;
    };
    auto dLat = [&](double y, double x) { return destination(x, y, false); };
    auto dLon = [&](double x, double y) { return destination(x, y, true); };
    using O = std::optional<double>;
    const O n;
    const struct {
        O time, significance, pressure, height, dLat, dLon, t, td, dir, speed;
    } expected[] = {
        // below ground: hypsometric height, nothing else
        {n, 0x10000, 100000, 62.636, n, n, n, n, n, n},
        {0, 0x20000, 99000, 147, 0, 0, 285.15, 280.856, 270, 4},
        {30, 0x3000, 95000, 500, dLat(200, 100), dLon(100, 200), 282.65, 277.450, 280, 6},
        // interpolated at t = 0.493242; the humidity above is missing
        {44.797, 0x10000, 92500, 721.959, dLat(347.973, 149.324), dLon(149.324, 347.973), 281.318,
         n, 282.659, 6.487},
        {60, 0x2800, 90000, 950, dLat(500, 200), dLon(200, 500), 279.95, n, 285, 7},
        {90, 0x8000, 86000, 1300, dLat(800, 400), dLon(400, 800), 277.65, 270.554, 290, 8},
        {104.912, 0x10000, 85000, 1399.41, n, n, 276.954, 269.331, 292.632, 8.489},
        {120, 0x4800, 84000, 1500, n, n, 276.25, 268.077, 295, 9},
        {180, 0, 80000, 1900, dLat(1500, 800), dLon(800, 1500), 273.65, 264.418, 300, 10},
        {234.164, 0x10000, 70000, 2892.999, dLat(2402.726, 1431.908), dLon(1431.908, 2402.726),
         267.782, 256.572, 309.179, 11.792},
        // the last wind of a full message is the top of the wind sounding
        {240, 0x10, 69000, 3000, dLat(2500, 1500), dLon(1500, 2500), 267.15, 255.712, 310, 12},
        {300, 0, 65000, 3500, dLat(3000, 2000), dLon(2000, 3000), 264.15, 251.454, n, n},
    };
    ASSERT_EQ(d.at("extendedDelayedDescriptorReplicationFactor").toInt(), 12);
    for (int i = 0; i < 12; ++i) {
        const auto& e = expected[i];
        const auto check = [&](const char* key, const O& want, double resolution) {
            const QJsonValue v = d.at(key, i);
            if (!want) {
                EXPECT_TRUE(v.isNull()) << key << " of level " << i << " should be missing";
                return;
            }
            ASSERT_TRUE(v.isDouble()) << key << " of level " << i;
            EXPECT_NEAR(v.toDouble(), *want, resolution / 2 + 1e-6) << key << " of level " << i;
        };
        check("timePeriod", e.time, 1);
        check("extendedVerticalSoundingSignificance", e.significance, 0);
        check("pressure", e.pressure, 10);
        check("nonCoordinateGeopotentialHeight", e.height, 1);
        check("latitudeDisplacement", e.dLat, 1e-5);
        check("longitudeDisplacement", e.dLon, 1e-5);
        check("airTemperature", e.t, 0.01 + 1e-3);
        check("dewpointTemperature", e.td, 0.01 + 1e-3);
        check("windDirection", e.dir, 1);
        check("windSpeed", e.speed, 0.1);
    }
}

TEST_F(KRVArchive, BadArchivesGiveAReasonAndNoMessage)
{
    // a header of a size no variant has
    WriteBytes(stg, QByteArray(200, '\0'));
    uint8_t code = 0;
    EXPECT_THROW(m.OpenRelease(stg, code), StationError);
    m.headerFile = stg;
    m.releaseFile = edt;
    ExpectNoMessage(QString::fromUtf8("Зонд не опознан"));

    // another station's release
    StgFields other;
    other.station = 27613;
    WriteBytes(stg, StgBytes(other));
    ASSERT_TRUE(Open());
    ExpectNoMessage(QString::fromUtf8("Станция?"));

    // a level file cut inside its last record
    WriteBytes(stg, StgBytes(StgFields()));
    WriteBytes(edt, EdtBytes(6, 0, records).left(32 + 3 * 44 + 20));
    ASSERT_TRUE(Open());
    ExpectNoMessage("24030512.EDT");

    // a level file of header alone
    WriteBytes(edt, EdtBytes(6, 0, {}));
    ASSERT_TRUE(Open());
    ExpectNoMessage(QString::fromUtf8("нет ни одного уровня"));

    // a header with a date that does not exist
    StgFields bad;
    bad.month = 13;
    WriteBytes(stg, StgBytes(bad));
    WriteBytes(edt, EdtBytes(6, 0, records));
    ASSERT_TRUE(Open());
    ExpectNoMessage(QString::fromUtf8("Неверная дата выпуска"));
}

// Every cut of the two files, and level records of random octets, end in a result or a clear
// error; nothing else escapes and nothing past the data is read.
TEST_F(KRVArchive, CutAndDamagedFilesNeverEscapeAsAnythingButAClearError)
{
    const QByteArray header = StgBytes(StgFields());
    const QByteArray levels = EdtBytes(6, 0, records);
    auto load = [&](const QString& what) {
        try {
            if (Open() && m.LoadData()) {
                m.bufrFile = dir.filePath("damaged.bin");
                m.heading = "IUSD90 RUMS 051200";
                WriteBUFRFile(m);
            }
        } catch (const StationError&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << what.toStdString() << ": " << e.what();
        }
    };
    for (int n = 0; n < header.size(); ++n) {
        WriteBytes(stg, header.left(n));
        load(QString("header cut at %1").arg(n));
    }
    WriteBytes(stg, header);
    for (int n = 0; n < levels.size(); ++n) {
        WriteBytes(edt, levels.left(n));
        load(QString("level file cut at %1").arg(n));
    }
    uint32_t seed = 12345;
    for (int round = 0; round < 40; ++round) {
        QByteArray damaged = levels;
        for (int i = 32; i < damaged.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            if ((seed >> 24) < 64) // a quarter of the octets
                damaged[i] = char(seed >> 8);
        }
        WriteBytes(edt, damaged);
        load(QString("damaged round %1").arg(round));
    }
}

// The workstation keeps only its latest telegrams: a text of another term is reported.
TEST_F(KRVArchive, TelegramsOfAnotherTermAreReported)
{
    ASSERT_TRUE(Open());
    QString name;
    WriteBytes(root + "/ttaa", "ZCZC\r\nTTAA 55121 27612 99012=\r\n");
    WriteBytes(root + "/sloy", "SLOY 27612 ...\r\n");
    EXPECT_TRUE(m.GetTempFileName(1, name));
    EXPECT_TRUE(m.GetLayerFileName(name));
    EXPECT_TRUE(m.releaseWarnings.isEmpty()) << m.releaseWarnings.join('\n').toStdString();

    WriteBytes(root + "/ttaa", "TTAA 56001 27612 99012=\r\n"); // the 6th, 00 h
    WriteBytes(root + "/ttbb", "TTBB 55120 27612 00990=\r\n"); // knots: the 5th, 12 h
    EXPECT_TRUE(m.GetTempFileName(2, name));
    EXPECT_TRUE(m.releaseWarnings.isEmpty());
    EXPECT_TRUE(m.GetTempFileName(1, name));
    EXPECT_TRUE(m.GetLayerFileName(name)); // its term is that of ttaa beside it
    ASSERT_EQ(m.releaseWarnings.size(), 2);
    EXPECT_TRUE(m.releaseWarnings[0].contains("06 00")) << m.releaseWarnings[0].toStdString();
    EXPECT_TRUE(m.releaseWarnings[1].startsWith(QString::fromUtf8("Телеграмма sloy")));

    // a header whose launch time is far from the term of its name
    StgFields late;
    late.hour = 18;
    WriteBytes(stg, StgBytes(late));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(m.LoadData());
    ASSERT_EQ(m.releaseWarnings.size(), 1);
    EXPECT_TRUE(m.releaseWarnings[0].contains("05.03.2024 18:00"));
}

} // namespace
