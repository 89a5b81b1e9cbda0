// The text-table loaders on small fixtures of the forms their files take: the radar systems'
// tables and the telegram generator's, faults and truncations included.

#include "TextReader.h"
#include "loaders/Archive.h"
#include "loaders/ArchiveInput.h"
#include "support/archive_fixture.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The level-row value the loaders put in a field they could not read, such as a wind speed above
// 300 or a humidity-only row's wind; every level-row test compares against it.
const float Missing = -999;
// The profile-row counterpart of Missing: a raw row's wind, slashed fields, and the height above
// station when no launch row was read.
const float ProfMissing = -9999;

// Each test gets a fresh fixture folder, recorder and archive. The constructor hands the recorder
// to the archive, so whatever the loaders report lands in prompts.messages or prompts.warnings,
// where the tests compare it.
class ArchiveText : public ::testing::Test {
protected:
    ArchiveText() { archive.SetPrompts(&prompts); }

    // Copies every item of a buffer out as a tLevelRow so a test can check the size and index
    // rows; it is used for PrimLevels, SecLevels, PrimCOR and SecFTR.
    std::vector<tLevelRow> levels(const tMyBaseArray& Buffer) const
    {
        std::vector<tLevelRow> rows;
        for (int i = 0; i < Buffer.Count(); ++i)
            rows.push_back(Buffer.Item<tLevelRow>(i));
        return rows;
    }

    FixtureFolder folder;
    PromptRecorder prompts;
    // Declared after prompts, so it is destroyed first and the recorder pointer it holds stays
    // valid for the archive's whole life.
    TArchive archive;
};

// A first-layout ТАЭ-3 row: the mark and the height, pressure and temperature columns as the
// telegram generator prints them (columns 1 to 28), then the rest from column 29.
QString taeRow(const QString& Temperature, const QString& Rest, double Height = 0.15,
               double Pressure = 990)
{
    // Seven spaces, a six-character height in km, two spaces and a six-character pressure fill 21
    // columns, and the seven-character temperature ends at column 28. For example, 0.15 and 990
    // give "        0.150   990.0" ahead of "   12.3". The loader turns the 0.150 km into a Height
    // of 150.
    return QString::asprintf("       %6.3f  %6.1f", Height, Pressure) + Temperature + Rest;
}

// A title, a station line and a column heading. TAEWithoutHeader shows a file without this table
// head is refused with "Заголовок ТАЭ?!". With three head lines, the first data row is the file's
// fourth line.
const QStringList taeHead = {"ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-3",
                             "СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ : 27612",
                             "         H       P       T    U   D      V   TD"};

} // namespace

// Each case shares the same head columns, so only humidity and wind vary. The true argument sends
// the rows to PrimLevels, and false, as in the next test, sends them to SecLevels.
TEST_F(ArchiveText, FirstLayoutTAEColumns)
{
    // The rest of each row (from column 29) and what it holds. The telegram generator prints
    // the humidity right-aligned in four characters; the radar systems print it in characters
    // 3 to 4, and a humidity of 100 one character wider, shifting the wind right.
    struct Case {
        const char* rest;
        float humidity, direction, speed;
    };
    // In the "2.57" case the rest is four humidity characters, five direction, six speed and seven
    // dew-point characters (22 in all), and a 23rd character that is a digit voids the speed.
    const Case cases[] = {
        {"  85  270  12.3    2.5", 85, 270, 12.3f},
        {" 100  270  12.3    2.5", 100, 270, 12.3f}, // generator, humidity 100
        {"  100  270  12.3   2.5", 100, 270, 12.3f}, // radar form, humidity 100
        {"   5  270  12.3    2.5", 5, 270, 12.3f},
        {"  85  270 300.0    2.5", 85, 270, 300},      // 300 stays
        {"  85  270 300.1    2.5", 85, 270, Missing},  // above 300 is no speed
        {"  85  270  12.3    2.57", 85, 270, Missing}, // a digit in the 23rd character
        {"  85  ///  ////    2.5", 85, Missing, Missing},
        {"  85", 85, Missing, Missing},
        {"  85  000   0.0    2.5", 85, 0, 0},
    };
    QStringList lines = taeHead;
    for (const Case& c : cases)
        lines << taeRow("   12.3", c.rest);
    ASSERT_TRUE(archive.LoadTAE(folder.WriteText("a.TAE03", lines), true));
    const auto rows = levels(archive.PrimLevels);
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].rest);
        EXPECT_FLOAT_EQ(rows[i].Humidity, cases[i].humidity);
        EXPECT_FLOAT_EQ(rows[i].WindDirection, cases[i].direction);
        EXPECT_FLOAT_EQ(rows[i].WindSpeed, cases[i].speed);
        EXPECT_FLOAT_EQ(rows[i].Temperature, 12.3f);
        EXPECT_FLOAT_EQ(rows[i].Height, 150);
        EXPECT_FLOAT_EQ(rows[i].Pressure, 990);
        // The first layout has no time column, so every row's Time is 0.
        EXPECT_EQ(rows[i].Time, 0);
    }
    // Index 4 is the speed-300.0 row. Rows 5 to 8 lack a speed or a direction, and row 9's calm
    // 000 / 0.0 is not counted as wind either.
    EXPECT_EQ(archive.PrimWindTop, 4) << "rows without wind or with -999 are not the wind top";
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(ArchiveText, FirstLayoutTAEDropsAndStops)
{
    const QString lines[] = {
        taeRow("   10.0", "  85  270  12.3    2.5"),
        taeRow("  /////", " ///  ///  ////  /////"), // no temperature: not a row
        "ИП     0.123   925.0",                      // standard isobar without data
        "       x.123   925.0   10.0  85",           // read error: dropped, message
        taeRow("    9.0", "  80  260  10.0    2.5"),
        taeRow("    8.0", "  8x  260  10.0    2.5"), // bad humidity: reading stops
        taeRow("    7.0", "  80  260  10.0    2.5"),
    };
    ASSERT_TRUE(archive.LoadTAE(
        folder.WriteText("b.tae3", taeHead + QStringList(std::begin(lines), std::end(lines))),
        false));
    const auto rows = levels(archive.SecLevels);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0].Temperature, 10);
    EXPECT_FLOAT_EQ(rows[1].Temperature, 9);
    // Both stored rows carry wind, so the wind top is the last index, 1.
    EXPECT_EQ(archive.SecWindTop, 1);
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(prompts.warnings,
              QStringList{"!Ошибка чтения!\nb.tae3, строка 7: Ошибка чтения: \"x.123\" не число\n"
                          "       x.123   925.0   10.0  85\nПропущено строк с ошибками: 1"});
}

// The preset 7 shows the loader rewrites PrimWindTop even when it throws: after one good row the
// bad temperature on the fifth line ends the load, and the top becomes 0.
TEST_F(ArchiveText, FirstLayoutTAEBadTemperatureEndsTheLoad)
{
    archive.PrimWindTop = 7;
    const QString name = folder.WriteText(
        "c.TAE03", taeHead + QStringList{taeRow("   10.0", "  85  270  12.3    2.5"),
                                         taeRow("   1x.0", "  85  270  12.3    2.5")});
    try {
        archive.LoadTAE(name, true);
        ADD_FAILURE() << "no error";
    } catch (const TextReadError& e) {
        EXPECT_EQ(e.message(), "c.TAE03, строка 5: Ошибка чтения: \"1x.0\" не число");
    }
    EXPECT_EQ(archive.PrimLevels.Count(), 1);
    EXPECT_EQ(archive.PrimWindTop, 0) << "the wind top is stored before the error goes out";
}

// The preloaded row shows that a refused file still empties the target buffer. Both layouts report
// the missing head as a message, not a warning, and return false; only a missing file throws
// InOutError.
TEST_F(ArchiveText, TAEWithoutHeader)
{
    archive.PrimLevels.Add(tLevelRow{});
    EXPECT_FALSE(archive.LoadTAE(folder.WriteText("d.TAE03", {"no table here"}), true));
    EXPECT_EQ(archive.PrimLevels.Count(), 0);
    EXPECT_FALSE(archive.LoadTAEAlt(folder.WriteText("e.TAE3", {"H P T"}), true));
    EXPECT_EQ(prompts.messages,
              QStringList({"d.TAE03: Заголовок ТАЭ?!", "e.TAE3: Заголовок ТАЭ?!"}));
    EXPECT_THROW(archive.LoadTAE(folder.Path("missing.TAE03"), true), InOutError);
}

// Second layout: after three mark characters come a six-character height, a seven-character
// pressure and a six-character temperature, then humidity, direction and speed separated by
// spaces. A "T" mark does not stop the row. A row with only humidity keeps Missing wind, and rows
// lacking pressure or temperature are dropped silently. The unreadable eighth line stops reading
// with the "Строки после неё не прочитаны" warning, so the ninth line's row is never stored.
TEST_F(ArchiveText, SecondLayoutTAE)
{
    const QStringList lines = {
        "СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ: 27612",
        "   H      P     T  U   D    V   TD",
        "   " + QString::asprintf("%6.3f%7.1f%6.1f", 0.15, 990.0, 12.3) + " 85 270   12  2.5",
        "T  " + QString::asprintf("%6.3f%7.1f%6.1f", 1.5, 850.0, 5.0) + " 100 280   15  2.5",
        "   " + QString::asprintf("%6.3f%7.1f%6.1f", 2.0, 800.0, 3.0) + " 60",
        "   " + QString::asprintf("%6.3f       %6.1f", 2.5, 3.0),  // no pressure: dropped
        "   " + QString::asprintf("%6.3f%7.1f      ", 2.5, 750.0), // no temperature: dropped
        "   bad",                                                  // read error: reading stops
        "   " + QString::asprintf("%6.3f%7.1f%6.1f", 3.0, 700.0, 1.0) + " 60",
    };
    ASSERT_TRUE(archive.LoadTAEAlt(folder.WriteText("f.TAE3", lines), true));
    const auto rows = levels(archive.PrimLevels);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FLOAT_EQ(rows[0].Height, 150);
    EXPECT_FLOAT_EQ(rows[0].Pressure, 990);
    EXPECT_FLOAT_EQ(rows[0].Temperature, 12.3f);
    EXPECT_FLOAT_EQ(rows[0].Humidity, 85);
    EXPECT_FLOAT_EQ(rows[0].WindDirection, 270);
    EXPECT_FLOAT_EQ(rows[0].WindSpeed, 12);
    EXPECT_FLOAT_EQ(rows[1].Humidity, 100);
    EXPECT_FLOAT_EQ(rows[1].WindDirection, 280);
    EXPECT_FLOAT_EQ(rows[1].WindSpeed, 15);
    EXPECT_FLOAT_EQ(rows[2].WindDirection, Missing);
    // The third row (humidity only) has no wind, so the top stays at index 1.
    EXPECT_EQ(archive.PrimWindTop, 1);
    EXPECT_EQ(prompts.warnings,
              QStringList{"!Ошибка чтения!\nf.TAE3, строка 8: Ошибка чтения: \"bad\" не число\n"
                          "   bad\nСтроки после неё не прочитаны"});
}

namespace {

// A profile row in the telegram generator's columns, with the time printed by TimeFormat.
QString profRow(const char* Time, double Range, double Height, double Humidity, const char* Marks,
                const char* Temperature = "  -5.25")
{
    // Time is copied as given, so a test can shift every later column by printing a longer time.
    // The other fields are fixed except range, height, humidity, temperature and marks. For
    // example, ("  10", 1500, 197, 80, "T U TR1") gives "  10   1500   197  850.00  30.50 120.25
    // 270.50 12.25  -5.25 80  3.5 T U TR1".
    return QString(Time) +
           QString::asprintf(" %6.0f %5.0f %7.2f %6.2f %6.2f %6.2f %5.2f", Range, Height, 850.0,
                             30.5, 120.25, 270.5, 12.25) +
           Temperature + QString::asprintf(" %2.0f %4.1f ", Humidity, 3.5) + Marks;
}

// The column heading a profile table is recognised by. ProfileDecimalTimesShiftTheColumns uses it
// as the only head line, with no station line.
const QString profHeader =
    "   t      d     h       P      E      A      D     V      T  U   TD  SP";

// Reads only the primary profile buffer; each LoadProf call here, with either flag, fills
// PrimProf.
tProfRow prof(const TArchive& Archive, int Index)
{
    return Archive.PrimProf.Item<tProfRow>(Index);
}

} // namespace

// HeightAboveStation is each row's height minus the launch row's height: 197 − 147 = 50, and 30147
// − 147 = 30000. The marks map as the cases show: a time-0 row is pmLaunch, "T U TR1" gives
// temperature and humidity, "TR1" and "uR U" give nothing, and "DVvRM" gives direction and speed.
// A slashed temperature becomes ProfMissing while the humidity on that row is still read.
TEST_F(ArchiveText, ProfileRows)
{
    struct Case {
        QString line;
        float time, range, height, heightAboveStation, humidity, temperature;
        int marks;
    };
    const Case cases[] = {
        {profRow("   0", 0, 147, 85, ""), 0, 0, 147, 0, 85, -5.25f, pmLaunch},
        {profRow("  10", 1500, 197, 80, "T U TR1"), 10, 1500, 197, 50, 80, -5.25f,
         pmTemperature | pmHumidity},
        {profRow("  20", 1500, 247, 80, "TR1"), 20, 1500, 247, 100, 80, -5.25f, 0},
        {profRow("  30", 1500, 297, 80, "uR U"), 30, 1500, 297, 150, 80, -5.25f, 0},
        {profRow("  40", 1500, 347, 80, "DVvRM"), 40, 1500, 347, 200, 80, -5.25f,
         pmDirection | pmSpeed},
        {profRow("  50", 1500, 397, 100, "U"), 50, 1500, 397, 250, 100, -5.25f, pmHumidity},
        {profRow("  60", 1500, 447, 5, "", " //////"), 60, 1500, 447, 300, 5, ProfMissing, 0},
        // The generator prints whole seconds: 10000 s and more take five characters.
        {profRow("10000", 95000, 30147, 100, "TU"), 10000, 95000, 30147, 30000, 100, -5.25f,
         pmTemperature | pmHumidity},
        {profRow("10001", 95000, 30152, 7, ""), 10001, 95000, 30152, 30005, 7, -5.25f, 0},
    };
    QStringList lines = {"Индекс станции : 27612", profHeader};
    for (const Case& c : cases)
        lines << c.line;
    ASSERT_TRUE(archive.LoadProf(folder.WriteText("g.prof.1", lines), true));
    ASSERT_EQ(archive.PrimProf.Count(), int(std::size(cases)));
    for (int i = 0; i < archive.PrimProf.Count(); ++i) {
        const Case& c = cases[i];
        const tProfRow r = prof(archive, i);
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_FLOAT_EQ(r.Time, c.time);
        EXPECT_FLOAT_EQ(r.SlantRange, c.range);
        EXPECT_FLOAT_EQ(r.Height, c.height);
        EXPECT_FLOAT_EQ(r.HeightAboveStation, c.heightAboveStation);
        EXPECT_FLOAT_EQ(r.Elevation, 30.5f);
        EXPECT_FLOAT_EQ(r.Azimuth, 120.25f);
        EXPECT_FLOAT_EQ(r.WindDirection, 270.5f);
        EXPECT_FLOAT_EQ(r.WindSpeed, 12.25f);
        EXPECT_FLOAT_EQ(r.Temperature, c.temperature);
        EXPECT_FLOAT_EQ(r.Humidity, c.humidity);
        EXPECT_EQ(r.Marks, c.marks);
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(ArchiveText, ProfileDecimalTimesShiftTheColumns)
{
    // The radar software prints decimal times; the '.' in the 4th character shifts every
    // column by one, in the 5th by two.
    const QStringList lines = {
        profHeader, profRow("99.5", 1500, 500, 80, ""), profRow("100.0", 1500, 600, 80, ""),
        profRow("1000.0", 1500, 700, 80, ""), profRow("1000.5", 1500, 800, 80, "")};
    // "99.5" keeps the four-character width of "   0", so nothing moves. "100.0" has its '.' in
    // the fourth character and is one wider, and "1000.0" has it in the fifth and is two wider.
    // The checked heights and humidity show the later columns are still found.
    ASSERT_TRUE(archive.LoadProf(folder.WriteText("h.prof", lines), true));
    ASSERT_EQ(archive.PrimProf.Count(), 4);
    EXPECT_FLOAT_EQ(prof(archive, 0).Time, 99.5f);
    EXPECT_FLOAT_EQ(prof(archive, 1).Time, 100);
    EXPECT_FLOAT_EQ(prof(archive, 1).Height, 600);
    EXPECT_FLOAT_EQ(prof(archive, 2).Height, 700);
    EXPECT_FLOAT_EQ(prof(archive, 3).Time, 1000.5f);
    EXPECT_FLOAT_EQ(prof(archive, 3).Humidity, 80);
    // The first row is at 99.5 s, not 0, so no launch height exists to subtract from.
    EXPECT_EQ(prof(archive, 1).HeightAboveStation, ProfMissing) << "no launch row was read";
}

// File lines: heading 1, launch row 2, bad temperature 3, good row 4, "  40  bad" 5. Two rows are
// stored, and the warning names only the third line with a count of 1; the unreadable last line
// adds neither a row nor a count.
TEST_F(ArchiveText, ProfileBadLinesAreShownAndDropped)
{
    const QString bad = profRow("  20", 1500, 247, 80, "", "  -x.25");
    const QStringList lines = {profHeader, profRow("   0", 0, 147, 85, ""), bad,
                               profRow("  30", 1500, 297, 80, ""), "  40  bad"};
    ASSERT_TRUE(archive.LoadProf(folder.WriteText("i.prof", lines), true));
    EXPECT_EQ(archive.PrimProf.Count(), 2);
    EXPECT_EQ(prompts.warnings,
              QStringList{"!Ошибка чтения prof!\ni.prof, строка 3: Ошибка чтения: \"-x.25\" не "
                          "число\n" +
                          bad + "\nПропущено строк с ошибками: 1"})
        << "a bad last line ends reading without a message";
}

// With false, LoadProf reads the raw table, and the rows still go to PrimProf. The station height
// 147 from the "ВЫСОТА НАД УРОВНЕМ МОРЯ" line gives HeightAboveStation 197 − 147 = 50. Raw rows
// carry no wind (ProfMissing) and the pmRawRow mark. Slashed fields become ProfMissing, and a
// five-character time such as 10000 is still read.
TEST_F(ArchiveText, RawTable)
{
    const QStringList lines = {
        "ИСХОДНЫЕ ДАННЫЕ ЗОНДИРОВАНИЯ ЗА 23.11.2026 23:30",
        "    ВЫСОТА НАД УРОВНЕМ МОРЯ :   147",
        "ВРЕМ     H      D      E      A     T  U",
        QString::asprintf("%4d %5d %6.0f %6.2f %6.2f %5.1f %2.0f", 10, 197, 1500.0, 30.5, 120.25,
                          -5.3, 85.0),
        QString::asprintf("%4d %5d", 20, 247) + " ////// ////// ////// ///// //",
        QString::asprintf("%5d %5d %6.0f %6.2f %6.2f %5.1f %3.0f", 10000, 30147, 95000.0, 20.5,
                          90.0, -60.0, 100.0),
    };
    ASSERT_TRUE(archive.LoadProf(folder.WriteText("j.RAW", lines), false));
    ASSERT_EQ(archive.PrimProf.Count(), 3);
    const tProfRow a = prof(archive, 0), b = prof(archive, 1), c = prof(archive, 2);
    EXPECT_FLOAT_EQ(a.Time, 10);
    EXPECT_FLOAT_EQ(a.Height, 197);
    EXPECT_FLOAT_EQ(a.HeightAboveStation, 50);
    EXPECT_FLOAT_EQ(a.SlantRange, 1500);
    EXPECT_FLOAT_EQ(a.Elevation, 30.5f);
    EXPECT_FLOAT_EQ(a.Azimuth, 120.25f);
    EXPECT_FLOAT_EQ(a.Temperature, -5.3f);
    EXPECT_FLOAT_EQ(a.Humidity, 85);
    EXPECT_EQ(a.WindDirection, ProfMissing);
    EXPECT_EQ(a.WindSpeed, ProfMissing);
    EXPECT_EQ(a.Marks, pmRawRow);
    EXPECT_EQ(b.SlantRange, ProfMissing);
    EXPECT_EQ(b.Temperature, ProfMissing);
    EXPECT_FLOAT_EQ(b.HeightAboveStation, 100);
    EXPECT_FLOAT_EQ(c.Time, 10000);
    EXPECT_FLOAT_EQ(c.HeightAboveStation, 30000);

    // Without the station height line there are no rows.
    ASSERT_TRUE(archive.LoadProf(folder.WriteText("k.RAW", {lines[2], lines[3]}), false));
    EXPECT_EQ(archive.PrimProf.Count(), 0);
    // A bad time ends the load with the error; the rows before it stay.
    EXPECT_THROW(archive.LoadProf(folder.WriteText("l.RAW", lines.mid(0, 4) << "  x0  197"), false),
                 TextReadError);
    EXPECT_EQ(archive.PrimProf.Count(), 1);
}

// TU rows may be separated by tabs or spaces; the empty and blank lines add no rows, so two
// remain. In the CRD line the third number is the azimuth and the fourth the elevation, both in
// radians: 1.5707963 → 90°, and 0.5 × 180/π ≈ 28.648°. With false the row goes to SecCRD.
TEST_F(ArchiveText, TelemetryAndCoordinates)
{
    ASSERT_TRUE(archive.LoadTU(
        folder.WriteText("m.tu", {"0.00\t12.50\t85.00", "1 12.4 84.9", "", "  "}), true));
    ASSERT_EQ(archive.PrimTU.Count(), 2);
    EXPECT_FLOAT_EQ(archive.PrimTU.Item<tTURow>(1).Humidity, 84.9f);

    ASSERT_TRUE(archive.LoadCRD(folder.WriteText("m.CRD", {"10 1500 1.5707963 0.5"}), false));
    const tCRDRow c = archive.SecCRD.Item<tCRDRow>(0);
    EXPECT_FLOAT_EQ(c.Time, 10);
    EXPECT_FLOAT_EQ(c.SlantRange, 1500);
    EXPECT_NEAR(c.Azimuth, 90.0, 1e-5);
    EXPECT_NEAR(c.Elevation, 28.648, 1e-3);

    // A bad number ends the load; the rows before stay.
    EXPECT_THROW(archive.LoadTU(folder.WriteText("n.tu", {"0 12 85", "1 1x 85", "2 12 85"}), true),
                 TextReadError);
    // The second line's "1x" throws, leaving the first row, and nothing is reported through
    // prompts.
    EXPECT_EQ(archive.PrimTU.Count(), 1);
    EXPECT_TRUE(prompts.warnings.isEmpty());
}

// TD times become fractions of a day, so 12:00:00 → 0.5 and 06:00:30 → 21630/86400. The four
// numbers are scaled by 0.8 and stored as Tr, Tt1, Tu, Tt2 in that order: 100 → 80, 200 → 160, 300
// → 240, 400 → 320. The all-zero first line adds no row, which leaves two.
TEST_F(ArchiveText, TelemetryPeriods)
{
    ASSERT_TRUE(archive.LoadTD(folder.WriteText(
        "o.TD", {"12:00:00 0 0 0 0", "12:00:00 100 200 300 400", "06:00:30 1 1 1 1"})));
    ASSERT_EQ(archive.PrimTD.Count(), 2);
    const tTDRow a = archive.PrimTD.Item<tTDRow>(0);
    EXPECT_DOUBLE_EQ(a.Time, 0.5);
    EXPECT_FLOAT_EQ(a.Tr, 80);
    EXPECT_FLOAT_EQ(a.Tt1, 160);
    EXPECT_FLOAT_EQ(a.Tt2, 320);
    EXPECT_FLOAT_EQ(a.Tu, 240);
    EXPECT_DOUBLE_EQ(archive.PrimTD.Item<tTDRow>(1).Time, (6 * 3600 + 30) / 86400.0);
    EXPECT_THROW(archive.LoadTD(folder.WriteText("p.TD", {"12:0x:00 1 2 3 4"})), TextReadError);

    // CD lines are "T time a b c d" after a head line, stored unscaled in the same Tr, Tt1, Tu,
    // Tt2 order. Of the four T lines only the rows at times 10 and 12 are kept; the time-0 line
    // and the all-zero " T 11" line are not. "T12" without a space still gives time 12.
    ASSERT_TRUE(
        archive.LoadCD(folder.WriteText("q.CD", {"header", "T 10 100 200 300 400", "T 0 1 2 3 4",
                                                 " T 11 0 0 0 0", "  T12 1 2 3 4"})));
    ASSERT_EQ(archive.PrimTD.Count(), 2);
    const tTDRow b = archive.PrimTD.Item<tTDRow>(0);
    EXPECT_DOUBLE_EQ(b.Time, 10);
    EXPECT_FLOAT_EQ(b.Tr, 100);
    EXPECT_FLOAT_EQ(b.Tt1, 200);
    EXPECT_FLOAT_EQ(b.Tt2, 400);
    EXPECT_FLOAT_EQ(b.Tu, 300);
    EXPECT_DOUBLE_EQ(archive.PrimTD.Item<tTDRow>(1).Time, 12);
}

namespace {

// Ten significant digits keep radian values such as 0.9738937 whole; the values are joined by
// tabs, as the SR10 tables are.
QString numbers(std::initializer_list<double> Values)
{
    QStringList out;
    for (double v : Values)
        out << QString::number(v, 'g', 10);
    return out.join('\t');
}

} // namespace

// Columns used: 0 time, 1 height, 2 and 3 latitude and longitude in radians (0.9738937 → 55.8°,
// 0.6557 → about 37.569°), 6 Extra48, 7 speed, 8 direction, 12 temperature, 14 humidity, 15
// pressure. The seven-number row (third line) and the "8x" row (fourth line) are dropped, hence
// the count 2. The 900000 row is kept, but nothing from the time-900001 row on is stored, so the
// time-40 row is absent too.
TEST_F(ArchiveText, CorrectedSR10Table)
{
    const QStringList lines = {
        "Temps\tAltitude\tLat\tLon",
        numbers({10, 500, 0.9738937, 0.6557, 0, 0, 7, 12.5, 270, 0, 0, 0, -5.5, 0, 85, 950}),
        numbers({20, 600, 0.97, 0.65, 0, 0, 7}), // too few numbers: dropped, message
        "30 700 0.97 0.65 0 0 7 12 270 0 0 0 -6 0 8x 940",
        numbers({900000, 800, 0.97, 0.65, 0, 0, 7, 12, 270, 0, 0, 0, -7, 0, 80, 930}),
        numbers({900001, 900, 0.97, 0.65, 0, 0, 7, 12, 270, 0, 0, 0, -8, 0, 80, 920}),
        numbers({40, 1000, 0.97, 0.65, 0, 0, 7, 12, 270, 0, 0, 0, -9, 0, 80, 910}),
    };
    ASSERT_TRUE(archive.LoadCOR(folder.WriteText("r.COR", lines), true));
    const auto rows = levels(archive.PrimCOR);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0].Time, 10);
    EXPECT_FLOAT_EQ(rows[0].Height, 500);
    EXPECT_NEAR(rows[0].Latitude, 55.8, 1e-4);
    EXPECT_NEAR(rows[0].Longitude, 37.5688, 1e-3);
    EXPECT_FLOAT_EQ(rows[0].Extra48, 7);
    EXPECT_FLOAT_EQ(rows[0].WindSpeed, 12.5f);
    EXPECT_FLOAT_EQ(rows[0].WindDirection, 270);
    EXPECT_FLOAT_EQ(rows[0].Temperature, -5.5f);
    EXPECT_FLOAT_EQ(rows[0].Humidity, 85);
    EXPECT_FLOAT_EQ(rows[0].Pressure, 950);
    EXPECT_FLOAT_EQ(rows[1].Time, 900000);
    EXPECT_EQ(prompts.warnings,
              QStringList{"!Ошибка чтения!\nr.COR, строка 3: Ошибка чтения: нет числа\n" +
                          lines[2] + "\nПропущено строк с ошибками: 2"});
    EXPECT_TRUE(prompts.messages.isEmpty());

    // A single head line with spaces instead of tabs is refused with a message and false.
    EXPECT_FALSE(archive.LoadCOR(folder.WriteText("s.COR", {"Temps Altitude"}), false));
    EXPECT_EQ(prompts.messages, QStringList{"s.COR: Заголовок COR?!"});
}

// Columns used: 0 time, 1 height, 2 pressure, 3 temperature, 4 humidity, 6 speed, 7 direction, 10
// and 11 latitude and longitude already in degrees; Extra48 stays 0. With false the rows go to
// SecFTR.
TEST_F(ArchiveText, FilteredSR10Table)
{
    const QStringList lines = {
        "ftr_time\tftr_alt\tftr_pres\tftr_temp",
        numbers({10, 500, 950, -5.5, 85, 0, 12.5, 270, 0, 0, 55.75, 37.57}),
        numbers({950000, 600, 940, -6, 84, 0, 12, 260, 0, 0, 55.76, 37.58}),
        numbers({950001, 700, 930}), // truncated last row: dropped quietly
    };
    ASSERT_TRUE(archive.LoadFTR(folder.WriteText("t.FTR", lines), false));
    const auto rows = levels(archive.SecFTR);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0].Pressure, 950);
    EXPECT_FLOAT_EQ(rows[0].Temperature, -5.5f);
    EXPECT_FLOAT_EQ(rows[0].Humidity, 85);
    EXPECT_FLOAT_EQ(rows[0].WindSpeed, 12.5f);
    EXPECT_FLOAT_EQ(rows[0].WindDirection, 270);
    EXPECT_FLOAT_EQ(rows[0].Latitude, 55.75f);
    EXPECT_FLOAT_EQ(rows[0].Longitude, 37.57f);
    EXPECT_EQ(rows[0].Extra48, 0);
    EXPECT_FLOAT_EQ(rows[1].Time, 950000) << "no time limit in FTR tables";
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_TRUE(prompts.warnings.isEmpty());

    EXPECT_FALSE(archive.LoadFTR(folder.WriteText("u.FTR", {"ftr_time ftr_alt"}), false));
    EXPECT_EQ(prompts.messages, QStringList{"u.FTR: Заголовок FTR?!"});
}

// The file is written as "launch.TU" and opened as "launch.tu"; the loader still finds it.
TEST_F(ArchiveText, CompanionsAreFoundWhateverTheCase)
{
    folder.WriteText("launch.TU", {"0 12 85"});
    ASSERT_TRUE(archive.LoadTU(folder.Path("launch.tu"), true));
    EXPECT_EQ(archive.PrimTU.Count(), 1);
}

// Line numbers count every line of the file, including blank and head lines: in a.tu the bad line
// is the third, after an empty second line. "1e38" parses yet is refused as out of range, unlike
// "inf", which is "не число". d.crd's three numbers give "нет числа" with no rows stored.
TEST_F(ArchiveText, ReadErrorsNameTheFileAndTheLine)
{
    // Loaders that end at a bad number, each on a file whose given line is bad: the error
    // names the file and the line, and the rows before it stay.
    struct Case {
        const char* file;
        QStringList lines;
        std::function<void(const QString&)> load;
        std::function<int()> rows;
        int line;
        QString reason;
        int rowsBefore;
    };
    // The wrappers drop the loaders' bool results so every case shares one signature; periods
    // picks LoadTD or LoadCD by the name's ending.
    const auto tu = [&](const QString& Name) { archive.LoadTU(Name, true); };
    const auto tuRows = [&] { return archive.PrimTU.Count(); };
    const auto crd = [&](const QString& Name) { archive.LoadCRD(Name, true); };
    const auto crdRows = [&] { return archive.PrimCRD.Count(); };
    const auto periods = [&](const QString& Name) {
        Name.endsWith(".TD") ? archive.LoadTD(Name) : archive.LoadCD(Name);
    };
    const auto periodRows = [&] { return archive.PrimTD.Count(); };
    // A second-layout row with humidity, direction and speed but no dew point. h.TAE3 repeats it
    // with the pressure spoiled as the third line.
    const QString altRow = QString::asprintf("   %6.3f%7.1f%6.1f 85 270   12", 0.15, 990.0, 12.3);
    const Case cases[] = {
        {"a.tu",
         {"0 12 85", "", "2 1x.01 85", "3 12 85"},
         tu,
         tuRows,
         3,
         "Ошибка чтения: \"1x.01\" не число",
         1},
        {"b.crd",
         {"0 100 1 0.5", "1 110 1e38 0.5"},
         crd,
         crdRows,
         2,
         "Ошибка чтения: \"1e38\" вне допустимого диапазона",
         1}, // radians beyond any real
        {"c.crd",
         {"0 100 1 0.5", "1 110 0.5 inf"},
         crd,
         crdRows,
         2,
         "Ошибка чтения: \"inf\" не число",
         1},
        {"d.crd", {"1 110 0.5"}, crd, crdRows, 1, "Ошибка чтения: нет числа", 0},
        {"e.TD",
         {"12:00:00 1 2 3 4", "12:00:01 1 2 x 4"},
         periods,
         periodRows,
         2,
         "Ошибка чтения: \"x\" не число",
         1},
        {"f.CD",
         {"header", "T 10 1 2 3 4", "T 1x.01 1 2 3 4"},
         periods,
         periodRows,
         3,
         "Ошибка чтения: \"1x.01\" не число",
         1},
        {"g.RAW",
         {"ВЫСОТА НАД УРОВНЕМ МОРЯ : 147", "ВРЕМ U", "  10   197   1500  30.50 120.25  -5.3 85",
          "  x0   247"},
         [&](const QString& Name) { archive.LoadProf(Name, false); },
         [&] { return archive.PrimProf.Count(); },
         4,
         "Ошибка чтения: \"x0\" не число",
         1},
        {"h.TAE3",
         {"   H      P     T  U   D    V   TD", altRow, QString(altRow).replace("990.0", "9x0.0")},
         [&](const QString& Name) { archive.LoadTAEAlt(Name, true); },
         [&] { return archive.PrimLevels.Count(); },
         3,
         "Ошибка чтения: \"9x0.0\" не число",
         1},
    };
    // Each case expects a TextReadError whose text is "file, строка N: reason", with the earlier
    // rows still in the buffer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            c.load(folder.WriteText(c.file, c.lines));
            ADD_FAILURE() << "no error";
        } catch (const TextReadError& e) {
            EXPECT_EQ(e.message(),
                      QString("%1, строка %2: %3").arg(c.file).arg(c.line).arg(c.reason));
        }
        EXPECT_EQ(c.rows(), c.rowsBefore);
    }
    // These loaders report their read errors only through the exception, never through prompts.
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_TRUE(prompts.warnings.isEmpty());
}

namespace {

// A table whose loader drops bad lines and reads on: its head, a good row, a bad row, and
// how it is loaded.
struct TableKind {
    const char* file;
    const char* kind; // as the refusal names it
    QStringList head;
    QString good, bad;
    std::function<void(TArchive&, const QString&)> load;
    std::function<int(const TArchive&)> rows;
};

// The four loaders that skip bad lines: first-layout ТАЭ-3, prof, COR and FTR. Each bad row is
// unreadable in its own way: an out-of-range height, a bad temperature, too few numbers, and "2x0"
// for the direction. FTR is loaded with true and so counted in PrimFTR.
std::vector<TableKind> tableKinds()
{
    const auto levels = [](const TArchive& A) { return A.PrimLevels.Count(); };
    return {
        {"a.TAE03", "ТАЭ-3", taeHead, taeRow("   10.0", "  85  270  12.3    2.5"),
         "       1e38   925.0   12.3  85", // a height (km) beyond any real once in metres
         [](TArchive& A, const QString& Name) { A.LoadTAE(Name, true); }, levels},
        {"b.prof",
         "профиля (prof)",
         {profHeader},
         profRow("   0", 0, 147, 85, ""),
         profRow("  20", 1500, 247, 80, "", "  -x.25"),
         [](TArchive& A, const QString& Name) { A.LoadProf(Name, true); },
         [](const TArchive& A) { return A.PrimProf.Count(); }},
        {"c.COR",
         "COR",
         {"Temps\tAltitude"},
         numbers({10, 500, 0.97, 0.65, 0, 0, 7, 12.5, 270, 0, 0, 0, -5.5, 0, 85, 950}),
         "20 600 0.97",
         [](TArchive& A, const QString& Name) { A.LoadCOR(Name, true); },
         [](const TArchive& A) { return A.PrimCOR.Count(); }},
        {"d.FTR",
         "FTR",
         {"ftr_time\tftr_alt\tftr_pres"},
         numbers({10, 500, 950, -5.5, 85, 0, 12.5, 270, 0, 0, 55.75, 37.57}),
         "10 500 950 -5.5 85 0 12.5 2x0 0 0 55.75 37.57",
         [](TArchive& A, const QString& Name) { A.LoadFTR(Name, true); },
         [](const TArchive& A) { return A.PrimFTR.Count(); }},
    };
}

} // namespace

// The refusal text spells 100, so these cases expect TArchiveInput::MaxBadLines to be 100, sending
// 5 and 99 to the first branch and 100 to the second.
TEST_F(ArchiveText, BadLinesOfATableGiveOneWarning)
{
    // A good row, Bad bad lines and two good rows: up to 99 bad lines the good rows load with
    // one warning that shows the first bad line and the count; the 100th refuses the file.
    for (const TableKind& kind : tableKinds()) {
        for (int bad : {5, 99, 100}) {
            SCOPED_TRACE(std::string(kind.file) + ", " + std::to_string(bad) + " bad lines");
            // Cleared for each case so the single-warning check sees only this load.
            prompts.warnings.clear();
            QStringList lines = kind.head;
            lines << kind.good;
            for (int i = 0; i < bad; ++i)
                lines << kind.bad;
            lines << kind.good << kind.good;
            const QString name = folder.WriteText(kind.file, lines);
            // The head lines, then the good row, so the first bad line is head size + 2; for ТАЭ-3
            // that is 3 + 2 = 5.
            const int firstBad = int(kind.head.size()) + 2;
            if (bad < TArchiveInput::MaxBadLines) {
                kind.load(archive, name);
                // The first good row plus the two after the bad lines.
                EXPECT_EQ(kind.rows(archive), 3);
                ASSERT_EQ(prompts.warnings.size(), 1);
                const QString warning = prompts.warnings[0];
                EXPECT_TRUE(
                    warning.contains(QString("%1, строка %2: ").arg(kind.file).arg(firstBad)))
                    << warning.toStdString();
                EXPECT_TRUE(warning.contains("\n" + kind.bad + "\n")) << warning.toStdString();
                EXPECT_TRUE(warning.endsWith(QString("Пропущено строк с ошибками: %1").arg(bad)))
                    << warning.toStdString();
            } else {
                try {
                    kind.load(archive, name);
                    ADD_FAILURE() << "not refused";
                } catch (const TNotATableError& e) {
                    EXPECT_TRUE(e.message().startsWith(
                        QString("Файл %1 не похож на таблицу %2: 100 строк с ошибками чтения, "
                                "первая из них: %1, строка %3: ")
                            .arg(kind.file, kind.kind)
                            .arg(firstBad)))
                        << e.message().toStdString();
                }
                // A refused file empties the buffer and raises no warning besides the exception.
                EXPECT_EQ(kind.rows(archive), 0) << "the rows read before are dropped";
                EXPECT_TRUE(prompts.warnings.isEmpty());
            }
            EXPECT_TRUE(prompts.messages.isEmpty());
        }
    }
}

// e.TAE3 adds the second ТАЭ-3 layout; its empty bad row is unused, since this test only pads with
// blank lines.
TEST_F(ArchiveText, FilesThatAreNoTablesAreRefused)
{
    // A hundred lines without a row refuse the file, whatever follows; with the hundredth line
    // a row, the table loads.
    std::vector<TableKind> kinds = tableKinds();
    kinds.push_back({"e.TAE3",
                     "ТАЭ-3",
                     {"   H      P     T  U   D    V   TD"},
                     QString::asprintf("   %6.3f%7.1f%6.1f 85 270   12", 0.15, 990.0, 12.3),
                     "",
                     [](TArchive& A, const QString& Name) { A.LoadTAEAlt(Name, true); },
                     [](const TArchive& A) { return A.PrimLevels.Count(); }});
    for (const TableKind& kind : kinds) {
        SCOPED_TRACE(kind.file);
        QStringList lines = kind.head;
        // Pads with blank lines to 99 lines, so the good row is the hundredth and the file loads.
        while (lines.size() < TArchiveInput::MaxBadLines - 1)
            lines << "";
        lines << kind.good;
        kind.load(archive, folder.WriteText(kind.file, lines));
        EXPECT_EQ(kind.rows(archive), 1);

        // One blank line after the head pushes the first good row to the 101st line, and the file
        // is refused even though another good row follows.
        lines.insert(int(kind.head.size()), "");
        lines << kind.good;
        try {
            kind.load(archive, folder.WriteText(kind.file, lines));
            ADD_FAILURE() << "not refused";
        } catch (const TNotATableError& e) {
            EXPECT_EQ(e.message(), QString("Файл %1 не похож на таблицу %2: в первых 100 строках "
                                           "нет ни одной строки таблицы")
                                       .arg(kind.file, kind.kind));
        }
        EXPECT_EQ(kind.rows(archive), 0);
    }

    // Text that is no table at all, 20 000 lines of it, opened as ТАЭ-3 in either layout: one
    // error, no other message.
    prompts.warnings.clear(); // of the blank lines of the profile table
    // The fixed seed makes the noise the same in every run: 20000 lines of up to 79 random
    // characters from code 32 upward, each ended by CRLF. Both ТАЭ-3 layouts must refuse it with
    // one TNotATableError.
    std::mt19937 random(35);
    QByteArray noise;
    for (int i = 0; i < 20000; ++i) {
        for (int k = int(random() % 80); k > 0; --k)
            noise.append(char(32 + random() % 200));
        noise.append("\r\n");
    }
    const QString name = folder.WriteBytes("noise.TAE3", noise);
    EXPECT_THROW(archive.LoadTAE(name, true), TNotATableError);
    EXPECT_THROW(archive.LoadTAEAlt(name, true), TNotATableError);
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_TRUE(prompts.warnings.isEmpty());
}

TEST_F(ArchiveText, CutLastLineOfSamplesIsDropped)
{
    // A .crd or .tu whose last line has no line end was cut while being written: that line
    // is dropped with one warning, complete as it may look, and the rows before it load.
    struct Case {
        const char* file;
        QByteArray bytes;
        int rows;
        bool warned;
    };
    // a.crd's cut line is short and b.crd's looks complete, but both lack a line end and are
    // dropped with the warning. c.crd's third line ends properly. d.crd ends in unterminated
    // blanks, which are dropped silently, and e.tu and f.tu repeat the same pair of cases for
    // telemetry.
    const Case cases[] = {
        {"a.crd", "0 100 1 0.5\r\n1 110 1.1 0.5\r\n2 120 1.2", 2, true},
        {"b.crd", "0 100 1 0.5\r\n1 110 1.1 0.5\r\n2 120 1.2 0.6", 2, true},
        {"c.crd", "0 100 1 0.5\r\n1 110 1.1 0.5\r\n2 120 1.2 0.6\r\n", 3, false},
        {"d.crd", "0 100 1 0.5\n1 110 1.1 0.5\n  ", 2, false},
        {"e.tu", "0 12 85\r\n1 12.1 8", 1, true},
        {"f.tu", "0 12 85\r\n1 12.1 84\r\n", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        prompts.warnings.clear();
        const QString name = folder.WriteBytes(c.file, c.bytes);
        const bool crd = name.endsWith(".crd");
        // With true, LoadCRD fills PrimCRD and LoadTU fills PrimTU, which the next check counts.
        ASSERT_TRUE(crd ? archive.LoadCRD(name, true) : archive.LoadTU(name, true));
        EXPECT_EQ(crd ? archive.PrimCRD.Count() : archive.PrimTU.Count(), c.rows);
        // Every line before the cut one gave a row, so the warning names line rows + 1, for
        // example 3 for a.crd.
        if (c.warned)
            EXPECT_EQ(prompts.warnings,
                      QStringList{QString("%1: последняя строка %2 не закончена (запись файла "
                                          "прервана) и не прочитана")
                                      .arg(c.file)
                                      .arg(c.rows + 1)});
        else
            EXPECT_TRUE(prompts.warnings.isEmpty());
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
}
