// File and string routines: tables of cases from the station programs' own conventions.

#include "MiscLib.h"
#include "StationError.h"
#include "StreamIO.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

TEST(MiscLib, PositionsAndNames)
{
    // Positions are 1-based and point at the start of the last match ("bc" in "abcbc" at 4); when
    // nothing matches, LastPos gives the length plus one while LastCharPos gives 0.
    EXPECT_EQ(LastPos(".", "a.b.c"), 4);
    EXPECT_EQ(LastPos("x", "abc"), 4);
    EXPECT_EQ(LastPos("bc", "abcbc"), 4);
    EXPECT_EQ(LastCharPos('.', "a.b.c"), 4);
    EXPECT_EQ(LastCharPos('x', "abc"), 0);
    // Both path separators are accepted and only the last extension is dropped.
    EXPECT_EQ(ExtractNameNoExt("C:\\data\\1.2.2020-3.4.info"), "1.2.2020-3.4");
    EXPECT_EQ(ExtractNameNoExt("/data/launch/12051206.TAE03"), "12051206");
    EXPECT_EQ(ExtractNameNoExt("noext"), "noext");
}

TEST(MiscLib, NumberTexts)
{
    struct {
        int value, width;
        const char* text;
    } fixed[] = {{7, 3, "007"},   {1234, 3, "///"}, {-5, 3, "0-5"},
                 {123, 3, "123"}, {0, 2, "00"},     {-12, 2, "//"}};
    // Numbers are zero-padded to the width, the minus sign staying after the zeros; a text longer
    // than the width, such as 1234 in 3 or −12 in 2, becomes that many slashes.
    for (auto& c : fixed)
        EXPECT_EQ(IntToFixedWidth(c.value, c.width), c.text) << c.value;

    EXPECT_EQ(FloatToStrTrim(3.14159, 8, 2), "3.14");
    EXPECT_EQ(FloatToStrPadded(3.14159, 8, 2), "    3.14");
    EXPECT_EQ(FloatToStrTrim(-0.5, 5, 2), "-0.50");
    // The width is a minimum: the padded form pads 3.14 to 8 characters, the trimmed one drops
    // those blanks, and 12345.7 is kept whole in width 4.
    EXPECT_EQ(FloatToStrPadded(12345.678, 4, 1), "12345.7");

    double v = 99;
    EXPECT_TRUE(StrToFloatOk("12.5", v));
    EXPECT_EQ(v, 12.5);
    EXPECT_TRUE(StrToFloatOk("-1e3", v));
    EXPECT_EQ(v, -1000);
    // Comma decimals, empty text, nan and inf are refused, and a refused text leaves the target as
    // it was.
    for (const char* bad : {"12,5", "", "abc", "1.2.3", "nan", "inf"}) {
        v = 7;
        EXPECT_FALSE(StrToFloatOk(bad, v)) << bad;
        EXPECT_EQ(v, 7) << bad;
    }

    int16_t s = 3;
    EXPECT_TRUE(StrToSmallIntOk("-32768", s));
    EXPECT_EQ(s, -32768);
    // The range is that of int16_t: −32768 fits, 32768 does not.
    for (const char* bad : {"32768", "1.5", "x", ""}) {
        s = 3;
        EXPECT_FALSE(StrToSmallIntOk(bad, s)) << bad;
        EXPECT_EQ(s, 3) << bad;
    }
}

TEST(MiscLib, SplitString)
{
    QStringList list{"old"};
    // The list is replaced, not appended to; a trailing separator adds no empty field, though a
    // lone separator gives one and empty text gives none.
    EXPECT_TRUE(SplitString("a;;b;", ';', list));
    EXPECT_EQ(list, (QStringList{"a", "", "b"}));
    SplitString("", ';', list);
    EXPECT_TRUE(list.isEmpty());
    SplitString(";", ';', list);
    EXPECT_EQ(list, QStringList{""});
}

TEST(MiscLib, LineReadingKeepsCrAndSkipsLines)
{
    // The middle line is encoded by ToCp1251 and must come back as the same Cyrillic text.
    QByteArray bytes = QByteArray("first\r\n") + ToCp1251(QStringLiteral("СЛОЙ 12")) + "\nlast";
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TTextFile f;
    f.AssignTextStream(&stream);
    QString line;
    // Before Reset the file is not open for reading, so a read is an InOutError.
    EXPECT_THROW(ReadLineLF(f, line), InOutError);
    f.Reset();
    ReadLineLF(f, line);
    // ReadLineLF splits at LF only, so the CR of a CRLF ending stays in the line.
    EXPECT_EQ(line, "first\r");
    ReadLineLF(f, line);
    EXPECT_EQ(line, QStringLiteral("СЛОЙ 12"));
    ReadLineLF(f, line);
    EXPECT_EQ(line, "last");
    EXPECT_TRUE(f.Eof());
    f.Reset();
    SkipLine(f);
    SkipLine(f);
    ReadLineLF(f, line);
    EXPECT_EQ(line, "last");
}

TEST(MiscLib, FilesBySizeCaseAndAtomicWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("BUFRCODES.CNF");
    SaveFileAtomic(path, "[BUFR]\r\n");
    EXPECT_EQ(FileSizeByName(path), 8);
    // The size lookup accepts a wildcard name and gives −1 when no file matches; the case-free
    // lookup returns the existing file's spelling, or the path unchanged when none exists.
    EXPECT_EQ(FileSizeByName(dir.filePath("*.CNF")), 8);
    EXPECT_EQ(FileSizeByName(dir.filePath("none.txt")), -1);
    EXPECT_EQ(ResolvePathNoCase(dir.filePath("bufrcodes.cnf")), path);
    EXPECT_EQ(ResolvePathNoCase(dir.filePath("other.cnf")), dir.filePath("other.cnf"));
    EXPECT_THROW(SaveFileAtomic(dir.filePath("missing/x.txt"), "x"), InOutError);
}

// A disk that fills up while a file is saved: the save fails and the file keeps its old
// contents, whether the new text is smaller than the write buffer (the failure shows only when
// the buffer is flushed) or larger. The file-size limit stands in for a full disk.
TEST(MiscLib, AtomicWriteOnAFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("launch.tu");
    const QByteArray old = "0\t-5.2\t80\r\n";
    SaveFileAtomic(path, old);
    // With SIGXFSZ ignored, writing past the file-size limit fails with EFBIG instead of ending
    // the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const int size : {1000, 100000}) {
        rlimit small = saved;
        small.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString message;
        try {
            SaveFileAtomic(path, QByteArray(size, 'x'));
        } catch (const InOutError& e) {
            message = e.message();
        }
        // The limit is put back before any check, so reading the old file and the rest of the run
        // are not limited.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        // The error names the file and gives the system's reason.
        EXPECT_TRUE(message.endsWith(path + ": " + QString::fromLocal8Bit(std::strerror(EFBIG))))
            << size << ": " << message.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old) << size;
    }
    std::signal(SIGXFSZ, oldHandler);
    // Only the target is left in the folder: no temporary file of the failed saves remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"launch.tu"});
}

TEST(MiscLib, DayNumbers)
{
    // Day numbers of the station programs' files (also the serial dates of spreadsheet programs).
    struct {
        QDateTime t;
        double days;
    } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},
        {QDateTime(QDate(2024, 5, 12), QTime(6, 0)), 45424.25},
        {QDateTime(QDate(2000, 1, 1), QTime(18, 0)), 36526.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    // Day 0 is the first case and the fraction is the time of day, so 06:00 adds 0.25 to the
    // whole-day count; below zero the time is still added away from zero, so −1.25 is the day
    // before day 0 at 06:00.
    for (auto& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeToDayNumber(c.t), c.days) << c.days;
        EXPECT_EQ(DayNumberToDateTime(c.days), c.t) << c.days;
    }
}
