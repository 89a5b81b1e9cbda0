// The .info reader and writers: known keys into the record, every other line carried, in-place
// rewrites that touch only the lines of the keys, the launch time in a file name.
#include "InfoFile.h"
#include "InfoLimits.h"
#include "StationError.h"
#include "support/launch_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegExp>
#include <QTemporaryDir>

#include <limits>

namespace {

// The appended lines test three edge cases. An empty value is dropped rather than carried. A known
// key followed directly by a TAB is still read, and its 15 replaces the sample's earlier 12, so
// the later line wins. A line with no key is carried into OtherLines.
TEST(InfoFile, ParsesKnownKeysAndKeepsEveryOtherNonEmptyLine)
{
    QStringList lines = SampleInfoLines();
    lines << "emptykey:\t"
          << "RadarAboveStationExeeding\t15" // a key followed directly by TAB
          << "plain text line";
    tInfoRec rec;
    QHash<QString, QString> texts;
    // texts receives the raw text of known keys, for example "0.15" as it was written.
    ParseInfoLines(lines, rec, &texts);
    EXPECT_EQ(rec.StationIndex, 27612);
    EXPECT_FLOAT_EQ(rec.Latitude, 55.75f);
    EXPECT_FLOAT_EQ(rec.Longitude, 37.57f);
    EXPECT_DOUBLE_EQ(rec.Pressure, 995.3);
    EXPECT_EQ(rec.Clouds, "7////");
    EXPECT_EQ(rec.RadiosondeCode, 90);
    EXPECT_FLOAT_EQ(rec.RadarExcess, 15);
    EXPECT_EQ(rec.Start(), QDateTime(QDate(2026, 11, 23), QTime(23, 30), Qt::UTC));
    EXPECT_EQ(texts.value("OnGroundTemperatureError"), "0.15");
    EXPECT_EQ(rec.OtherLines, QStringList({QString::fromUtf8("Выпуск: проверка"),
                                           "# the StartDay below is local time", "termcode:\t3",
                                           "plain text line"}));
}

TEST(InfoFile, MissingStartFieldsAreAnError)
{
    QStringList lines = SampleInfoLines();
    // Without StartHour the launch time cannot be built, and parsing throws RangeError instead of
    // guessing the hour.
    lines.removeAll("StartHour:\t23");
    tInfoRec rec;
    EXPECT_THROW(ParseInfoLines(lines, rec), RangeError);
}

// Only changed values are reformatted. 1001.26 is written with one decimal as 1001.3, and the wind
// speed 6.4 as the whole number 6.
TEST(InfoFile, InPlaceRewriteTouchesOnlyTheLinesOfTheKeys)
{
    const QStringList lines = SampleInfoLines();
    tInfoRec rec;
    ParseInfoLines(lines, rec);
    rec.Pressure = 1001.26;
    rec.WindSpeed = 6.4; // written rounded
    rec.Clouds = "01234";
    QStringList expected = lines;
    expected[lines.indexOf("OnGroundPressure:\t995.3")] = "OnGroundPressure:\t1001.3";
    expected[lines.indexOf("OnGroundWindVelocity:\t4")] = "OnGroundWindVelocity:\t6";
    expected[lines.indexOf("NebulosityCode:\t7////")] = "NebulosityCode:\t01234";
    // These two assignments leave the lines as they were: unchanged values keep their written
    // form, such as "1.0" and "37.570".
    expected[lines.indexOf("OnGroundHumidityError:\t1.0")] = "OnGroundHumidityError:\t1.0";
    expected[lines.indexOf("StationLongitude:\t37.570")] = "StationLongitude:\t37.570";
    EXPECT_EQ(RewriteInfoLines(lines, rec, {}), expected);
}

TEST(InfoFile, UnchangedRecordRewritesToTheSameLines)
{
    const QStringList lines = SampleInfoLines();
    tInfoRec rec;
    ParseInfoLines(lines, rec);
    // A parse followed by a rewrite with no changes must give back every line exactly.
    EXPECT_EQ(RewriteInfoLines(lines, rec, {}), lines);
}

TEST(InfoFile, OffsetShiftsTheStartAcrossADayAndWritesAWesternLongitude)
{
    tInfoRec rec;
    ParseInfoLines(SampleInfoLines(), rec);
    rec.SetStart(QDateTime(QDate(2026, 1, 1), QTime(1, 15), Qt::UTC));
    // With {3, true} the written start is 3 hours earlier, so 01:15 on 1 January 2026 becomes
    // 22:15 on 31 December 2025, crossing the year. The longitude is written with its sign
    // flipped.
    const QStringList lines = FreshInfoLines(rec, {3, true});
    EXPECT_TRUE(lines.contains("StationLongitude:\t-37.570"));
    EXPECT_TRUE(lines.contains("StartYear:\t2025"));
    EXPECT_TRUE(lines.contains("StartMonth:\t12"));
    EXPECT_TRUE(lines.contains("StartDay:\t31"));
    EXPECT_TRUE(lines.contains("StartHour:\t22"));
    EXPECT_TRUE(lines.contains("StartMinute:\t15"));
    EXPECT_EQ(rec.Longitude, 37.57f); // the record keeps its longitude
}

TEST(InfoFile, FreshFileKeepsTheOtherLinesWhateverTheRadiosondeCode)
{
    tInfoRec rec;
    ParseInfoLines(SampleInfoLines(), rec);
    // With code 0 the RadioZondType line is left out, and with 90 it is written. In both cases the
    // carried lines survive a write followed by a parse, and the radar excess line stays last.
    for (int code : {90, 0}) {
        rec.RadiosondeCode = code;
        const QStringList lines = FreshInfoLines(rec, {});
        EXPECT_TRUE(lines.contains("termcode:\t3")) << code;
        EXPECT_EQ(lines.contains("RadioZondType:\t90"), code > 0);
        EXPECT_EQ(lines.last(), "RadarAboveStationExeeding:\t12");
        tInfoRec back;
        ParseInfoLines(lines, back);
        EXPECT_EQ(back.OtherLines, rec.OtherLines);
    }
}

TEST(InfoFile, LaunchTimeOfAFileName)
{
    struct Case {
        const char* path;
        QDateTime expected;
    };
    // Two name forms are read, yyyymmdd-hhmm and d.m.yyyy-h.m, and a ".org" before the extension
    // is ignored. A name without '-' gives a null QDateTime.
    const Case cases[] = {
        {"/a/20261123-2315.info", QDateTime(QDate(2026, 11, 23), QTime(23, 15), Qt::UTC)},
        {"/a/20261123-2315.org.info", QDateTime(QDate(2026, 11, 23), QTime(23, 15), Qt::UTC)},
        {"/a/3.1.2026-7.5.info", QDateTime(QDate(2026, 1, 3), QTime(7, 5), Qt::UTC)},
        {"/a/3.1.2026-7.5.org.crd", QDateTime(QDate(2026, 1, 3), QTime(7, 5), Qt::UTC)},
        {"/a/launch.info", QDateTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTimeFromFileName(c.path), c.expected) << c.path;
    // A '-' whose parts are no launch time throws instead of giving a null time.
    EXPECT_THROW(DateTimeFromFileName("/a/launch-georg.info"), RangeError);
    EXPECT_TRUE(IsUneditedCopyName("/a/x.org.info"));
    EXPECT_FALSE(IsUneditedCopyName("/a/georg-1.info"));
    // Only an exact ".org" part before the extension marks an unedited copy, so ".orgy" does not.
    EXPECT_FALSE(IsUneditedCopyName("/a/x.orgy.info"));
}

TEST(InfoFile, NameTimeAfterTheStartIsOnlyAWarning)
{
    QTemporaryDir dir;
    // The name says 23:15. A start at 23:10 puts the name after the start and is warned about,
    // while a start at 23:20 is not. In both cases the read succeeds.
    for (const auto& [minute, warned] : {std::pair{10, true}, std::pair{20, false}}) {
        QStringList lines = SampleInfoLines();
        lines.replaceInStrings("StartMinute:\t30", "StartMinute:\t" + QString::number(minute));
        const QString path = dir.filePath("20261123-2315.info");
        WriteLines(path, lines);
        TPromptRecorder prompts;
        tInfoRec rec;
        EXPECT_TRUE(ReadInfoFile(path, rec, nullptr, prompts));
        EXPECT_EQ(prompts.Messages.contains(QString::fromUtf8("Info-файл имя?!")), warned)
            << minute;
    }
    TPromptRecorder prompts;
    tInfoRec rec;
    // A file that cannot be read gives false and only the plain error message.
    EXPECT_FALSE(ReadInfoFile(dir.filePath("missing.info"), rec, nullptr, prompts));
    EXPECT_EQ(prompts.Messages, QStringList{QString::fromUtf8("Info-файл ошибка!")});
}

// A name with a '-' that is not a launch time is said to be no launch name; the file is not
// blamed.
TEST(InfoFile, ANameThatIsNoLaunchNameIsSaidToBeOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8("станция-проба.info"));
    WriteLines(path, SampleInfoLines());
    TPromptRecorder prompts;
    tInfoRec rec;
    // The read fails, and the message names the base name and the two accepted forms instead of
    // blaming the file's contents.
    EXPECT_FALSE(ReadInfoFile(path, rec, nullptr, prompts));
    EXPECT_EQ(prompts.Messages,
              QStringList{QString::fromUtf8("Имя «станция-проба» не является именем выпуска вида "
                                            "ггггммдд-ччмм или д.м.гггг-ч.м!")});
}

// A value of a single-precision field beyond that precision is a read error naming the file and
// the line: kept, it would be written back as "inf", which the next opening cannot read. The
// largest value that fits is read and written back as a number. No writer writes a value that
// is not finite.
TEST(InfoFile, AValueBeyondItsSinglePrecisionFieldIsAReadError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("20261123-2330.info");
    // Each value is beyond what a float can hold (about 3.4028e38). The last line also uses the
    // key-then-TAB form.
    for (const char* line :
         {"StationLattitude:\t1e39", "StationLongitude:\t-3.5e38",
          "StationHeightAboveSeaLevel:\t1e300", "RadarAboveStationExeeding\t4e38"}) {
        QStringList lines = SampleInfoLines();
        // The key is the text before the first ':' or TAB, and the line holding it is found by
        // matching the whole line.
        const QString key = QString(line).section(QRegExp("[:\t]"), 0, 0);
        const int at = lines.indexOf(QRegExp(key + "[:\t].*"));
        ASSERT_GE(at, 0) << line;
        lines[at] = line;
        WriteLines(path, lines);
        TPromptRecorder prompts;
        tInfoRec rec;
        EXPECT_FALSE(ReadInfoFile(path, rec, nullptr, prompts)) << line;
        // The message gives the path, the 1-based line number and the value text without the key
        // and its separators.
        EXPECT_EQ(prompts.Messages,
                  QStringList{QString::fromUtf8("Info-файл ошибка!\r%1, строка %2: Ошибка чтения: "
                                                "\"%3\" вне допустимого диапазона")
                                  .arg(path)
                                  .arg(at + 1)
                                  .arg(QString(line).section(QRegExp("[:\t]+"), 1))});
    }
    QStringList lines = SampleInfoLines();
    // 3.4e38 still fits in a float, so it is read, rewritten as a number and read back as the same
    // value.
    lines.replaceInStrings("StationLattitude:\t55.750", "StationLattitude:\t3.4e38");
    tInfoRec rec;
    ParseInfoLines(lines, rec);
    tInfoRec again;
    ParseInfoLines(RewriteInfoLines(lines, rec, {}), again);
    EXPECT_EQ(again.Latitude, rec.Latitude);
    // A NaN in a double field makes both writers throw rather than write a value that is not
    // finite.
    rec.TempError = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(RewriteInfoLines(lines, rec, {}), RangeError);
    EXPECT_THROW(FreshInfoLines(rec, {}), RangeError);
}

TEST(InfoFile, AByteOrderMarkIsNoPartOfTheFirstLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("20261123-2330.info");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file starts with the UTF-8 byte order mark EF BB BF. Reading must drop it so that the
    // first key is still recognised.
    file.write("\xEF\xBB\xBF" + LinesToFileText(SampleInfoLines().mid(1)));
    file.close();
    TPromptRecorder prompts;
    tInfoRec rec;
    ASSERT_TRUE(ReadInfoFile(path, rec, nullptr, prompts));
    EXPECT_EQ(rec.StationIndex, 27612);
    EXPECT_EQ(ReadTextLines(path).first(), "StationSynopticIndex:\t27612");
}

// The limits of the telegram generator's reader: values it would read as 0 or cut are named with
// their lines; values it takes are not.
TEST(InfoFile, ValuesOutsideTheGeneratorsLimits)
{
    struct Case {
        const char* line;
        bool outside;
    };
    // Each case checks one line. The pressure must be a positive number that can be read, the
    // latitude must stay within ±90 and the longitude within ±360, and the wind has a limit
    // between 1e6 and 1.5e6. Unknown keys are never checked, and a key followed directly by a TAB
    // is still checked.
    const Case cases[] = {
        {"OnGroundPressure:\t995.3", false},
        {"OnGroundPressure:\t1e300", true},
        {"OnGroundPressure:\t0", true},
        {"OnGroundPressure:\t-5", true},
        {"OnGroundPressure:\tabc", true},
        {"OnGroundPressure:\t", true},
        {"StationLattitude:\t-90", false},
        {"StationLattitude:\t90.5", true},
        {"StationLongitude:\t359.9", false},
        {"StationLongitude:\t-361", true},
        {"OnGroundWindVelocity:\t1e6", false},
        {"OnGroundWindVelocity:\t1.5e6", true},
        {"SondeTDeltaAtSetup:\t-2e6", true},
        {"StationHeightAboveSeaLevel:\t147.6", false},
        {"StationHeightAboveSeaLevel:\t3e9", true},
        {"RadioZondType:\tx90", true},
        {"termcode:\t3", false},
        {"ZondL616Type:\t12345678", true},
        {"NebulosityCode:\t7////", false},
        {"UnknownKey:\t1e300", false},
        {"StationSynopticIndex\t27612", false},
    };
    for (const Case& c : cases) {
        // The leading comment line makes the tested line number 2, so lines are counted from 1,
        // and comment lines are counted too.
        const QStringList faults = InfoValuesOutOfLimits({"# comment", QString::fromUtf8(c.line)});
        EXPECT_EQ(faults.size(), c.outside ? 1 : 0) << c.line;
        if (c.outside && !faults.isEmpty()) {
            EXPECT_EQ(faults[0], QString::fromUtf8("строка 2: ") + c.line);
        }
    }
}

} // namespace
