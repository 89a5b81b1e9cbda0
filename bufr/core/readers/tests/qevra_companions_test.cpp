// The companion readers: ground layer, source data with its special-points list, and the
// shear groups of the TEMP text.

#include "support/qevra_fixture.h"

#include "StationError.h"

#include <cmath>

namespace {

class Companions : public QevraFixture {};

TEST_F(Companions, GroundLayerRowsAreInsertedByPressure)
{
    Open(5);
    AddLevel(1012.3f, 147, 14);
    AddLevel(1000, 250, 13);
    AddLevel(900, 1000, 8);
    AddLevel(800, 2000, 2);
    Write(".GROUND", {
                         "ZCZC 123",
                         "ПРИЗЕМНЫЙ СЛОЙ 27612 05091 ",
                         " 10 1012.3  5 231  13.4 79  3.6",  // exists already
                         " 20 1005.0  0 270  13.0 100  0.0", // four-digit pressure, U = 100, calm
                         " 30  950.0 // /// ///// // ////",  // a gap: nothing measured
                         " 40  940.0 // ///   9.5 76  4.0",  // no wind
                         " 50  93x.0  5 231   9.5 76  4.0",  // malformed: dropped
                         " 55 -50.0  5 231   9.5 76  4.0",   // no pressure of a sounding: too
                         " 60  920.0  5   0  -1.5 // ////",  // north; no humidity
                         " 70  700.0  5 231  -4.0 76  4.0=", // above the sounding: the end
                         "NNNN",
                     });
    ASSERT_TRUE(m.ReadGroundLayer(Path("20240305-0830.GROUND")));
    ASSERT_EQ(questions.asked.size(), 2);
    EXPECT_TRUE(
        questions.asked[0].startsWith("ПРИЗЕМНЫЙ СЛОЙ - ошибка чтения в строке:\r 50  93x.0"));
    EXPECT_TRUE(questions.asked[1].contains(" 55 -50.0"));
    ASSERT_EQ(m.levelCount, 7);
    const float x = float(MissingValue);
    struct Expected {
        float p, h, d, v, t, u, dew;
    } expected[] = {
        {1012.3f, 147, x, x, 14, 50, 9},
        {1005, 356, 0, 0, 13, 100, 13}, // 10 x 20 m above the barometer, 156 m
        {1000, 250, x, x, 13, 50, 8},
        {940, 556, x, x, 9.5f, 76, 5.5f},
        {920, 756, 360, 5, -1.5f, x, x},
        {900, 1000, x, x, 8, 50, 3},
        {800, 2000, x, x, 2, 50, -3},
    };
    for (int i = 0; i < 7; ++i) {
        const tMsgLevel& l = m.levels[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameValue(l.pressure, e.p)) << l.pressure;
        EXPECT_TRUE(SameValue(l.height, e.h)) << l.height;
        EXPECT_TRUE(SameValue(l.windDir, e.d)) << l.windDir;
        EXPECT_TRUE(SameValue(l.windSpeed, e.v)) << l.windSpeed;
        EXPECT_TRUE(SameValue(l.temperature, e.t)) << l.temperature;
        EXPECT_TRUE(SameValue(l.humidity, e.u)) << l.humidity;
        EXPECT_TRUE(SameValue(l.dewPoint, e.dew)) << l.dewPoint;
    }
    EXPECT_EQ(m.levels[1].flags, uint32_t(LevelFlags::FixedHeight));
    EXPECT_TRUE(IsMissing(m.levels[1].time));

    // Heights count from the launch description's station height when it gives one.
    m.Clear(false);
    Open(5);
    m.infoStationHeight = 147;
    AddLevel(1012.3f, 147, 14);
    AddLevel(900, 1000, 8);
    ASSERT_TRUE(m.ReadGroundLayer(Path("20240305-0830.GROUND")));
    EXPECT_FLOAT_EQ(m.levels[1].height, 347);
    // Without the header line: the reader's message.
    Write(".GROUND", {" 10 1012.3  5 231  13.4 79  3.6"});
    try {
        m.ReadGroundLayer(Path("20240305-0830.GROUND"));
        ADD_FAILURE();
    } catch (const StationError& e) {
        EXPECT_EQ(e.message(), Path("20240305-0830.GROUND") + ":Ошибка заголовка GROUND!");
    }
}

TEST_F(Companions, SourceRowsMatchLevelsByHeightAndTemperature)
{
    struct Case {
        int system;
        float levelHeight, levelT;
        const char *rowHeight, *rowT;
        bool matched;
    } cases[] = {
        {0, 1234, -12.3f, "  1234", "-12.3", true},
        {0, 1234, -12.3f, "  1235", "-12.3", false},
        {2, 1234, -12.3f, "  1230", "-12.3", true},
        {2, 1234, -12.3f, "  1236", "-12.3", false},
        // the two writers round negative temperatures differently
        {2, 1234, -12.3f, "  1234", "-12.4", true},
        {2, 1234, -12.3f, "  1234", "-12.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rowHeight) + " " + c.rowT + " system " +
                     std::to_string(c.system));
        m.Clear(false);
        Open(c.system);
        AddLevel(995.7f, 147, 14, 79, 0x1E1);
        AddLevel(870, c.levelHeight, c.levelT, 50);
        Write(".RAW",
              {"ИСХОДНЫЕ ДАННЫЕ", "ВРЕМ     H      D      E      A     T  U",
               QString("  99  1000   1000  45.00  50.00  -10.0 50"),
               QString(" 100%1   2000  30.00  90.00 %2 50").arg(c.rowHeight).arg(c.rowT, 5)});
        Write(".SP", {" 100 D V"});
        ASSERT_TRUE(m.ReadSourceData(Path("20240305-0830.RAW")));
        EXPECT_TRUE(IsMissing(m.levels[0].time)); // the surface is never matched
        if (!c.matched) {
            EXPECT_TRUE(IsMissing(m.levels[1].time));
            continue;
        }
        EXPECT_FLOAT_EQ(m.levels[1].time, 100);
        // 2 km slant range at 30 degrees elevation, due east
        EXPECT_NEAR(m.levels[1].dLat, 0, 1e-5);
        EXPECT_NEAR(m.levels[1].dLon,
                    2 * std::cos(M_PI / 6) / (111.19 * std::cos(55.75 * M_PI / 180)), 1e-4);
        EXPECT_EQ(m.levels[1].flags & 0x180,
                  c.system == 0 ? 0u : 0x180u); // ".SP" marks, not system 0
    }
}

TEST_F(Companions, SourceRowsOneSecondApartGoToTheNearestHeight)
{
    Open(2);
    AddLevel(995.7f, 147, 14, 79, 0x1E1);
    AddLevel(800, 2000, -20, 40);
    Write(".RAW",
          {"ВРЕМ     H      D      E      A     T  U", " 398  1995   3000  30.00  90.00 -19.9 40",
           " 399  1999   3000  30.00  90.00 -19.9 40", " 400  2004   3000  30.00  90.00 -20.0 40"});
    // No ".SP": the observer goes on without the wind marks, or cancels.
    questions.answers = {1};
    ASSERT_TRUE(m.ReadSourceData(Path("20240305-0830.RAW")));
    EXPECT_FLOAT_EQ(m.levels[1].time, 399);
    EXPECT_EQ(questions.asked,
              QStringList{
                  "Нет файла особых точек SP!\rОсобые точки ветра могут быть учтены не полностью"});
    questions.answers = {2};
    EXPECT_FALSE(m.ReadSourceData(Path("20240305-0830.RAW")));
    // Without a column header the table is not read; a row that is no number is an input error.
    Write(".RAW", {"ИСХОДНЫЕ ДАННЫЕ"});
    EXPECT_FALSE(m.ReadSourceData(Path("20240305-0830.RAW")));
    Write(".RAW", {"ВРЕМ     H      D      E      A     T  U", "abc"});
    EXPECT_THROW(m.ReadSourceData(Path("20240305-0830.RAW")), InOutError);
}

// Without an observer a bad row of a companion table fails the load, naming the file and the
// line, instead of being dropped.
TEST_F(Companions, UnattendedReadErrorsFailTheLoad)
{
    Open(2);
    questions.unattended = true;
    AddLevel(995.7f, 147, 14, 79, 0x1E1);
    AddLevel(800, 2000, -20, 40);
    const struct {
        const char* ext;
        QStringList lines;
        const char* head;
    } cases[] = {
        {".GROUND",
         {"ПРИЗЕМНЫЙ СЛОЙ 27612 05091", " 10  990.0  5 231  13.4 79  3.6",
          " 20  98x.0  5 231  13.4 79  3.6"},
         "ПРИЗЕМНЫЙ СЛОЙ - ошибка чтения в строке:"},
        {".RAW",
         {"ВРЕМ     H      D      E      A     T  U", " 398  1995   3000  30.00  90.00 -19.9 40",
          " 39x  1999   3000  30.00  90.00 -19.9 40"},
         "RAW(DATA) - ошибка чтения:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        Write(c.ext, c.lines);
        const QString file = Path(QString("20240305-0830") + c.ext);
        try {
            if (QString(c.ext) == ".GROUND")
                m.ReadGroundLayer(file);
            else
                m.ReadSourceData(file);
            ADD_FAILURE() << "a bad row was dropped without an observer";
        } catch (const StationError& e) {
            EXPECT_TRUE(e.message().startsWith(QString(c.head) + " " + file + ", строка 3:\r"))
                << e.message().toStdString();
        }
    }
    EXPECT_TRUE(questions.asked.isEmpty());
}

TEST_F(Companions, ShearGroupsOfTheMaximumWindSections)
{
    Open(5);
    m.SetABMessage(false);
    AddLevel(995.7f, 147, 14);
    AddLevel(250.4f, 10300, -50); // within 1 hPa, but not a maximum wind
    AddLevel(250.2f, 10310, -50, 10, LevelFlags::MaxWind);
    AddLevel(200, 11800, -56, 10, LevelFlags::MaxWind);
    AddLevel(100, 16000, -56, 10);
    AddLevel(15, 28000, -50, 5, LevelFlags::MaxWind);
    Write(".KN04", {
                       "TTAA  05091 27612 99996 14035 23005 00111 ///// ///// 92764",
                       "10039 23005 85462 05444 23505 70020 04750 24005 50558 21357",
                       // a temperature group of -77.6 C followed by a 400 hPa group
                       "25005 40720 31758 25506 30917 77657 27041 40720 56560 27041",
                       "88226 56559 27044 77250", // a short line never ends the reading
                       "27045 41012 66200 26040 40810=",
                       "",
                       "TTBB  05093 27612 00996 14035 77250 27045 41012=",
                       "TTCC  05092 27612 70845 56567 27005 88999 77150 27005",
                       "41110=",
                       "UUAA  05091 27612 88999 77999=",
                   });
    m.ReadTempSpecials();
    ASSERT_EQ(m.shearCount, 3);
    struct Expected {
        int level;
        float below, above;
    } expected[] = {{2, 10, 12}, {3, 8, 10}, {5, 11, 10}};
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(m.shears[s].levelIndex, expected[s].level);
        EXPECT_EQ(m.shears[s].shearBelow, expected[s].below);
        EXPECT_EQ(m.shears[s].shearAbove, expected[s].above);
        EXPECT_EQ(m.shears[s].pressure, m.levels[expected[s].level].pressure);
        EXPECT_EQ(m.shears[s].height, m.levels[expected[s].level].height);
    }
    EXPECT_EQ(m.levels[1].flags, 0u);

    // The AB message takes no group above 100 hPa; at most six records are kept.
    m.shearCount = 0;
    m.SetABMessage(true);
    m.ReadTempSpecials();
    EXPECT_EQ(m.shearCount, 2);
    m.shearCount = 0;
    QString groups = "TTAA 05091 27612 88999";
    for (int i = 0; i < 7; ++i)
        groups += " 77250 27045 41012";
    Write(".KN04", {groups + "="});
    m.ReadTempSpecials();
    EXPECT_EQ(m.shearCount, MaxMsgShears);
    // Ship, dropsonde and mobile schemes have parts A and C too.
    m.shearCount = 0;
    m.SetABMessage(false);
    Write(".KN04", {"UUCC 05092 99557 10376 88999 77150 27005 41110="});
    m.ReadTempSpecials();
    ASSERT_EQ(m.shearCount, 1);
    EXPECT_EQ(m.shears[0].levelIndex, 5);
}

TEST_F(Companions, Tae3LevelsTakeTheShearOfTheNearestPressure)
{
    Open(6);
    m.SetABMessage(false);
    AddLevel(995.7f, 147, 14);
    AddLevel(250.9f, 10290, -50);
    AddLevel(250.3f, 10300, -50);
    Write(".KN04", {"TTAA 05091 27612 88999 77250 27045 41012="});
    m.ReadTempSpecials();
    ASSERT_EQ(m.shearCount, 1);
    EXPECT_EQ(m.shears[0].levelIndex, 2);
    EXPECT_TRUE(m.levels[2].flags & LevelFlags::MaxWind);
    // A profile system keeps only levels with the maximum-wind mark.
    m.shearCount = 0;
    m.systemNumber = 5;
    m.levels[2].flags = 0;
    m.ReadTempSpecials();
    EXPECT_EQ(m.shearCount, 0);
}

TEST_F(Companions, Tae3MaximumWindComesFromTheGroupAlone)
{
    // A 77 or 66 group marks the maximum wind with or without the shear group after it; 77999
    // says there is none (it names no level near 999 or 99.9 hPa).
    Open(6);
    m.SetABMessage(false);
    AddLevel(999.4f, 120, 14);
    AddLevel(300.2f, 9200, -45);
    AddLevel(250.3f, 10300, -50);
    AddLevel(99.6f, 16100, -56);
    AddLevel(20.1f, 26500, -55);
    Write(".KN04",
          {"TTAA 05091 27612 88999 77300 26040 66250 27045=", "TTCC 05092 27612 88999 77999=",
           "TTAA 05091 27612 88999 77999=", "TTCC 05092 27612 88999 66201 27005 41110="});
    m.ReadTempSpecials();
    const uint32_t wanted[] = {0, LevelFlags::MaxWind, LevelFlags::MaxWind, 0, LevelFlags::MaxWind};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.levels[i].flags, wanted[i]) << m.levels[i].pressure;
    EXPECT_EQ(m.shearCount, 1);
    // The AB message takes no group above 100 hPa.
    for (int i = 0; i < 5; ++i)
        m.levels[i].flags = 0;
    m.shearCount = 0;
    m.SetABMessage(true);
    m.ReadTempSpecials();
    EXPECT_EQ(m.levels[4].flags, 0u);
    EXPECT_EQ(m.levels[1].flags, uint32_t(LevelFlags::MaxWind));
}

} // namespace
