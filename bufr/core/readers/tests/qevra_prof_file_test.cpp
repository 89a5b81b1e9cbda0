// The profile-table reader: column shifts, wind rules, marks, filters, the surface and the
// standard surfaces, and what a bad table gives.

#include "support/qevra_fixture.h"

#include "StationError.h"

#include <cmath>

namespace {

// One data line in the generator's widths; values are texts so a test can widen or spoil one.
QString Row(const QString& t, const QString& h, const QString& p, const QString& d,
            const QString& v, const QString& temp, const QString& u, const QString& td,
            const QString& marks = "", const QString& range = "100", const QString& e = "45.00",
            const QString& a = "50.00")
{
    return QString("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 ")
               .arg(t, 4)
               .arg(range, 6)
               .arg(h, 5)
               .arg(p, 7)
               .arg(e, 6)
               .arg(a, 6)
               .arg(d, 6)
               .arg(v, 5)
               .arg(temp, 6)
               .arg(u, 2)
               .arg(td, 4) +
           marks;
}

QStringList Header(const QString& station = "27612")
{
    return {"Индекс станции : " + station,
            "Дата выпуска : 05.03.2024",
            "Местное время выпуска : 08:30",
            "Время выпуска по ВСВ : 08:30",
            "Код облачности : 31500",
            "Код радиозонда : 90",
            "x",
            "x",
            "x",
            "   t      d     h       P      E      A      D     V      T  U   TD  SP"};
}

class ProfFile : public QevraFixture {
protected:
    void SetUp() override
    {
        Open(5);
        Write(".GROUND", {"ПРИЗЕМНЫЙ СЛОЙ 27612 05091", "="});
    }
    bool Read(const QStringList& rows, const QString& ext = ".prof.1")
    {
        Write(ext, Header() + rows);
        return m.ReadProfFile();
    }
};

TEST_F(ProfFile, ColumnsOfEveryTimeWidthAndWideValues)
{
    ASSERT_TRUE(Read({
        Row("0", "147", "995.70", "231.00", "5.00", "14.04", "79", "3.5", "TUDV"),
        // V of 100 m/s and more takes a column more; so does a humidity of 100
        Row("61", "452", "960.00", "270.00", "123.40", "-1.20", "100", "0.0"),
        Row("9999", "30000", "12.00", "/////", "/////", "-45.00", "5", "12.0"),
        // 10000 s and later: the time column widens and shifts the row
        Row("10000", "30005", "11.99", "271.00", "15.00", "-45.10", "5", "12.1"),
    }));
    ASSERT_EQ(m.levelCount, 4);
    EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('|').toStdString();
    EXPECT_EQ(m.cloudGroup, QByteArray("31500"));
    const tMsgLevel& s = m.levels[0];
    EXPECT_FLOAT_EQ(s.pressure, 995.7f);
    EXPECT_FLOAT_EQ(s.dewPoint, 14.04f - 3.5f);
    EXPECT_EQ(s.flags, 0x1u | 0x20 | 0x40 | 0x80 | 0x100);
    EXPECT_FLOAT_EQ(m.levels[1].windSpeed, 123.4f);
    EXPECT_FLOAT_EQ(m.levels[1].temperature, -1.2f);
    EXPECT_FLOAT_EQ(m.levels[1].humidity, 100);
    EXPECT_FLOAT_EQ(m.levels[1].dewPoint, -1.2f);
    EXPECT_TRUE(IsMissing(m.levels[2].windDir) && IsMissing(m.levels[2].windSpeed));
    EXPECT_FLOAT_EQ(m.levels[3].time, 10000);
    EXPECT_FLOAT_EQ(m.levels[3].height, 30005);
    EXPECT_FLOAT_EQ(m.levels[3].pressure, 11.99f);
    EXPECT_FLOAT_EQ(m.levels[3].windDir, 271);
    EXPECT_FLOAT_EQ(m.levels[3].temperature, -45.1f);
    EXPECT_FLOAT_EQ(m.levels[3].dewPoint, -57.2f);
    // The position from slant range and angles: 100 m at 45 degrees elevation.
    EXPECT_NEAR(m.levels[3].dLat, 0.0707 * std::cos(50 * M_PI / 180) / 111.19, 1e-5);
}

TEST_F(ProfFile, RadarTablesWithDecimalTimesShiftTheColumns)
{
    // The time written with a decimal point: '.' at character 3, 4 or 5 sets the shift.
    ASSERT_TRUE(Read({
        Row("0.0", "147", "995.70", "231.00", "5.00", "14.04", "79", "3.5"),
        Row("100.5", "652", "930.00", "231.00", "5.00", "10.00", "79", "3.5"),
        Row("1000.5", "5652", "530.00", "231.00", "5.00", "-20.00", "79", "3.5"),
    }));
    ASSERT_EQ(m.levelCount, 3);
    EXPECT_FLOAT_EQ(m.levels[1].time, 100.5f);
    EXPECT_FLOAT_EQ(m.levels[2].time, 1000.5f);
    EXPECT_FLOAT_EQ(m.levels[2].height, 5652);
    EXPECT_FLOAT_EQ(m.levels[2].temperature, -20);
}

TEST_F(ProfFile, WindRules)
{
    struct Case {
        const char *d, *v;
        double dir, speed; // MissingValue: missing
    } cases[] = {
        {"0.00", "5.00", 360, 5},
        {"270.00", "0.04", 0, 0.04},
        {"0.00", "0.00", MissingValue, MissingValue},
        {"-1.00", "5.00", MissingValue, MissingValue},
        {"//////", "5.00", MissingValue, MissingValue},
    };
    QStringList rows;
    for (const Case& c : cases)
        rows << Row("5", "200", "990.00", c.d, c.v, "10.00", "50", "5.0");
    ASSERT_TRUE(Read(rows));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        if (IsMissing(cases[i].dir)) {
            EXPECT_TRUE(IsMissing(m.levels[i].windDir) && IsMissing(m.levels[i].windSpeed));
        } else {
            EXPECT_NEAR(m.levels[i].windDir, cases[i].dir, 1e-4);
            EXPECT_NEAR(m.levels[i].windSpeed, cases[i].speed, 1e-4);
        }
    }
}

TEST_F(ProfFile, MarksSetTheLevelFlags)
{
    struct Case {
        const char* marks;
        bool dewPoint;
        uint32_t flags;
    } cases[] = {
        {"TR1T", true, 0x4 | 0x20}, {"TR1", true, 0x4},  {"uRU", true, 0},     {"UI", false, 0},
        {"U", true, 0x40},          {"dRD", true, 0},    {"VvR", true, 0x110}, {"vR", true, 0x10},
        {"M", true, 0x10},          {"VI", true, 0x100}, {"tRT", true, 0},     {"TI", true, 0x20},
    };
    QStringList rows;
    for (const Case& c : cases)
        rows << Row("5", "200", "990.00", "200.00", "5.00", "10.00", c.dewPoint ? "50" : "//",
                    c.dewPoint ? "5.0" : "////", c.marks);
    ASSERT_TRUE(Read(rows));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(m.levels[i].flags, cases[i].flags) << cases[i].marks;
}

TEST_F(ProfFile, SurfaceStandardSurfacesAndFilters)
{
    Write(".info",
          {"OnGroundPressure: 995.7", "OnGroundWindDirection: 231", "OnGroundWindVelocity: 5"});
    uint8_t sonde = 0;
    ASSERT_TRUE(m.OpenRelease(m.releaseFile, sonde));
    m.filterOn = true;
    ASSERT_TRUE(Read({
        // a row extrapolated below the ground: time 0 at the station height, no T and U
        Row("0", "147", "1000.00", "//////", "/////", "//////", "//", "////", "", "//////",
            "//////", "//////"),
        Row("0", "147", "995.70", "//////", "/////", "14.00", "79", "3.5"),
        Row("0", "150", "995.68", "//////", "/////", "14.00", "79", "3.5"),
        Row("10", "1000", "925.00", "231.00", "5.00", "10.00", "79", "3.5"),
        Row("20", "2000", "850.01", "231.00", "5.00", "5.00", "79", "3.5"),
        Row("30", "7000", "700.00", "231.00", "5.00", "-4.00", "79", "3.5"),
        Row("40", "7200", "500.00", "231.00", "5.00", "-20.00", "79", "3.5", "", "100", "45.00",
            "180.00"),
    }));
    ASSERT_EQ(m.levelCount, 7);
    EXPECT_EQ(m.levels[1].flags, 0x1u);
    EXPECT_EQ(m.levels[2].flags, 0u); // only the first qualifying row is the surface
    // both rows at launch near the surface pressure take the launch description's wind
    EXPECT_FLOAT_EQ(m.levels[1].windDir, 231);
    EXPECT_FLOAT_EQ(m.levels[2].windSpeed, 5);
    EXPECT_EQ(m.levels[3].flags, 0x2u);
    EXPECT_EQ(m.levels[4].flags, 0u); // 850.01 is not 850; the pointer waits at 850
    EXPECT_EQ(m.levels[5].flags, 0x2u);
    EXPECT_EQ(m.levels[6].flags, 0x2u);
    EXPECT_EQ(m.levels[0].flags & 0x2, 0x2u); // 1000 hPa below the ground
    // the height filter: 1000, 2000, then 7000 jumps more than 4000 m from the mean
    EXPECT_EQ(m.levels[5].reject, LevelReject::Height);
    EXPECT_EQ(m.levels[4].reject, 0);
    // the azimuth filter: 180 degrees after 50
    EXPECT_EQ(m.levels[6].reject, LevelReject::Position);
}

TEST_F(ProfFile, ABMessageStopsBelow100hPaAndTheGroundLayerIsStillRead)
{
    m.SetABMessage(true);
    Write(".GROUND", {"ПРИЗЕМНЫЙ СЛОЙ 27612 05091", " 10 990.0  5 231  13.4 79  3.6", "="});
    ASSERT_TRUE(Read({
        Row("0", "147", "995.70", "231.00", "5.00", "14.00", "79", "3.5"),
        Row("100", "16000", "100.00", "231.00", "5.00", "-56.00", "20", "9.0"),
        Row("101", "16005", "99.90", "231.00", "5.00", "-56.00", "20", "9.0"),
        Row("102", "16010", "99.80", "231.00", "5.00", "-56.00", "20", "9.0"),
    }));
    ASSERT_EQ(m.levelCount, 3);
    EXPECT_FLOAT_EQ(m.levels[1].pressure, 990);
    EXPECT_EQ(m.levels[1].flags, uint32_t(LevelFlags::FixedHeight));
}

TEST_F(ProfFile, BadTablesGiveTheirMessages)
{
    // a malformed row: the observer continues (row dropped), stops (rows so far kept) or cancels
    const QStringList rows = {Row("0", "147", "995.70", "231.00", "5.00", "14.00", "79", "3.5"),
                              Row("5", "1x7", "990.00", "231.00", "5.00", "14.00", "79", "3.5"),
                              Row("6", "180", "989.00", "231.00", "5.00", "14.00", "79", "3.5")};
    for (int answer : {1, 2, 3}) {
        questions.answers = {answer};
        questions.asked.clear();
        EXPECT_EQ(Read(rows), answer != 3);
        ASSERT_EQ(questions.asked.size(), 1);
        EXPECT_TRUE(questions.asked[0].startsWith("PROF - ошибка чтения:\r   5 ")) << answer;
        if (answer != 3) {
            EXPECT_EQ(m.levelCount, answer == 1 ? 2 : 1);
        }
    }
    // a row cut short before its humidity: a clear error naming file and line
    try {
        Read({Row("0", "147", "995.70", "231.00", "5.00", "14.00", "79", "3.5").left(58)});
        ADD_FAILURE();
    } catch (const StationError& e) {
        EXPECT_TRUE(e.message().startsWith("PROF -ошибка:")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(".prof.1, строка 11")) << e.message().toStdString();
    }
    // wrong station; no "SP" column; no ground layer (the observer cancels)
    Write(".prof.1", Header("27613"));
    EXPECT_THROW(m.ReadProfFile(), StationError);
    QStringList noSp = Header();
    noSp[9] = "   t      d     h";
    Write(".prof.1", noSp);
    EXPECT_FALSE(m.ReadProfFile());
    QFile::remove(Path("20240305-0830.GROUND"));
    questions.answers = {2};
    questions.asked.clear();
    EXPECT_FALSE(Read({Row("0", "147", "995.70", "231.00", "5.00", "14.00", "79", "3.5")}));
    EXPECT_EQ(questions.asked,
              QStringList{"Нет файла ПРИЗЕМНЫЙ СЛОЙ GROUND!\rПродолжить формирование BUFR без "
                          "данных ПРИЗЕМНЫЙ СЛОЙ?"});
}

TEST_F(ProfFile, ImpossibleNumbersAreReadErrors)
{
    // A pressure of 0 or less, or a number no field holds, is a bad row: the observer is asked
    // (and drops it here); it does not end the AB message's data.
    m.SetABMessage(true);
    for (const char* p : {"-50.00", "0.00", "989E82", "inf", "nan"}) {
        SCOPED_TRACE(p);
        questions.asked.clear();
        questions.answers = {1};
        ASSERT_TRUE(Read({Row("0", "147", "995.70", "231.00", "5.00", "14.00", "79", "3.5"),
                          Row("5", "200", p, "231.00", "5.00", "14.00", "79", "3.5"),
                          Row("6", "230", "989.00", "231.00", "5.00", "14.00", "79", "3.5")}));
        EXPECT_EQ(questions.asked.size(), 1);
        ASSERT_EQ(m.levelCount, 2);
        EXPECT_FLOAT_EQ(m.levels[1].pressure, 989);
    }
}

TEST_F(ProfFile, UnattendedABadRowOrACutLastLineFailsTheLoad)
{
    questions.unattended = true;
    const QString first = Row("0", "147", "995.70", "231.00", "5.00", "14.00", "79", "3.5");
    try {
        Read({first, Row("5", "1x7", "990.00", "231.00", "5.00", "14.00", "79", "3.5")});
        ADD_FAILURE() << "a bad row was dropped without an observer";
    } catch (const StationError& e) {
        EXPECT_TRUE(e.message().startsWith("PROF - ошибка чтения: " + Path("20240305-0830.prof.1") +
                                           ", строка 12:\r   5 "))
            << e.message().toStdString();
    }
    EXPECT_TRUE(questions.asked.isEmpty());

    // The last row complete in its columns but without its line end: the file was cut.
    QFile f(Path("20240305-0830.prof.1"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ToCp1251((Header() + QStringList{first, first}).join("\r\n")));
    f.close();
    try {
        m.ReadProfFile();
        ADD_FAILURE() << "a cut file was read without an observer";
    } catch (const StationError& e) {
        EXPECT_TRUE(e.message().contains("строка 12: файл обрезан")) << e.message().toStdString();
    }
    // At the window the table is read as it stands.
    questions.unattended = false;
    ASSERT_TRUE(m.ReadProfFile());
    EXPECT_EQ(m.levelCount, 2);
}

TEST_F(ProfFile, EveryRowOfALongFlightIsReadAndTheNewerKindWins)
{
    // More rows than the message holds are all read (LoadData thins them), without a question.
    QStringList rows;
    for (int i = 0; i < MaxMsgLevels + 5; ++i)
        rows << Row(QString::number(i), QString::number(147 + i),
                    QString::number(995 - i * 0.1, 'f', 2), "231.00", "5.00", "10.00", "50", "5.0");
    Write(".prof", Header() + rows.mid(0, 3));
    ASSERT_TRUE(Read(rows));
    EXPECT_EQ(m.levelCount, MaxMsgLevels + 5);
    EXPECT_FLOAT_EQ(m.levels[MaxMsgLevels + 4].time, MaxMsgLevels + 4);
    EXPECT_TRUE(questions.asked.isEmpty());
    // a ".prof" written after the ".prof.1" wins
    QFile f(Path("20240305-0830.prof"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    ASSERT_TRUE(m.ReadProfFile());
    EXPECT_EQ(m.levelCount, 3);
}

} // namespace
