/*
 * Exercises the upper-air message through TestUAMessage: cloud group checks, which partly rejected
 * levels are reported, the marks and counts PrepareReport derives, plausibility lists, edit
 * journals, capacity limits, level thinning, and the loading of station settings and code tables.
 * Each test builds its own message and, where files are involved, its own temporary directory, so
 * no state passes between tests. Within a test the order of calls matters: journals are saved
 * before they are loaded, code tables are loaded before sonde, balloon, gas and termination codes
 * are picked from their lists, and STATION.CNF is rewritten before each load that should see it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/station_config.h"
#include "support/ua_test_message.h"

namespace {

// The missing marker as float, so level fields passed to MakeLevel compare equal to the value the
// message treats as missing.
const float M = float(MissingValue);

// An absent or unreadable file yields an empty array instead of a failure, so a deleted journal
// compares as empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fatal ASSERT only returns from this helper; the calling test goes on, but gtest still
// records the failure.
void WriteAll(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// WMO code form of the 41414 group: Nh CL h CM CH.
TEST(TUAMessage, CloudGroupValidity)
{
    const struct {
        const char* group;
        bool valid;
    } cases[] = {
        {"35021", true},  {"9////", true}, // CL may be '/' only with Nh 9 and CM, CH '/'
        {"3/1//", false}, {"0////", false}, {"3501/", true}, // CM given, CH not seen
        {"350/1", false},                                    // CM '/' needs CH '/'
        {"/5021", false}, {"3502", false},  {"350211", false}, {"35a21", false}, {"", false},
    };
    // One message is reused for every case, so CheckCloudGroup must set cloudGroupInvalid both
    // ways on each call for these expectations to hold.
    TestUAMessage m;
    for (const auto& c : cases) {
        m.cloudGroup = c.group;
        m.CheckCloudGroup();
        EXPECT_EQ(!m.cloudGroupInvalid, c.valid) << c.group;
    }
}

// Which partly rejected levels are still reported: the first element that is not rejected
// decides by whether it has a value.
TEST(TUAMessage, ReportableLevels)
{
    // A reject value of 31 is the byte LevelReject::All writes into a journal, 0x1f in the
    // EditJournals test.
    const struct {
        uint8_t reject;
        float temperature, dewPoint, height, windDir;
        double dLat;
        bool reportable;
    } cases[] = {
        {0, M, M, M, M, MissingValue, true},                    // nothing rejected: always
        {31, 10, 5, 100, 90, 0.1, false},                       // everything rejected: never
        {LevelReject::Height, 10, M, M, M, MissingValue, true}, // temperature decides
        {LevelReject::Height, M, 5, 100, 90, 0.1, false},
        {LevelReject::Temperature, M, 5, M, M, MissingValue, true}, // then the dew point
        {LevelReject::Temperature | LevelReject::Humidity, M, M, 100, M, MissingValue, true},
        {LevelReject::Temperature | LevelReject::Humidity | LevelReject::Height, 10, 5, 100, 90,
         MissingValue, true}, // the wind
        {LevelReject::Temperature | LevelReject::Humidity | LevelReject::Height, 10, 5, 100, M, 0.1,
         false},
        {LevelReject::All & ~LevelReject::Position, 10, 5, 100, 90, 0.1, true}, // the position
        {LevelReject::All & ~LevelReject::Position, 10, 5, 100, 90, MissingValue, false},
    };
    for (const auto& c : cases) {
        // Time and pressure are fixed; each case supplies height, temperature, dew point and wind
        // direction, and dLat, the eighth argument, carries the position that the last two cases
        // turn on.
        tMsgLevel l = MakeLevel(10, 900, c.height, c.temperature, c.dewPoint, c.windDir, M, c.dLat,
                                MissingValue);
        l.reject = c.reject;
        // The reject set is printed as a number because a uint8_t would otherwise stream as a
        // character.
        EXPECT_EQ(LevelReportable(l), c.reportable) << int(c.reject);
    }
}

TEST(TUAMessage, PrepareReportMarksGapsCountsAndTopOfWind)
{
    TestUAMessage m;
    // first temperatures rejected, then good: an end mark and no beginning mark
    for (int i = 0; i < 6; ++i)
        m.AddLevel(MakeLevel(60 * i, 1000 - 150 * i, 100 + 1000 * i, 10 - 5 * i, 5 - 5 * i, 200, 10,
                             0, 0, LevelFlags::BeginMissingWind));
    // Levels 0 and 1 stay reportable since their dew point is not rejected and has a value; only
    // level 4, rejected in full, drops out, which gives the count of five below.
    m.levels[0].reject = m.levels[1].reject = LevelReject::Temperature;
    m.levels[4].reject = LevelReject::All; // not reported, but opens gaps in all three
    m.levels[5].windDir = M;               // no wind above the fourth level
    // The fully rejected shear is not reported and the second one is, hence a shear count of 1.
    tMsgShear shear{};
    shear.reject = ShearReject::All;
    m.AddShear(shear);
    shear.reject = ShearReject::Height; // the shear below decides: present
    m.AddShear(shear);

    m.abMessage = false;
    m.PrepareReport();
    // lastLevel stays 5 although level 5 has no wind, while lastWindLevel is 3 because level 4 is
    // rejected and level 5's wind is missing.
    EXPECT_EQ(m.reportedLevelCount, 5);
    EXPECT_EQ(m.lastLevel, 5);
    EXPECT_EQ(m.lastWindLevel, 3);
    EXPECT_EQ(m.reportedShearCount, 1);
    // Only the computed marks and TopOfWind are compared, so other flag bits on the levels do not
    // enter these checks.
    const uint32_t computed = LevelFlags::Computed | LevelFlags::TopOfWind;
    EXPECT_EQ(m.levels[0].flags & computed, 0u); // a reader's stale mark is cleared
    EXPECT_EQ(m.levels[2].flags & computed,
              uint32_t(LevelFlags::EndMissingTemp | LevelFlags::EndMissingHum));
    // The gap opened by rejected level 4 begins at level 3 for all three elements, and level 3 is
    // also the last level with wind in this full message.
    EXPECT_EQ(m.levels[3].flags & computed,
              uint32_t(LevelFlags::BeginMissingTemp | LevelFlags::BeginMissingHum |
                       LevelFlags::BeginMissingWind | LevelFlags::TopOfWind));
    // Level 5 closes the temperature and humidity gaps but not the wind gap, as it has no wind.
    EXPECT_EQ(m.levels[5].flags & computed,
              uint32_t(LevelFlags::EndMissingTemp | LevelFlags::EndMissingHum));

    // the AB message marks its last wind when the sounding ended below 100 hPa
    TestUAMessage ab;
    // Level 0 has wind at 1000 hPa and level 1 at 150 hPa has none, so the sounding ends below 100
    // hPa and level 0 takes TopOfWind.
    ab.AddLevel(MakeLevel(0, 1000, 100, 10, 5, 200, 10));
    ab.AddLevel(MakeLevel(600, 150, 13000, -50, M, M, M));
    ab.PrepareReport();
    EXPECT_TRUE(ab.levels[0].flags & LevelFlags::TopOfWind);
    EXPECT_FALSE(ab.levels[1].flags & LevelFlags::TopOfWind);
    // With the top at 100 hPa a second PrepareReport must remove the mark the first one set.
    ab.levels[1].pressure = 100;
    ab.PrepareReport();
    EXPECT_FALSE(ab.levels[0].flags & LevelFlags::TopOfWind); // the earlier mark is taken away
    // a mark the reader set stays through any number of preparations
    ab.levels[1].flags = LevelFlags::TopOfWind;
    ab.levels[1].pressure = 150;
    // Cycling abMessage shows that, with the top at 150 hPa, both the computed mark on level 0 and
    // the reader's mark on level 1 survive in either kind of message.
    for (bool abMessage : {true, false, true}) {
        ab.abMessage = abMessage;
        ab.PrepareReport();
        EXPECT_TRUE(ab.levels[0].flags & LevelFlags::TopOfWind);
        EXPECT_TRUE(ab.levels[1].flags & LevelFlags::TopOfWind);
    }
    // Back at 100 hPa the computed mark on level 0 goes again while the reader's mark on level 1
    // stays.
    ab.levels[1].pressure = 100;
    ab.PrepareReport();
    EXPECT_FALSE(ab.levels[0].flags & LevelFlags::TopOfWind);
    EXPECT_TRUE(ab.levels[1].flags & LevelFlags::TopOfWind);
}

TEST(TUAMessage, PlausibilityLists)
{
    // Levels in order as time, pressure, height: 0/1000/150, 60/1002.5/140, a rejected 30/1200/10,
    // 50/950/missing, 120/960/600.
    TestUAMessage m;
    m.AddLevel(MakeLevel(0, 1000, 150, 0, 0, 0, 0));
    m.AddLevel(MakeLevel(60, 1002.5f, 140, 0, 0, 0, 0));
    tMsgLevel rejected = MakeLevel(30, 1200, 10, 0, 0, 0, 0);
    rejected.reject = LevelReject::Temperature; // skipped: its reject set is not empty
    m.AddLevel(rejected);
    m.AddLevel(MakeLevel(50, 950, M, 0, 0, 0, 0)); // a missing height is skipped
    m.AddLevel(MakeLevel(120, 960, 600, 0, 0, 0, 0));
    // Rises are 1002.5 over 1000 and 960 over 950, so the level with a missing height still counts
    // for pressure; had the rejected level been read, 1200 would appear here, 30 among time falls
    // and 10 among height falls.
    EXPECT_EQ(m.ListPressureRises(), "1002.5, 960");
    EXPECT_EQ(m.ListTimeFalls(), "50");
    // 140 after 150 is a fall; 600 is compared past the missing height and is not one.
    EXPECT_EQ(m.ListHeightFalls(), "140");
    // checkText is read after ListHeightFalls and matches its result.
    EXPECT_EQ(m.checkText, "140");
    TestUAMessage clean;
    clean.AddLevel(MakeLevel(0, 1000, 150, 0, 0, 0, 0));
    EXPECT_EQ(clean.ListPressureRises(), "");
}

TEST(TUAMessage, EditJournals)
{
    QTemporaryDir dir;
    TestUAMessage m;
    // The journal name is derived from the release file name: same stem, rjII extension for a full
    // message.
    m.releaseFile = QDir(dir.path()).filePath("20240501-1045.info");
    for (int i = 0; i < 4; ++i)
        m.AddLevel(MakeLevel(i, 1000 - i, i, 0, 0, 0, 0));
    m.AddShear(tMsgShear{});
    m.abMessage = false;
    const QString full = QDir(dir.path()).filePath("20240501-1045.rjII");

    // nothing rejected: no journal
    WriteAll(full, "x");
    ASSERT_TRUE(m.SaveEdits());
    EXPECT_FALSE(QFile::exists(full));

    m.levels[1].reject = LevelReject::Wind;
    m.levels[3].reject = LevelReject::All;
    m.shears[0].reject = ShearReject::ShearAbove;
    ASSERT_TRUE(m.SaveEdits());
    // One byte per level holding its reject set: level 1 Wind gives 0x08, level 3 All gives 0x1f,
    // the others 0.
    EXPECT_EQ(ReadAll(full), QByteArray("\x00\x08\x00\x1f", 4));
    // Shear sets go to a separate file with the .w suffix; the one shear rejected ShearAbove gives
    // 0x02.
    EXPECT_EQ(ReadAll(full + ".w"), QByteArray("\x02", 1));

    // only reject sets come back from a journal
    TestUAMessage again;
    again.abMessage = false;
    for (int i = 0; i < 4; ++i)
        again.AddLevel(MakeLevel(i, 1000 - i, i, 0, 0, 0, 0, 0, 0, 0x2));
    again.AddShear(tMsgShear{});
    ASSERT_TRUE(again.LoadEdits(full));
    EXPECT_EQ(again.levels[1].reject, LevelReject::Wind);
    EXPECT_EQ(again.levels[3].reject, LevelReject::All);
    EXPECT_EQ(again.levels[3].flags, 0x2u);
    EXPECT_EQ(again.shears[0].reject, ShearReject::ShearAbove);

    // a full message refuses a journal longer than its levels; an AB message takes what fits
    TestUAMessage shorter;
    shorter.abMessage = false;
    for (int i = 0; i < 3; ++i)
        shorter.AddLevel(MakeLevel(i, 1000 - i, i, 0, 0, 0, 0));
    // Four journal bytes against three levels: the full message refuses and leaves its rejects at
    // zero.
    EXPECT_FALSE(shorter.LoadEdits(full));
    EXPECT_EQ(shorter.levels[1].reject, 0);
    shorter.abMessage = true;
    // As an AB message the same journal applies its first three bytes, so level 1 gets Wind and
    // the fourth byte, All, is dropped.
    EXPECT_TRUE(shorter.LoadEdits(full));
    EXPECT_EQ(shorter.levels[1].reject, LevelReject::Wind);
    EXPECT_EQ(shorter.levels[2].reject, 0);
}

TEST(TUAMessage, LimitsOfLevelsShearsAndRejectSets)
{
    TestUAMessage m;
    // AddLevel and AddShear report a full message by returning false and keep the count at the
    // limit.
    for (int i = 0; i < MaxMsgLevels; ++i)
        ASSERT_TRUE(m.AddLevel(EmptyLevel()));
    EXPECT_FALSE(m.AddLevel(EmptyLevel()));
    EXPECT_EQ(m.levelCount, MaxMsgLevels);
    for (int i = 0; i < MaxMsgShears; ++i)
        ASSERT_TRUE(m.AddShear(tMsgShear{}));
    EXPECT_FALSE(m.AddShear(tMsgShear{}));

    // One set fewer than the levels is refused; shear sets are passed as nullptr in this call.
    const std::vector<uint8_t> tooFew(MaxMsgLevels - 1, 1);
    EXPECT_FALSE(m.ApplyRejectSets(&tooFew, nullptr));
    const std::vector<uint8_t> levelSets(MaxMsgLevels, 4), shearSets(MaxMsgShears, 8);
    // With full-length lists the raw values 4 and 8 land on the last level and the first shear.
    EXPECT_TRUE(m.ApplyRejectSets(&levelSets, &shearSets));
    EXPECT_EQ(m.levels[MaxMsgLevels - 1].reject, 4);
    EXPECT_EQ(m.shears[0].reject, 8);

    // Clear(false) drops the levels with their rejects and leaves the message as an AB message.
    m.Clear(false);
    EXPECT_EQ(m.levelCount, 0);
    EXPECT_EQ(m.levels[0].reject, 0);
    EXPECT_TRUE(m.abMessage);
}

// More levels than the message holds: the plain levels go, evenly; marked levels, the first
// and the last, and the last with a wind stay; shear records follow their levels.
TEST(TUAMessage, FitLevelsThinsPlainLevelsEvenly)
{
    TestUAMessage m;
    // The 3000 extra levels are placed by resizing the vector and setting levelCount directly,
    // since AddLevel would refuse them; the count must still fit uint16_t.
    const int count = MaxMsgLevels + 3000;
    m.levels.resize(count);
    // Each level's time is its source index, so after thinning the time tells which original level
    // survived; the last level with wind is source count-11.
    for (int i = 0; i < count; ++i) {
        const bool wind = i < count - 10; // the top ten levels have no wind
        m.levels[i] = MakeLevel(float(i), 1000 - i * 0.1f, 100 + i * 3.0f, 10, 5, wind ? 270 : M,
                                wind ? 10 : M);
    }
    m.levelCount = uint16_t(count);
    const uint32_t marks[] = {LevelFlags::StandardLevel, LevelFlags::MaxWind,
                              LevelFlags::SignificantTempHum, LevelFlags::FixedHeight,
                              LevelFlags::GroundLayerRow};
    // Every seventh level carries one of the five marks in turn, and all of them must be kept.
    for (int i = 0; i < count; i += 7)
        m.levels[i].flags = marks[(i / 7) % 5];
    // 5001 is not a multiple of seven (7 x 714 + 3), so this MaxWind level, with the shear
    // pointing at it, is a mark outside the pattern.
    m.levels[5001].flags = LevelFlags::MaxWind;
    tMsgShear shear{};
    shear.levelIndex = 5001;
    ASSERT_TRUE(m.AddShear(shear));

    // FitLevels returns how many levels it removed, here exactly the 3000 over the limit.
    EXPECT_EQ(m.FitLevels(), 3000);
    ASSERT_EQ(m.levelCount, MaxMsgLevels);
    int marked = 0;
    for (int i = 0; i < m.levelCount; ++i) {
        const int source = int(m.levels[i].time);
        if (source % 7 == 0)
            ++marked;
        if (i > 0) {
            // Neighbouring kept levels differ by at most 3 source indices, so the plain levels
            // between marks are thinned evenly rather than cut from one end.
            EXPECT_LE(source - int(m.levels[i - 1].time), 3) << "at " << source;
        }
    }
    // (count + 6) / 7 is the number of multiples of seven from 0 to count-1, so every marked level
    // survives.
    EXPECT_EQ(marked, (count + 6) / 7);
    EXPECT_EQ(m.levels[0].time, 0);
    EXPECT_EQ(m.levels[MaxMsgLevels - 1].time, count - 1);
    bool lastWind = false;
    for (int i = 0; i < m.levelCount; ++i)
        lastWind = lastWind || m.levels[i].time == count - 11;
    EXPECT_TRUE(lastWind);
    // The shear's levelIndex is remapped to the new position of source level 5001.
    EXPECT_EQ(m.levels[m.shears[0].levelIndex].time, 5001);

    // Fewer levels: nothing to do. Too many marked levels: refused.
    EXPECT_EQ(m.FitLevels(), 0);
    // Every level is marked SignificantWind1, so none can be dropped to reach the limit.
    m.levels.resize(count);
    for (int i = 0; i < count; ++i)
        m.levels[i] =
            MakeLevel(float(i), 500, 5000, 0, -5, 270, 10, 0, 0, LevelFlags::SignificantWind1);
    m.levelCount = uint16_t(count);
    EXPECT_THROW(m.FitLevels(), StationError);
}

TEST(TUAMessage, StationSettings)
{
    QTemporaryDir dir;
    TestUAMessage m;
    // Without STATION.CNF the load returns false rather than throwing.
    EXPECT_FALSE(m.LoadStationSettings(dir.path(), 3)); // no STATION.CNF

    WriteStationCnf(dir.path(), 3, "single=0\nARVKnum=2\nCorrAz=-0.5\nCorrEl=-0.5\n");
    ASSERT_TRUE(m.LoadStationSettings(dir.path(), 3));
    EXPECT_EQ(m.stationIndex, 27612);
    EXPECT_EQ(m.stationIndexText, "27612");
    EXPECT_EQ(m.systemNumber, 3);
    EXPECT_EQ(m.metadata.radarNumber, 2);
    EXPECT_DOUBLE_EQ(m.metadata.antennaSiteHeight, 156.4); // the barometer's height
    EXPECT_DOUBLE_EQ(m.metadata.antennaHeight, 12);
    // A negative azimuth correction gets 360 added: -0.5 becomes 359.5.
    EXPECT_DOUBLE_EQ(m.metadata.azimuthCorrection, 359.5);
    EXPECT_DOUBLE_EQ(m.metadata.elevationCorrection, -0.5); // below the horizon stays below
    EXPECT_EQ(m.metadata.radome, 1);
    EXPECT_EQ(m.metadata.softwareVersion, QByteArray("2.7"));

    // a station of block 01 keeps its leading zero in headings and file names
    WriteConfigFile(QDir(dir.path()).filePath("STATION.CNF"),
                    "[Station]\nStationLat=60.2\nStationLon=11.1\nStationBarometerHeight=204\n"
                    "StationGroundHeight=204\nStationRSReleaseHeight=204\nStationInd=1384\n"
                    "[ARVK]\nARVK=3\nAntennaHeightAbove=12\nRadome=0\n");
    // The file is rewritten with station index 1384, which is padded to five digits; it sets no
    // software version, which then reads UNKNWN.
    ASSERT_TRUE(m.LoadStationSettings(dir.path(), 3));
    EXPECT_EQ(m.stationIndexText, "01384");
    EXPECT_EQ(m.metadata.softwareVersion, QByteArray("UNKNWN"));

    // the orientation corrections belong to systems 3..7 and 12 only
    WriteStationCnf(dir.path(), 1, "CorrAz=10\n");
    // For system 1 the CorrAz key is ignored and the correction stays missing.
    ASSERT_TRUE(m.LoadStationSettings(dir.path(), 1));
    EXPECT_TRUE(IsMissing(m.metadata.azimuthCorrection));

    const struct {
        const char* extra;
        bool result;
    } bad[] = {{"single=0\nARVKnum=6\n", false}};
    // Its single case is refused by a false return, not by an exception.
    for (const auto& b : bad) {
        WriteStationCnf(dir.path(), 3, b.extra);
        EXPECT_EQ(m.LoadStationSettings(dir.path(), 3), b.result) << b.extra;
    }

    TestUAMessage krv;
    // supportedSystems is a bit mask; with only bit 8 set system 3 is not served and the load
    // throws.
    krv.supportedSystems = 1 << 8;
    WriteStationCnf(dir.path(), 3);
    // ADD_FAILURE is reached only if no StationError is thrown; the refusal text is two lines
    // joined by a carriage return.
    try {
        krv.LoadStationSettings(dir.path(), 3);
        ADD_FAILURE() << "a system the reader does not serve is accepted";
    } catch (const StationError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Проверьте настройки в файле STATION.CNF\r"
                                                 "Система зондирования указана неверно!"));
    }
    WriteStationCnf(dir.path(), 3, "", "0");
    try {
        m.LoadStationSettings(dir.path(), 3);
        ADD_FAILURE() << "a station without latitude is accepted";
    } catch (const StationError& e) {
        EXPECT_TRUE(e.message().endsWith(QString::fromUtf8("Введите пожалуйста широту станции!")));
    }
}

TEST(TUAMessage, CodeTablesAndSondeCodes)
{
    QTemporaryDir dir;
    TestUAMessage m;
    m.systemNumber = 3;
    m.metadata.radarNumber = 2;
    // the master table version is raised to the lowest that defines the variant's descriptors
    const struct {
        int extMeta, tablesVer, expected;
    } versions[] = {{0, 10, 13}, {1, 10, 22}, {2, 30, 30}, {3, 22, 25}, {4, 24, 25}};
    for (const auto& v : versions) {
        ASSERT_TRUE(m.LoadCodeTables(WriteCodeTables(dir.path(), v.extMeta, v.tablesVer)));
        EXPECT_EQ(m.masterTableVersion, v.expected) << v.extMeta << " " << v.tablesVer;
        EXPECT_EQ(m.metadataVariant, v.extMeta);
    }
    EXPECT_EQ(m.configVersion, 4);
    EXPECT_EQ(m.GetSystemTitle(), QString::fromUtf8("Радиолокатор 3"));
    EXPECT_EQ(m.SondeList(), QStringList{QString::fromUtf8("88:МРЗ-3МК")});
    EXPECT_EQ(m.GasList(), QStringList{QString::fromUtf8("Водород")});
    EXPECT_EQ(m.TerminationList(), QStringList{QString::fromUtf8("Разрыв оболочки")});

    EXPECT_EQ(m.NationalDigits(0), "20715");
    EXPECT_EQ(m.NationalDigits(1), "00000");
    // Index 0 picks the first sonde list entry; its national digits follow the 61616 prefix, and
    // its type 88 is the number before the colon in the list.
    ASSERT_TRUE(m.SetSondeCodes(0));
    EXPECT_FALSE(m.SetSondeCodes(1));
    EXPECT_EQ(m.metadata.nationalGroup, QByteArray("61616 20715"));
    EXPECT_EQ(m.metadata.radiosondeType, 88);
    EXPECT_DOUBLE_EQ(m.metadata.frequency, 1782.5e6);
    EXPECT_EQ(m.metadata.groundSystem, 5);
    EXPECT_EQ(m.metadata.humiditySensor, 5);
    ASSERT_TRUE(m.SetBalloon(0));
    EXPECT_DOUBLE_EQ(m.metadata.balloonWeight, 0.8);
    EXPECT_EQ(m.metadata.balloonManufacturer, 4);
    ASSERT_TRUE(m.SetTermination(0));
    EXPECT_EQ(m.metadata.terminationText, QByteArray("Balloon burst"));
    // The gas list holds a single entry, so index 3 is refused.
    EXPECT_FALSE(m.SetGas(3));

    // a file changed after its companion was made is refused
    QFile f(QDir(dir.path()).filePath("BUFRCODES.CNF"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("; edited\r\n");
    f.close();
    EXPECT_FALSE(m.LoadCodeTables(f.fileName()));
}

// Station values that the message's fields cannot carry are refused when the settings load,
// naming the key and the allowed values, not only when a message is sent.
TEST(TUAMessage, StationValuesOutsideTheirFieldsAreRefused)
{
    QTemporaryDir dir;
    const QString station = QDir(dir.path()).filePath("STATION.CNF");
    const QString valid = "[Station]\nStationLat=55.75\nStationLon=37.57\n"
                          "StationBarometerHeight=156.4\nStationGroundHeight=147\n"
                          "StationRSReleaseHeight=147\nStationInd=27612\n"
                          "[ARVK]\nARVK=3\nAntennaHeightAbove=12\nRadome=1\nCorrAz=2\nCorrEl=1\n";
    // Each case swaps one key=value in an otherwise valid file; the refusal names the section,
    // key, given value and allowed range after the common first line.
    const struct {
        const char *from, *to, *refusal;
    } cases[] = {
        {"AntennaHeightAbove=12", "AntennaHeightAbove=255",
         "[ARVK] AntennaHeightAbove=255: допустимо 0..254"},
        {"AntennaHeightAbove=12", "AntennaHeightAbove=-5",
         "[ARVK] AntennaHeightAbove=-5: допустимо 0..254"},
        {"Radome=1", "Radome=2", "[ARVK] Radome=2: допустимо 0..1"},
        {"CorrEl=1", "CorrEl=-12", "[ARVK] CorrEl=-12: допустимо -10..360"},
        {"CorrEl=1", "CorrEl=400", "[ARVK] CorrEl=400: допустимо -10..360"},
        {"CorrAz=2", "CorrAz=-400", "[ARVK] CorrAz=-400: допустимо -370..360"},
        {"StationInd=27612", "StationInd=127001",
         "[Station] StationInd=127001: допустимо 0..126999"},
        {"StationInd=27612", "StationInd=-1", "[Station] StationInd=-1: допустимо 0..126999"},
        {"StationLat=55.75", "StationLat=95", "[Station] StationLat=95: допустимо -90..90"},
        {"StationGroundHeight=147", "StationGroundHeight=13000",
         "[Station] StationGroundHeight=13000: допустимо -400..12707"},
        {"StationBarometerHeight=156.4", "StationBarometerHeight=-500",
         "[Station] StationBarometerHeight=-500: допустимо -400..12707"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // replace works on a copy, so every case starts from the same valid text.
        WriteConfigFile(station, QString(valid).replace(c.from, c.to));
        TestUAMessage m;
        // Only StationError is caught: an out-of-field value must throw rather than return false.
        try {
            m.LoadStationSettings(dir.path(), 3);
            ADD_FAILURE() << "accepted";
        } catch (const StationError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Проверьте настройки в файле STATION.CNF\r") +
                                       QString::fromUtf8(c.refusal));
        }
    }
    // the edges of the fields load
    WriteConfigFile(station, QString(valid)
                                 .replace("AntennaHeightAbove=12", "AntennaHeightAbove=254")
                                 .replace("CorrEl=1", "CorrEl=-10")
                                 .replace("CorrAz=2", "CorrAz=-370")
                                 .replace("Radome=1", "Radome=0"));
    TestUAMessage m;
    // Each bound is inclusive: 254, -10, -370 and 0 all load.
    ASSERT_TRUE(m.LoadStationSettings(dir.path(), 3));
    EXPECT_DOUBLE_EQ(m.metadata.antennaHeight, 254);
    EXPECT_DOUBLE_EQ(m.metadata.elevationCorrection, -10);
    // -370 plus 360 gives -10, the same wrap that turns -0.5 into 359.5.
    EXPECT_DOUBLE_EQ(m.metadata.azimuthCorrection, -10);
    EXPECT_EQ(m.metadata.radome, 0);
}
