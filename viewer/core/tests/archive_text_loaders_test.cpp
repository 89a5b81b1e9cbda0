// The text-table loaders on small fixtures of the forms their files take: the radar systems'
// tables and the telegram generator's, faults and truncations included.

#include "Archive.h"
#include "TextReader.h"
#include "support/archive_fixture.h"

#include <gtest/gtest.h>

namespace {

// Level tables hold this where a value is absent or refused. FirstLayoutTAEColumns expects it for
// slashed wind, for a speed above 300 and for a trailing extra digit.
const float Missing = -999;
// The profile tables' absent value, expected for a slashed temperature, for the raw table's wind,
// and for HeightAboveStation when no launch row was read.
const float ProfMissing = -9999;

// Google Test builds a new fixture for each test, so every test starts with an empty folder, empty
// prompt lists and an empty archive.
class ArchiveText : public ::testing::Test {
protected:
    // The archive reports through the recorder, so every test can read back each message a loader
    // gave.
    ArchiveText() { archive.SetPrompts(&prompts); }

    // Copies the Count() items of a level buffer into a vector for size and index checks. Buffer
    // must hold tLevelRow items, since each one is read with Item<tLevelRow>.
    std::vector<tLevelRow> levels(const tMyBaseArray& Buffer) const
    {
        std::vector<tLevelRow> rows;
        for (int i = 0; i < Buffer.Count(); ++i)
            rows.push_back(Buffer.Item<tLevelRow>(i));
        return rows;
    }

    FixtureFolder folder;
    // Declared before archive, which keeps this object's address. Members are destroyed in reverse
    // order, so the recorder outlives the archive.
    PromptRecorder prompts;
    TArchive archive;
};

// A first-layout ТАЭ-3 row: the mark and the height, pressure and temperature columns as the
// telegram generator prints them (columns 1 to 28), then the rest from column 29.
QString taeRow(const QString& Temperature, const QString& Rest, double Height = 0.15,
               double Pressure = 990)
{
    // Seven blanks, the height in %6.3f, two blanks and the pressure in %6.1f make 21 characters.
    // A seven-character Temperature therefore fills columns 22 to 28, and Rest starts at column
    // 29.
    return QString::asprintf("       %6.3f  %6.1f", Height, Pressure) + Temperature + Rest;
}

// A first-layout header; TAEWithoutHeader shows LoadTAE refusing a file without one, returning
// false with a message.
const QStringList taeHead = {"ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-3",
                             "СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ : 27612",
                             "         H       P       T    U   D      V   TD"};

} // namespace

TEST_F(ArchiveText, FirstLayoutTAEColumns)
{
    // The rest of each row (from column 29) and what it holds. The telegram generator prints
    // the humidity right-aligned in four characters; the radar systems print it in characters
    // 3 to 4, and a humidity of 100 one character wider, shifting the wind right.
    struct Case {
        const char* rest;
        float humidity, direction, speed;
    };
    // Humidity 5 stands in the fourth character alone and is still read. "000" with "0.0" reads as
    // a calm of 0 and 0, not as absent.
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
    // Every row shares the same height, pressure and temperature, so only the rest differs between
    // cases.
    for (const Case& c : cases)
        lines << taeRow("   12.3", c.rest);
    // true loads into the Prim tables; FirstLayoutTAEDropsAndStops passes false and reads
    // SecLevels and SecWindTop instead.
    ASSERT_TRUE(archive.LoadTAE(folder.WriteText("a.TAE03", lines), true));
    const auto rows = levels(archive.PrimLevels);
    // Each case gives exactly one row; no wind fault drops a row or stops reading.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].rest);
        EXPECT_FLOAT_EQ(rows[i].Humidity, cases[i].humidity);
        EXPECT_FLOAT_EQ(rows[i].WindDirection, cases[i].direction);
        EXPECT_FLOAT_EQ(rows[i].WindSpeed, cases[i].speed);
        EXPECT_FLOAT_EQ(rows[i].Temperature, 12.3f);
        // The height column is read in kilometres and kept in metres, so 0.15 becomes 150.
        EXPECT_FLOAT_EQ(rows[i].Height, 150);
        EXPECT_FLOAT_EQ(rows[i].Pressure, 990);
        // The first layout has no time column, so each Time is 0.
        EXPECT_EQ(rows[i].Time, 0);
    }
    // Expected index 4, the row with speed 300. Rows 5 to 8 hold -999 and row 9 is the calm 0 and
    // 0, and none of them moves the top.
    EXPECT_EQ(archive.PrimWindTop, 4) << "rows without wind or with -999 are not the wind top";
    // Wind faults turn into -999 without any message.
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(ArchiveText, FirstLayoutTAEDropsAndStops)
{
    // Seven lines give two rows; each trailing comment tells what becomes of its line.
    const QString lines[] = {
        taeRow("   10.0", "  85  270  12.3    2.5"),
        taeRow("  /////", " ///  ///  ////  /////"), // no temperature: not a row
        "ИП     0.123   925.0",                      // standard isobar without data
        "       x.123   925.0   10.0  85",           // read error: dropped, message
        taeRow("    9.0", "  80  260  10.0    2.5"),
        taeRow("    8.0", "  8x  260  10.0    2.5"), // bad humidity: reading stops
        taeRow("    7.0", "  80  260  10.0    2.5"),
    };
    // false puts the rows in SecLevels and the wind top in SecWindTop.
    ASSERT_TRUE(archive.LoadTAE(
        folder.WriteText("b.tae3", taeHead + QStringList(std::begin(lines), std::end(lines))),
        false));
    const auto rows = levels(archive.SecLevels);
    // 10.0 and 9.0 remain. The slashed row and the isobar line are skipped, the x.123 line is
    // dropped, and the bad humidity at 8.0 ends reading, so 7.0 is never reached.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0].Temperature, 10);
    EXPECT_FLOAT_EQ(rows[1].Temperature, 9);
    // Both kept rows carry wind, so the top is the second row's index.
    EXPECT_EQ(archive.SecWindTop, 1);
    // A single message: the skipped rows and the humidity that stops reading add none.
    EXPECT_EQ(prompts.messages, QStringList{"!Ошибка чтения!"});
}

TEST_F(ArchiveText, FirstLayoutTAEBadTemperatureEndsTheLoad)
{
    // A non-zero start shows that the loader overwrites the wind top before throwing.
    archive.PrimWindTop = 7;
    const QString name = folder.WriteText(
        "c.TAE03", taeHead + QStringList{taeRow("   10.0", "  85  270  12.3    2.5"),
                                         taeRow("   1x.0", "  85  270  12.3    2.5")});
    // Unlike a bad humidity, a bad temperature throws TextReadError out of LoadTAE.
    EXPECT_THROW(archive.LoadTAE(name, true), TextReadError);
    // The row read before the throw stays loaded.
    EXPECT_EQ(archive.PrimLevels.Count(), 1);
    EXPECT_EQ(archive.PrimWindTop, 0) << "the wind top is stored before the error goes out";
}

TEST_F(ArchiveText, TAEWithoutHeader)
{
    // The leftover row shows that LoadTAE empties the target table even when it then refuses the
    // file.
    archive.PrimLevels.Add(tLevelRow{});
    EXPECT_FALSE(archive.LoadTAE(folder.WriteText("d.TAE03", {"no table here"}), true));
    EXPECT_EQ(archive.PrimLevels.Count(), 0);
    // LoadTAEAlt checks for its own header and refuses a line of bare column letters with the same
    // message.
    EXPECT_FALSE(archive.LoadTAEAlt(folder.WriteText("e.TAE3", {"H P T"}), true));
    EXPECT_EQ(prompts.messages, QStringList({"Заголовок ТАЭ?!", "Заголовок ТАЭ?!"}));
    // A missing file raises InOutError rather than returning false.
    EXPECT_THROW(archive.LoadTAE(folder.Path("missing.TAE03"), true), InOutError);
}

TEST_F(ArchiveText, SecondLayoutTAE)
{
    // The second layout has no title line. Three mark characters (blank or 'T') come before a
    // %6.3f height, then pressure %7.1f and temperature %6.1f, then humidity, direction and speed
    // separated by blanks.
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
    // The 0.15, 1.5 and 2.0 km rows remain. The blank-pressure and blank-temperature lines are
    // dropped, and "bad" ends reading before the 3.0 km line.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FLOAT_EQ(rows[0].Height, 150);
    EXPECT_FLOAT_EQ(rows[0].Pressure, 990);
    EXPECT_FLOAT_EQ(rows[0].Temperature, 12.3f);
    EXPECT_FLOAT_EQ(rows[0].Humidity, 85);
    EXPECT_FLOAT_EQ(rows[0].WindDirection, 270);
    EXPECT_FLOAT_EQ(rows[0].WindSpeed, 12);
    // Humidity 100 is one character wider, and the wind after it still reads 280 and 15.
    EXPECT_FLOAT_EQ(rows[1].Humidity, 100);
    EXPECT_FLOAT_EQ(rows[1].WindDirection, 280);
    EXPECT_FLOAT_EQ(rows[1].WindSpeed, 15);
    // The 2.0 km line ends after its humidity, so the direction is -999.
    EXPECT_FLOAT_EQ(rows[2].WindDirection, Missing);
    // Index 1 is the last row whose wind was read; the third row has none.
    EXPECT_EQ(archive.PrimWindTop, 1);
    // The line that stops reading gives the one message; the dropped lines give none.
    EXPECT_EQ(prompts.messages, QStringList{"!Ошибка чтения!"});
}

namespace {

// A profile row in the telegram generator's columns, with the time printed by TimeFormat.
QString profRow(const char* Time, double Range, double Height, double Humidity, const char* Marks,
                const char* Temperature = "  -5.25")
{
    // After the time come range %6.0f, height %5.0f, pressure 850.00, elevation 30.50, azimuth
    // 120.25, direction 270.50 and speed 12.25. Then come the seven-character Temperature and the
    // humidity %2.0f; a humidity of 100 prints three characters, moving the 3.5 and the marks one
    // to the right.
    return QString(Time) +
           QString::asprintf(" %6.0f %5.0f %7.2f %6.2f %6.2f %6.2f %5.2f", Range, Height, 850.0,
                             30.5, 120.25, 270.5, 12.25) +
           Temperature + QString::asprintf(" %2.0f %4.1f ", Humidity, 3.5) + Marks;
}

const QString profHeader =
    "   t      d     h       P      E      A      D     V      T  U   TD  SP";

// Reads item Index of PrimProf as a tProfRow.
tProfRow prof(const TArchive& Archive, int Index)
{
    return Archive.PrimProf.Item<tProfRow>(Index);
}

} // namespace

TEST_F(ArchiveText, ProfileRows)
{
    struct Case {
        QString line;
        float time, range, height, heightAboveStation, humidity, temperature;
        int marks;
    };
    // The time-0 row is the launch and gets pmLaunch, and HeightAboveStation is the height less
    // its 147: 197 gives 50 and 30147 gives 30000. "T U TR1" and "TU" give temperature and
    // humidity marks and "DVvRM" gives direction and speed, while "TR1" and "uR U" give none.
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
    // Every case is a row; the slashed temperature becomes -9999 instead of dropping its row.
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
    // With no station index line, the header alone is enough for rows to be read.
    ASSERT_TRUE(archive.LoadProf(folder.WriteText("h.prof", lines), true));
    // "99.5" fits the four time characters, "100.0" is one wider, and "1000.0" and "1000.5" are
    // two wider. The heights 600 and 700 and the humidity 80 still read right, so the columns were
    // found after each shift.
    ASSERT_EQ(archive.PrimProf.Count(), 4);
    EXPECT_FLOAT_EQ(prof(archive, 0).Time, 99.5f);
    EXPECT_FLOAT_EQ(prof(archive, 1).Time, 100);
    EXPECT_FLOAT_EQ(prof(archive, 1).Height, 600);
    EXPECT_FLOAT_EQ(prof(archive, 2).Height, 700);
    EXPECT_FLOAT_EQ(prof(archive, 3).Time, 1000.5f);
    EXPECT_FLOAT_EQ(prof(archive, 3).Humidity, 80);
    EXPECT_EQ(prof(archive, 1).HeightAboveStation, ProfMissing) << "no launch row was read";
}

TEST_F(ArchiveText, ProfileBadLinesAreShownAndDropped)
{
    // A valid profile line apart from its temperature field.
    const QString bad = profRow("  20", 1500, 247, 80, "", "  -x.25");
    const QStringList lines = {profHeader, profRow("   0", 0, 147, 85, ""), bad,
                               profRow("  30", 1500, 297, 80, ""), "  40  bad"};
    ASSERT_TRUE(archive.LoadProf(folder.WriteText("i.prof", lines), true));
    // The 0 s and 30 s rows remain; the bad-temperature line and the short last line add no row.
    EXPECT_EQ(archive.PrimProf.Count(), 2);
    // The message is the profile read-error text, a newline, and the whole offending line.
    EXPECT_EQ(prompts.messages, QStringList{"!Ошибка чтения prof!\n" + bad})
        << "a bad last line ends reading without a message";
}

TEST_F(ArchiveText, RawTable)
{
    // A title, a station height line of 147, the column letters, then rows of time, height, range,
    // elevation, azimuth, temperature and humidity. The second row is slashed after its height.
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
    // LoadProf reads this form as well; with false, the rows are still checked in PrimProf.
    ASSERT_TRUE(archive.LoadProf(folder.WriteText("j.RAW", lines), false));
    ASSERT_EQ(archive.PrimProf.Count(), 3);
    const tProfRow a = prof(archive, 0), b = prof(archive, 1), c = prof(archive, 2);
    EXPECT_FLOAT_EQ(a.Time, 10);
    EXPECT_FLOAT_EQ(a.Height, 197);
    // Height less the station height of 147 from the second line: 197 gives 50, 247 gives 100, and
    // 30147 gives 30000.
    EXPECT_FLOAT_EQ(a.HeightAboveStation, 50);
    EXPECT_FLOAT_EQ(a.SlantRange, 1500);
    EXPECT_FLOAT_EQ(a.Elevation, 30.5f);
    EXPECT_FLOAT_EQ(a.Azimuth, 120.25f);
    EXPECT_FLOAT_EQ(a.Temperature, -5.3f);
    EXPECT_FLOAT_EQ(a.Humidity, 85);
    // The raw table has no wind columns, so both hold -9999 and the row is marked pmRawRow.
    EXPECT_EQ(a.WindDirection, ProfMissing);
    EXPECT_EQ(a.WindSpeed, ProfMissing);
    EXPECT_EQ(a.Marks, pmRawRow);
    EXPECT_EQ(b.SlantRange, ProfMissing);
    EXPECT_EQ(b.Temperature, ProfMissing);
    EXPECT_FLOAT_EQ(b.HeightAboveStation, 100);
    // A five-digit time widens the first field, and the values after it still read.
    EXPECT_FLOAT_EQ(c.Time, 10000);
    EXPECT_FLOAT_EQ(c.HeightAboveStation, 30000);

    // Without the station height line there are no rows.
    ASSERT_TRUE(archive.LoadProf(folder.WriteText("k.RAW", {lines[2], lines[3]}), false));
    // LoadProf still returns true, now with an empty table.
    EXPECT_EQ(archive.PrimProf.Count(), 0);
    // A bad time ends the load with the error; the rows before it stay.
    EXPECT_THROW(archive.LoadProf(folder.WriteText("l.RAW", lines.mid(0, 4) << "  x0  197"), false),
                 TextReadError);
    EXPECT_EQ(archive.PrimProf.Count(), 1);
}

TEST_F(ArchiveText, TelemetryAndCoordinates)
{
    ASSERT_TRUE(archive.LoadTU(
        folder.WriteText("m.tu", {"0.00\t12.50\t85.00", "1 12.4 84.9", "", "  "}), true));
    // Four lines give two rows: the empty and blank lines give none, and both tab and blank
    // separators are read.
    ASSERT_EQ(archive.PrimTU.Count(), 2);
    EXPECT_FLOAT_EQ(archive.PrimTU.Item<tTURow>(1).Humidity, 84.9f);

    // Time, range, azimuth and elevation, with the angles in radians: 1.5707963 rad is 90 degrees
    // and 0.5 rad is 28.648 degrees. false puts the row in SecCRD.
    ASSERT_TRUE(archive.LoadCRD(folder.WriteText("m.CRD", {"10 1500 1.5707963 0.5"}), false));
    const tCRDRow c = archive.SecCRD.Item<tCRDRow>(0);
    EXPECT_FLOAT_EQ(c.Time, 10);
    EXPECT_FLOAT_EQ(c.SlantRange, 1500);
    EXPECT_NEAR(c.Azimuth, 90.0, 1e-5);
    EXPECT_NEAR(c.Elevation, 28.648, 1e-3);

    // A bad number or a truncated last line ends the load; the rows before stay.
    EXPECT_THROW(archive.LoadTU(folder.WriteText("n.tu", {"0 12 85", "1 1x 85", "2 12 85"}), true),
                 TextReadError);
    EXPECT_EQ(archive.PrimTU.Count(), 1);
    // WriteBytes leaves the last line with no CR LF and only three of its four numbers.
    EXPECT_THROW(archive.LoadCRD(folder.WriteBytes("n.crd", "0 100 1 0.5\r\n1 110 1"), true),
                 TextReadError);
    // true loaded into PrimCRD, which keeps the first row.
    EXPECT_EQ(archive.PrimCRD.Count(), 1);
}

TEST_F(ArchiveText, TelemetryPeriods)
{
    // The time is hh:mm:ss taken as a fraction of a day, so 12:00:00 gives 0.5; LoadTD takes no
    // Prim/Sec flag.
    ASSERT_TRUE(archive.LoadTD(folder.WriteText(
        "o.TD", {"12:00:00 0 0 0 0", "12:00:00 100 200 300 400", "06:00:30 1 1 1 1"})));
    // Three lines give two rows. Row 0 carries the second line's periods, so the all-zero line at
    // the same time leaves no row.
    ASSERT_EQ(archive.PrimTD.Count(), 2);
    const tTDRow a = archive.PrimTD.Item<tTDRow>(0);
    EXPECT_DOUBLE_EQ(a.Time, 0.5);
    // The periods come in the order Tr, Tt1, Tu, Tt2, each scaled by 0.8. So 100 gives 80, 200
    // gives 160, 300 gives Tu 240 and 400 gives Tt2 320.
    EXPECT_FLOAT_EQ(a.Tr, 80);
    EXPECT_FLOAT_EQ(a.Tt1, 160);
    EXPECT_FLOAT_EQ(a.Tt2, 320);
    EXPECT_FLOAT_EQ(a.Tu, 240);
    EXPECT_DOUBLE_EQ(archive.PrimTD.Item<tTDRow>(1).Time, (6 * 3600 + 30) / 86400.0);
    EXPECT_THROW(archive.LoadTD(folder.WriteText("p.TD", {"12:0x:00 1 2 3 4"})), TextReadError);

    ASSERT_TRUE(
        archive.LoadCD(folder.WriteText("q.CD", {"header", "T 10 100 200 300 400", "T 0 1 2 3 4",
                                                 " T 11 0 0 0 0", "  T12 1 2 3 4"})));
    // LoadCD replaced the TD rows instead of appending, so the count is still 2.
    ASSERT_EQ(archive.PrimTD.Count(), 2);
    const tTDRow b = archive.PrimTD.Item<tTDRow>(0);
    // CD times stay in seconds and the periods are not scaled; the column order is the same as
    // TD's.
    EXPECT_DOUBLE_EQ(b.Time, 10);
    EXPECT_FLOAT_EQ(b.Tr, 100);
    EXPECT_FLOAT_EQ(b.Tt1, 200);
    EXPECT_FLOAT_EQ(b.Tt2, 400);
    EXPECT_FLOAT_EQ(b.Tu, 300);
    EXPECT_DOUBLE_EQ(archive.PrimTD.Item<tTDRow>(1).Time, 12);
}

namespace {

// Joins Values with tabs, each with up to ten significant digits, so 900000 stays whole and
// 0.9738937 keeps every digit.
QString numbers(std::initializer_list<double> Values)
{
    QStringList out;
    for (double v : Values)
        out << QString::number(v, 'g', 10);
    return out.join('\t');
}

} // namespace

TEST_F(ArchiveText, CorrectedSR10Table)
{
    // Sixteen numbers per row: time, altitude, latitude and longitude in radians, two unchecked,
    // Extra48, speed, direction, three unchecked, temperature, one unchecked, humidity and
    // pressure. 0.9738937 rad is 55.8 degrees.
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
    // The rows at 10 and 900000 remain. The short row and the "8x" row are dropped with a message
    // each, and the rows at 900001 and 40 give neither a row nor a message.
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
    EXPECT_EQ(prompts.messages, QStringList({"!Ошибка чтения!", "!Ошибка чтения!"}));

    // A header separated by blanks instead of tabs is refused.
    EXPECT_FALSE(archive.LoadCOR(folder.WriteText("s.COR", {"Temps Altitude"}), false));
    EXPECT_EQ(prompts.messages.last(), "Заголовок COR?!");
}

TEST_F(ArchiveText, FilteredSR10Table)
{
    // Twelve numbers per row: time, altitude, pressure, temperature, humidity, one unchecked,
    // speed, direction, two unchecked, then latitude and longitude already in degrees.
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
    // FTR rows give no Extra48, so it stays 0.
    EXPECT_EQ(rows[0].Extra48, 0);
    EXPECT_FLOAT_EQ(rows[1].Time, 950000) << "no time limit in FTR tables";
    EXPECT_TRUE(prompts.messages.isEmpty());

    // The blank-separated header is refused here too.
    EXPECT_FALSE(archive.LoadFTR(folder.WriteText("u.FTR", {"ftr_time ftr_alt"}), false));
    EXPECT_EQ(prompts.messages, QStringList{"Заголовок FTR?!"});
}

TEST_F(ArchiveText, CompanionsAreFoundWhateverTheCase)
{
    folder.WriteText("launch.TU", {"0 12 85"});
    // The file is written as .TU and asked for as .tu, and LoadTU still finds it.
    ASSERT_TRUE(archive.LoadTU(folder.Path("launch.tu"), true));
    EXPECT_EQ(archive.PrimTU.Count(), 1);
}
