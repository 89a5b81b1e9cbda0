// The ТАЭ-3 table readers: the first layout as the telegram generator writes it, the second
// layout with its special-points file, and the release step around them.

#include "support/qevra_fixture.h"

#include "StationError.h"

#include <cmath>

namespace {

// A first-layout row in the generator's widths.
QString Row1(const QString& marks, const QString& h, const QString& p, const QString& t = "",
             const QString& u = "", const QString& d = "", const QString& v = "",
             const QString& td = "")
{
    // Marks are left-justified in five characters, and H and P are right-justified in six, with
    // two blanks between fields; "ИП", "0.111" and "1000.0" give "ИП      0.111  1000.0".
    QString row = QString("%1  %2  %3").arg(marks, -5).arg(h, 6).arg(p, 6);
    // An empty temperature makes the row end at its pressure, which is the shape the ИП and filler
    // rows below use; otherwise T, U, D, V and TD follow in widths 5, 3, 3, 4 and 5, so an empty D
    // or V still keeps its blanks.
    if (!t.isEmpty())
        row += QString("  %1 %2  %3  %4  %5").arg(t, 5).arg(u, 3).arg(d, 3).arg(v, 4).arg(td, 5);
    return row;
}

// Five header lines: a different station argument provokes "Не та станция", and dropping the last
// line makes the header check fail at step 4.
QStringList Header1(const QString& station = "27612")
{
    return {"ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-3", "СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ : " + station,
            "КОД ОБЛАЧНОСТИ : 31500", "D ВЛАЖНОСТИ ПРИ ВЫПУСКЕ       : 0 %",
            "         H       P       T    U   D      V   TD"};
}

// A second-layout row: mark, H, P, T, then the remainder as the radar software writes it.
QString Row2(const QString& mark, const QString& h, const QString& p, const QString& t,
             const QString& r)
{
    // Mark in three, H in six, P in seven and T in six, with no separators; the remainder r is
    // appended as given, so a three-digit humidity as in " 100 240  8.0  0.0" makes it one
    // character longer than " 79 231  5.0  3.5".
    return QString("%1%2%3%4%5").arg(mark, -3).arg(h, 6).arg(p, 7).arg(t, 6).arg(r);
}

QStringList Header2()
{
    // Four lines and no humidity-at-release line; the cases using this layout name their
    // companions .GLAYER and .RAWDATA rather than .GROUND and .RAW.
    return {"ТАЭ-3", "СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ: 27612", "КОД ОБЛАЧНОСТИ: 31500",
            "  H      P     T  U   D    V   TD"};
}

class Tae3 : public QevraFixture {
protected:
    // Every case starts with the prefix "5.3.2024-8.30", so the paths written by Write and built
    // by Path, and the file names in the error texts, all carry it.
    void SetUp() override { Open(2, "5.3.2024-8.30"); }
    // The ground layer and the source data are present, so the release runs without questions.
    void WriteCompanions(const QString& ground, const QString& raw)
    {
        // A ground layer with its title and terminator only; its presence alone keeps the "Нет
        // файла ПРИЗЕМНЫЙ СЛОЙ" question from being asked.
        Write(ground, {"ПРИЗЕМНЫЙ СЛОЙ 27612 05091", "="});
        // The source data file holds only its column header, with no data rows.
        Write(raw, {"ВРЕМ     H      D      E      A     T  U"});
        Write(".sp", {"   0 T U D V"});
        // Special points with nothing listed; the file exists, so the missing-SPoints question
        // seen in SecondLayoutWithSpecialPoints is not asked.
        Write(".SPoints", {"0", "0"});
    }
};

TEST_F(Tae3, FirstLayoutAsTheGeneratorWritesIt)
{
    // Heights are written in kilometres and come out as metres (0.111 becomes 111); rows marked ИП
    // carry only H and P and come out with flag 0x2 and every other value missing.
    Write(".TAE03",
          Header1() + QStringList{
                          Row1("ИП", "0.111", "1000.0"),
                          Row1("G", "0.147", "995.7", "14.0", "79", "231", "5.0", "3.5"),
                          Row1("TUW", "0.301", "978.0", "12.9", "100", "232", "12.3", "0.0"),
                          Row1("ИП", "0.764", "925.0", "10.0", "77", "232", "5.0", "3.9"),
                          Row1("", "1.500", "846.1", "5.2", "73", "235", "5.0", "4.4"),
                          Row1("  V", "1.512", "845.0", "5.1", "73", "235", "5.6", "4.4"),
                          Row1("T", "2.172", "780.0", "-1.5", "5", "", "", "5.0"),
                          Row1("НГ D", "11.204", "226.4", "-56.6", "10", "270", "44.6", "9.0"),
                          Row1("", "12.000", "200.0", "-56.5", "9", "000", "0.0", "9.0"),
                          Row1("ИП", "16.190", "100.0") + "  ///// ///  ///  ////  /////",
                      });
    WriteCompanions(".GROUND", ".RAW");
    ASSERT_TRUE(m.ReadTae3Release());
    EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('|').toStdString();
    ASSERT_EQ(m.levelCount, 10);
    struct Expected {
        float h, p, t, u, d, v, dew;
        uint32_t flags;
    };
    const float x = float(MissingValue);
    // Dew points are T minus TD: 14.0 − 3.5 = 10.5 on the surface row, and 12.9 − 0.0 = 12.9 where
    // U is 100.
    const Expected expected[] = {
        {111, 1000, x, x, x, x, x, 0x2},
        {147, 995.7f, 14, 79, 231, 5, 10.5f, 0x1E1},
        {301, 978, 12.9f, 100, 232, 12.3f, 12.9f,
         0x20 | 0x40 | 0x180}, // U = 100, a decimal speed, W
        {764, 925, 10, 77, 232, 5, 6.1f, 0x2},
        {1500, 846.1f, 5.2f, 73, 235, 5, 0.8f, 0x20000}, // a whole height: no default wind flags
        {1512, 845, 5.1f, 73, 235, 5.6f, 0.7f, 0x100},
        {2172, 780, -1.5f, 5, x, x, -6.5f, 0x20},
        {11204, 226.4f, -56.6f, 10, 270, 44.6f, -65.6f, 0x4 | 0x80},
        {12000, 200, -56.5f, 9, 0, 0, -65.5f, 0x20000}, // calm has direction 0
        {16190, 100, x, x, x, x, x, 0x2},
    };
    for (int i = 0; i < 10; ++i) {
        const tMsgLevel& l = m.levels[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameValue(l.height, e.h)) << l.height;
        EXPECT_TRUE(SameValue(l.pressure, e.p)) << l.pressure;
        EXPECT_TRUE(SameValue(l.temperature, e.t)) << l.temperature;
        EXPECT_TRUE(SameValue(l.humidity, e.u)) << l.humidity;
        EXPECT_TRUE(SameValue(l.windDir, e.d)) << l.windDir;
        EXPECT_TRUE(SameValue(l.windSpeed, e.v)) << l.windSpeed;
        EXPECT_TRUE(SameValue(l.dewPoint, e.dew)) << l.dewPoint;
        EXPECT_EQ(l.flags, e.flags);
        // The first layout has no time column and the RAW companion has no rows, so every level's
        // time stays missing.
        EXPECT_TRUE(IsMissing(l.time));
    }
}

TEST_F(Tae3, FirstLayoutSurfaceHeightsAndTopLevel)
{
    // The lowercase .tae3 extension is read as well as .TAE03 in the case above.
    Write(".tae3", Header1() + QStringList{
                                   Row1("", "0.512", "1000.0", "14.0", "79", "", "", "3.5"),
                                   Row1("", "0.900", "960.0", "11.0", "79", "231", "5.0", "3.5"),
                                   Row1("", "1.200", "930.0", "9.0", "79", "231", "5.0", "3.5"),
                               });
    WriteCompanions(".GROUND", ".RAW");
    ASSERT_TRUE(m.ReadTae3Release());
    ASSERT_EQ(m.levelCount, 3);
    EXPECT_FLOAT_EQ(m.levels[0].height, -12); // 1000 hPa below sea level: 500 - 512
    EXPECT_FLOAT_EQ(m.levels[0].windDir, 0);  // a surface without wind gets calm
    EXPECT_FLOAT_EQ(m.levels[0].windSpeed, 0);
    EXPECT_EQ(m.levels[2].flags, 0x180u | 0x20); // the top level with a temperature

    // The AB message stops below 100 hPa; a top standard surface keeps its flags.
    m.SetABMessage(true);
    Write(".tae3",
          Header1() + QStringList{
                          Row1("", "0.147", "995.7", "14.0", "79", "231", "5.0", "3.5"),
                          Row1("ИП", "16.190", "100.0", "-56.0", "5", "270", "10.0", "9.0"),
                          Row1("", "16.300", "99.0", "-56.0", "5", "270", "10.0", "9.0"),
                      });
    ASSERT_TRUE(m.ReadTae3Release());
    // The 99.0-hPa row is not read, so the 100-hPa row is last and keeps only 0x2 rather than the
    // 0x180 | 0x20 the top level got in the first table.
    ASSERT_EQ(m.levelCount, 2);
    EXPECT_EQ(m.levels[1].flags, 0x2u);
}

TEST_F(Tae3, NewerTableKindWinsAndMissingCompanionsAsk)
{
    Write(".tae3",
          Header1() + QStringList{Row1("", "0.147", "995.7", "14.0", "79", "231", "5.0", "3.5")});
    Write(".TAE03",
          Header1() + QStringList{Row1("", "0.147", "995.7", "14.0", "79", "231", "5.0", "3.5"),
                                  Row1("", "0.300", "978.0", "12.0", "79", "231", "5.0", "3.5")});
    // Backdating the .tae3 by a minute makes the two-row .TAE03 the newer file, so two levels are
    // read rather than one.
    QFile f(Path("5.3.2024-8.30.tae3"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    f.close();
    // This case writes no companions, so two questions come in order, ground layer first and then
    // source data; answering 1 to each goes on without them.
    questions.answers = {1, 1};
    ASSERT_TRUE(m.ReadTae3Release());
    EXPECT_EQ(m.levelCount, 2);
    EXPECT_EQ(
        questions.asked,
        (QStringList{
            "Нет файла ПРИЗЕМНЫЙ СЛОЙ GROUND!\rПродолжить формирование BUFR без данных ПРИЗЕМНЫЙ "
            "СЛОЙ?",
            "Нет файла исходных данных RAW\rПродолжить формирование BUFR без привязки результатов "
            "зондирования к полетному времени и координатам?"}));
    // Answer 2 to the first question cancels, and the release returns false.
    questions.answers = {2};
    EXPECT_FALSE(m.ReadTae3Release());
}

TEST_F(Tae3, HeaderErrorsAndBadRows)
{
    WriteCompanions(".GROUND", ".RAW");
    // Errors name the table, the file that holds the fault.
    const QString file = Path("5.3.2024-8.30.tae03");
    // Writes the lines as the .tae03 table and returns the StationError text, or an empty string
    // when the release ends without throwing, whatever it returns.
    const auto message = [&](const QStringList& lines) {
        Write(".tae03", lines);
        try {
            m.ReadTae3Release();
        } catch (const StationError& e) {
            return e.message();
        }
        return QString();
    };
    // With only two lines the header check fails at step 3; each message starts with the table's
    // own path.
    EXPECT_EQ(message({"ТАЭ-3", "H       P       T"}), file + ":ТАЭ3 - Ошибка заголовка[3]!");
    EXPECT_EQ(message(Header1("27613")), file + ":ТАЭ3 - Не та станция!");
    EXPECT_EQ(message(Header1().mid(0, 4)), file + ":ТАЭ3 - Ошибка заголовка[4]!");
    // A remainder of one to four characters mid-table; at the end it only ends the data.
    EXPECT_TRUE(
        message(Header1() + QStringList{Row1("", "0.147", "995.7") + QString(7, ' ') + "  1",
                                        Row1("", "0.2", "990.0")})
            .startsWith("!ТАЭ-3 - неизвестная ошибка!"));
    // The same seven blanks and "  1" after the pressure on the last row throw nothing, so the
    // lambda returns an empty string.
    EXPECT_EQ(message(Header1() +
                      QStringList{Row1("", "0.147", "995.7", "14.0", "79", "231", "5.0", "3.5"),
                                  Row1("", "0.2", "990.0") + QString(7, ' ') + "  1"}),
              "");
    // A field that is not a number: the observer drops the row.
    questions.answers = {1};
    // The "1x.0" temperature raises one question; answer 1 drops that row, which keeps the 995.7
    // and 980.0 rows.
    EXPECT_EQ(message(Header1() +
                      QStringList{Row1("", "0.147", "995.7", "14.0", "79", "231", "5.0", "3.5"),
                                  Row1("", "0.2", "990.0", "1x.0", "79", "231", "5.0", "3.5"),
                                  Row1("", "0.3", "980.0", "12.0", "79", "231", "5.0", "3.5")}),
              "");
    EXPECT_EQ(m.levelCount, 2);
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_TRUE(questions.asked[0].startsWith("ТАЭ-3 - ошибка чтения в строке:\r"));
}

TEST_F(Tae3, ImpossiblePressureIsAReadErrorNotTheTopOfTheData)
{
    // In the AB message only a real pressure below 100 hPa ends the data; a pressure of 0 or
    // less is a bad row in both layouts, while a filler without pressure and height is skipped.
    WriteCompanions(".GROUND", ".RAW");
    m.SetABMessage(true);
    // The -50.0 row is asked about and dropped, while the -0.999/-999.0 row without T is passed
    // over with no question, which leaves one question and two levels.
    Write(".tae03",
          Header1() + QStringList{Row1("", "0.147", "995.7", "14.0", "79", "231", "5.0", "3.5"),
                                  Row1("", "0.300", "-50.0", "12.0", "79", "231", "5.0", "3.5"),
                                  Row1("", "-0.999", "-999.0"),
                                  Row1("", "0.600", "950.0", "11.0", "79", "231", "5.0", "3.5")});
    questions.answers = {1};
    ASSERT_TRUE(m.ReadTae3Release());
    EXPECT_EQ(m.levelCount, 2);
    ASSERT_EQ(questions.asked.size(), 1);
    // The question quotes the bad row, so its pressure text appears in it.
    EXPECT_TRUE(questions.asked[0].contains("-50.0")) << questions.asked[0].toStdString();

    // The same rules in the second layout: a 0.0 pressure is a bad row, and the all-blank Row2 is
    // a filler.
    Open(7);
    m.SetABMessage(true);
    Write(".SPoints", {"0", "0"});
    Write(".GLAYER", {"ПРИЗЕМНЫЙ СЛОЙ 27612 05091", "="});
    Write(".RAWDATA", {"ВРЕМ     H      D      E      A     T  U"});
    Write(".tae3", Header2() + QStringList{
                                   Row2("", "0.147", "995.7", "14.0", " 79 231  5.0  3.5"),
                                   Row2("", "0.300", "0.0", "12.0", " 79 231  5.0  3.5"),
                                   Row2("", "", "", "", ""),
                                   Row2("", "0.600", "950.0", "11.0", " 79 231  5.0  3.5"),
                               });
    questions.asked.clear();
    questions.answers = {1};
    ASSERT_TRUE(m.ReadTae3Release());
    EXPECT_EQ(m.levelCount, 2);
    ASSERT_EQ(questions.asked.size(), 1);
    // The quoted row shows H and P separated by one blank, although the table holds them in fixed
    // columns.
    EXPECT_TRUE(questions.asked[0].startsWith("ТАЭ-3 - ошибка чтения в строке:\r0.300 0.0"))
        << questions.asked[0].toStdString();
}

TEST_F(Tae3, SecondLayoutWithSpecialPoints)
{
    // The .info file gives the ground pressure and wind that OpenRelease reads; the case below
    // notes that without a surface pressure no row becomes the surface.
    Open(7);
    Write(".info",
          {"OnGroundPressure: 995.7", "OnGroundWindDirection: 231", "OnGroundWindVelocity: 5"});
    uint8_t sonde = 0;
    ASSERT_TRUE(m.OpenRelease(m.releaseFile, sonde));
    // The entries 1250 and 1500 equal, in metres, the heights of the rows at 1.250 and 1.500 km.
    Write(".SPoints", {"2 direction", "0 231", "1250 240", "2", "0 5", "1500 9.5", "0", "0"});
    Write(".tae3", Header2() + QStringList{
                                   Row2("", "0.147", "995.7", "14.0", " 79 231  5.0  3.5"),
                                   Row2("U", "1.250", "870.0", "6.0", " 100 240  8.0  0.0"),
                                   Row2("T", "1.500", "850.0", "4.0", " 73 245  9.5  4.4"),
                                   Row2("ТР", "11.000", "226.4", "-56.0", " 10 270 40.0  9.0"),
                               });
    Write(".GLAYER", {"ПРИЗЕМНЫЙ СЛОЙ 27612 05091", "="});
    Write(".RAWDATA", {"ВРЕМ     H      D      E      A     T  U"});
    ASSERT_TRUE(m.ReadTae3Release());
    EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('|').toStdString();
    ASSERT_EQ(m.levelCount, 4);
    // The surface gets the same 0x1E1 as in the first layout.
    EXPECT_EQ(m.levels[0].flags, 0x1E1u);
    EXPECT_FLOAT_EQ(m.levels[1].humidity, 100); // U = 100 from column 24 shifts the rest
    EXPECT_FLOAT_EQ(m.levels[1].windDir, 240);
    EXPECT_FLOAT_EQ(m.levels[1].windSpeed, 8);
    EXPECT_FLOAT_EQ(m.levels[1].dewPoint, 6);
    EXPECT_EQ(m.levels[1].flags, 0x40u | 0x80);
    EXPECT_EQ(m.levels[2].flags, 0x20u | 0x20000 | 0x100 | 0x2);
    EXPECT_EQ(m.levels[3].flags, 0x4u | 0x20000 | 0x20); // the top level with a temperature

    // Without special points and without a surface pressure no row is the surface.
    m.Clear(false);
    // A fresh start in a folder with no .info and no .SPoints, which triggers the missing
    // special-points question below.
    Open(0, "5.3.2024-8.30");
    Write(".tae3",
          Header2() + QStringList{Row2("", "0.147", "995.7", "14.0", " 79 231  5.0  3.5")});
    Write(".GLAYER", {"ПРИЗЕМНЫЙ СЛОЙ 27612 05091", "="});
    Write(".RAWDATA", {"ВРЕМ     H      D      E      A     T  U"});
    // Answer 1 goes on without special points; that question is the last one asked.
    questions.answers = {1};
    ASSERT_TRUE(m.ReadTae3Release());
    EXPECT_EQ(questions.asked.last(),
              "Нет файла особых точек SPoints!\rОсобые точки ветра могут быть учтены не полностью");
    EXPECT_EQ(m.levels[0].flags, 0x180u | 0x20); // the only level is the top
    // An unreadable point: the observer goes on without special points, or cancels.
    Write(".SPoints", {"2", "0 231", "x 240"});
    questions.answers = {1};
    ASSERT_TRUE(m.ReadTae3Release());
    EXPECT_EQ(questions.asked.last().toStdString(),
              "SPoints - ошибка особых точек направления ветра(2)\rПерейти к вводу ТАЭ-3?");
    questions.answers = {2};
    EXPECT_FALSE(m.ReadTae3Release());
    // Without an observer the release is not made without its special points.
    questions.unattended = true;
    questions.asked.clear();
    try {
        m.ReadTae3Release();
        ADD_FAILURE() << "read without its special points";
    } catch (const StationError& e) {
        EXPECT_EQ(e.message(), "SPoints - ошибка особых точек направления ветра(2): " +
                                   Path("5.3.2024-8.30.SPoints"));
    }
    EXPECT_TRUE(questions.asked.isEmpty());
}

} // namespace
