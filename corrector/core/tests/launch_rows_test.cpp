// Telemetry and coordinate rows: one row per data line, a read error for any other line after
// the first row, the rejection rules, the written files, the time-fault correction, the
// flight-time shift and the selection of a time range.
#include "LaunchRows.h"
#include "StationError.h"
#include "TextReader.h"
#include "support/launch_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<tTUItem> timedRows(std::initializer_list<float> times)
{
    std::vector<tTUItem> rows;
    for (float t : times) {
        tTUItem r;
        r.Time = t;
        rows.push_back(r);
    }
    return rows;
}

TEST(LaunchRows, BlankLinesAndAHeaderNeverShiftARejectOntoAnotherRow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.tu");
    WriteLines(path,
               {"time T U", QString::fromUtf8("Время\tT\tU"), "", "0 10.5 80", "", "1 10.4 80",
                "2 10.3 79 words after the row", "   ", "3 10.2 79", "4 10.1 78", ""});
    TTUFile tu;
    LoadTUFile(path, tu);
    ASSERT_EQ(tu.Rows.size(), 5u);
    EXPECT_EQ(LinesOf(tu.Lines),
              QStringList({"0 10.5 80", "1 10.4 80", "2 10.3 79 words after the row", "3 10.2 79",
                           "4 10.1 78"}));
    for (size_t i = 0; i < tu.Rows.size(); ++i)
        EXPECT_EQ(tu.Rows[i].Time, float(i));
    ToggleRejects(tu.Rows, 3, 3); // the line "3 10.2 79"
    EXPECT_EQ(
        QString::fromLatin1(TUFileText(tu.Rows)),
        "0.00\t10.50\t80.00\r\n1.00\t10.40\t80.00\r\n2.00\t10.30\t79.00\r\n4.00\t10.10\t78.00\r\n");
}

TEST(LaunchRows, AnyLineEndAndAByteOrderMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.tu");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF"
               "0 10.5 80\r1 10.4 80\n2 10.3 79\r\n\r\n3 10.2 79\r");
    file.close();
    TTUFile tu;
    LoadTUFile(path, tu);
    EXPECT_EQ(LinesOf(tu.Lines), QStringList({"0 10.5 80", "1 10.4 80", "2 10.3 79", "3 10.2 79"}));
}

// A file cut while it was written: a last row without its line end is left out (as the telegram
// generator leaves it) and its line named; text there is read like any other line.
TEST(LaunchRows, ARowCutShortAtTheEndIsLeftOut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.tu");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 10.5 80\r\n1 10.4 80\r\n2034.00\t-5");
    file.close();
    TTUFile tu;
    LoadTUFile(path, tu);
    EXPECT_EQ(tu.Rows.size(), 2u);
    EXPECT_EQ(tu.CutLine, 3);
    EXPECT_EQ(tu.CutText, "2034.00\t-5"); // written back after the rows as it stands
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 10.5 80\r\n1 10.4 80\r\n");
    file.close();
    LoadTUFile(path, tu);
    EXPECT_EQ(tu.CutLine, 0);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 10.5 80\r\nend");
    file.close();
    EXPECT_THROW(LoadTUFile(path, tu), TextReadError);
}

// A file that is not telemetry or coordinates throughout is never read as fewer rows: the
// reading stops at the first line that is no row, names the file and the line, and keeps the
// rows before it.
TEST(LaunchRows, ALineThatIsNoRowStopsTheReadingAndIsNamed)
{
    std::mt19937 random(34);
    QByteArray noise;
    for (int i = 0; i < 4000; ++i)
        noise.append(char(random() & 0xFF));
    struct Case {
        const char* what;
        QByteArray text;
        const char* where; // the line named, or the text of a file without rows
        size_t rowsBefore;
    };
    const Case cases[] = {
        {"decimal commas", "0,00\t10,50\t80,00\r\n1,00\t10,40\t80,00\r\n", ", строка 1:", 0},
        {"decimal commas after a header", "time T U\r\n0,00 10,5 80\r\n", ", строка 2:", 0},
        {"a letter O in a time", "0 10.5 80\r\n1 10.4 80\r\n3O00.00 10.3 79\r\n4 10.2 79\r\n",
         ", строка 3:", 2},
        {"a row cut short", "0 10.5 80\r\n1 10.4\r\n2 10.3 79\r\n", ", строка 2:", 1},
        {"text after the rows", "0 10.5 80\r\n\r\nend of flight\r\n", ", строка 3:", 1},
        {"text only", "time T U\r\nno rows\r\n", ": нет ни одной строки данных", 0},
        {"random octets", noise, "", 0},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.tu");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        TTUFile tu;
        try {
            LoadTUFile(path, tu);
            ADD_FAILURE() << c.what << ": read without an error";
        } catch (const TextReadError& e) {
            EXPECT_TRUE(e.message().startsWith(path + QString::fromUtf8(c.where)))
                << c.what << ": " << e.message().toStdString();
        }
        if (c.what != std::string("random octets")) {
            EXPECT_EQ(tu.Rows.size(), c.rowsBefore) << c.what;
        }
    }
}

TEST(LaunchRows, CoordinatesFollowTheSameRule)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.crd");
    WriteLines(path, {"0 120.5 1.570796 0.017453", "// 1 130 1.5708 0.02", "2 140 1.5708 0.03"});
    TCRDFile crd;
    EXPECT_THROW(LoadCRDFile(path, crd), TextReadError);
    EXPECT_EQ(crd.Rows.size(), 1u);
    WriteLines(path, {"0 120,5 1,570796 0,017453"});
    EXPECT_THROW(LoadCRDFile(path, crd), TextReadError);
    EXPECT_THROW(LoadCRDFile(dir.filePath("missing.crd"), crd), InOutError);
}

// A value beyond what its field holds (single precision for the telemetry; for the coordinates,
// their angles turned into degrees) is a read error naming the line; the largest values that fit
// are read, and written back as numbers that read the same.
TEST(LaunchRows, AValueBeyondItsFieldIsAReadErrorAndWhatFitsIsWrittenBack)
{
    struct Case {
        const char* name;
        const char* text;
        const char* error; // the start of the error after the path, or nullptr when read
    };
    const Case cases[] = {
        {"x.tu", "0 10 80\r\n1e39 10 80\r\n",
         ", строка 2: Ошибка чтения: \"1e39\" вне допустимого диапазона"},
        {"x.tu", "0 -3.5e38 80\r\n", ", строка 1: Ошибка чтения: \"-3.5e38\""},
        {"x.tu", "0 10 80\r\n1 10 4e38 trailing words\r\n", ", строка 2: Ошибка чтения: \"4e38\""},
        {"x.tu", "3.4e38 -3.4e38 80\r\n", nullptr},
        {"x.crd", "0 100 1e307 0.1\r\n", ", строка 1: Ошибка чтения: \"1e307\""},
        {"x.crd", "1e39 1e300 1.5 0.1\r\n", nullptr},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        const bool tuFile = path.endsWith(".tu");
        TTUFile tu;
        TCRDFile crd;
        try {
            tuFile ? LoadTUFile(path, tu) : LoadCRDFile(path, crd);
            EXPECT_EQ(c.error, nullptr) << c.text;
        } catch (const TextReadError& e) {
            ASSERT_NE(c.error, nullptr) << c.text << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(path + QString::fromUtf8(c.error)))
                << e.message().toStdString();
            continue;
        }
        if (tuFile)
            tu.Rows[0].TRejected = tu.Rows[0].URejected = 0; // write the row whatever its values
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tuFile ? TUFileText(tu.Rows) : CRDFileText(crd.Rows));
        file.close();
        TTUFile tuAgain;
        TCRDFile crdAgain;
        tuFile ? LoadTUFile(path, tuAgain) : LoadCRDFile(path, crdAgain);
        if (tuFile) {
            EXPECT_EQ(tuAgain.Rows[0].Time, tu.Rows[0].Time);
            EXPECT_EQ(tuAgain.Rows[0].T, tu.Rows[0].T);
        } else {
            EXPECT_EQ(crdAgain.Rows[0].Range, crd.Rows[0].Range);
            EXPECT_NEAR(crdAgain.Rows[0].Time, 1e39, 1e33);
        }
    }
}

// No writer ever writes a value that is not finite; a time correction that would take a
// telemetry time beyond single precision does not fit.
TEST(LaunchRows, NoValueThatIsNotFiniteIsWrittenOrMadeByATimeCorrection)
{
    std::vector<tTUItem> tu = timedRows({0, 1, 3e38f});
    EXPECT_TRUE(ShiftFits(tu, 1, 1e37));
    EXPECT_FALSE(ShiftFits(tu, 1, 1e38));
    EXPECT_TRUE(ShiftFits(tu, 3, 1e300)); // no row from there on
    tu[1].T = std::numeric_limits<float>::infinity();
    EXPECT_THROW(TUFileText(tu), RangeError);
    tu[1].TRejected = 1; // a rejected row is not written
    EXPECT_NO_THROW(TUFileText(tu));
    std::vector<tCRDItem> crd(2);
    EXPECT_TRUE(ShiftFits(crd, 1, 1e300));
    crd[1].Azimuth = std::nan("");
    EXPECT_THROW(CRDFileText(crd), RangeError);
}

// The room reserved for the rows comes from the lines of the file's first part, but never
// exceeds what the file can hold: a file that begins with blank lines reserves no more rows than
// it has octets for (three numbers, two blanks and a line end each).
TEST(LaunchRows, TheRoomForTheRowsIsBoundByTheFileSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.tu");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text(1 << 16, '\n');
    for (int i = 0; i < 100; ++i)
        text += QByteArray::number(i) + " 10 80\r\n";
    file.write(text);
    file.close();
    TTUFile tu;
    LoadTUFile(path, tu);
    EXPECT_EQ(tu.Rows.size(), 100u);
    EXPECT_LE(tu.Rows.capacity(), size_t(text.size()) / 6 + 1);
    EXPECT_LE(tu.Lines.Starts.capacity(), size_t(text.size()) / 6 + 1);
}

// A file larger than the memory left to the program is a read error naming the file, not the end
// of the program: read in a child process whose address space is just above what it holds.
TEST(LaunchRows, AFileTooLargeForTheMemoryLeftIsAReadError)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs an unlimited address space";
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath("x.crd");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray row = "1000.00\t12345.67\t1.570796\t0.017453\r\n";
    for (int i = 0; i < (16 << 20) / row.size(); ++i)
        file.write(row);
    file.close();
    const QString message = QString::fromUtf8("Недостаточно памяти для чтения файла ") + path;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The address space in use now and 4 MB more: the file's 16 MB cannot be held.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlimit limit{rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (4 << 20),
                           RLIM_INFINITY};
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(3);
        TCRDFile crd;
        try {
            LoadCRDFile(path, crd);
        } catch (const InOutError& e) {
            _exit(e.message() == message && crd.Rows.empty() ? 0 : 1);
        }
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another error, 2: read whole, 3: no limit set";
}

TEST(LaunchRows, OutOfRangeTelemetryRejectsBothValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.tu");
    WriteLines(path, {"0 10 80", "1 99.5 80", "2 10 -15", "3 10 115", "4 -99 115.1", "5 10 -14.9"});
    TTUFile tu;
    LoadTUFile(path, tu);
    const bool rejected[] = {false, true, true, false, true, false};
    for (size_t i = 0; i < tu.Rows.size(); ++i) {
        EXPECT_EQ(bool(tu.Rows[i].TRejected), rejected[i]) << i;
        EXPECT_EQ(bool(tu.Rows[i].URejected), rejected[i]) << i;
    }
}

TEST(LaunchRows, CoordinatesInRadiansBecomeDegreesAndMissingOnesReject)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.crd");
    WriteLines(path, {"0 120.5 1.570796 0.017453", "1 200 3.141593 -999"});
    TCRDFile crd;
    LoadCRDFile(path, crd);
    ASSERT_EQ(crd.Rows.size(), 2u);
    EXPECT_NEAR(crd.Rows[0].Azimuth, 90, 1e-4);
    EXPECT_NEAR(crd.Rows[0].Elevation, 1, 1e-4);
    EXPECT_FALSE(crd.Rows[0].Rejected);
    EXPECT_TRUE(crd.Rows[1].Rejected);
    EXPECT_EQ(crd.Rows[1].Elevation, -999);
    ToggleRejects(crd.Rows, 1, 1); // a missing value stays rejected
    EXPECT_TRUE(crd.Rows[1].Rejected);
    EXPECT_EQ(QString::fromLatin1(CRDFileText(crd.Rows)), "0.00\t120.50\t1.570796\t0.017453\r\n");
}

TEST(LaunchRows, TogglingTwiceRestoresExceptValuesBeyond99)
{
    std::vector<tTUItem> rows(4);
    rows[2].T = 120;
    rows[2].TRejected = rows[2].URejected = 1;
    ToggleRejects(rows, 1, 3);
    ToggleRejects(rows, 1, 3);
    EXPECT_FALSE(rows[1].TRejected);
    EXPECT_TRUE(rows[2].TRejected);
    EXPECT_TRUE(rows[2].URejected);
}

TEST(LaunchRows, TimeFaultIsFoundAndCorrectedByThePreviousStep)
{
    std::vector<tTUItem> rows = timedRows({0, 1, 2, 3, 4, 1.5f, 2.5f});
    ASSERT_EQ(FirstTimeFault(rows), std::optional<size_t>(5));
    const auto fault = CorrectableTimeFault(rows, 5);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->Step, 1);
    EXPECT_EQ(fault->ProposedTime, 5);
    // Confirming the proposal shifts by proposed - t(i); cancelling shifts by the step.
    ShiftTimesFrom(rows, 5, fault->ProposedTime - fault->FaultTime);
    EXPECT_EQ(rows[5].Time, 5);
    EXPECT_EQ(rows[6].Time, 6);
    EXPECT_TRUE(rows[6].TimeCorrected);
    EXPECT_FALSE(rows[4].TimeCorrected);
    EXPECT_FALSE(FirstTimeFault(rows));
}

TEST(LaunchRows, TimeFaultBeforeTheThirdRowOrAfterABackStepCannotBeCorrected)
{
    EXPECT_FALSE(CorrectableTimeFault(timedRows({0, 5, 1, 2}), 2));
    EXPECT_FALSE(CorrectableTimeFault(timedRows({0, 5, 4, 3}), 3)); // the step before is negative
    EXPECT_FALSE(CorrectableTimeFault(timedRows({0, 1, 2, 3}), 3)); // no fault at the row
}

TEST(LaunchRows, FlightTimeShiftInput)
{
    EXPECT_EQ(ParseFlightTimeShift("-300"), std::optional<int>(-300));
    EXPECT_EQ(ParseFlightTimeShift("12"), std::optional<int>(12));
    for (const char* bad : {"301", "abc", "1.5", "", "70000"})
        EXPECT_FALSE(ParseFlightTimeShift(bad)) << bad;
}

TEST(LaunchRows, SelectionComesFromTheRowsAndNeverStartsAtTheFirstRow)
{
    std::vector<tTUItem> rows = timedRows({0, 1, 2, 3, 4});
    EXPECT_FALSE(SelectRows(rows, 0, 3).IsSet());
    TTimeSelection s = SelectRows(rows, 3, 1);
    EXPECT_EQ(s.FirstTime, 1);
    EXPECT_EQ(s.LastTime, 3);
    EXPECT_EQ(s.FirstIndex, 1);
    EXPECT_EQ(s.LastIndex, 3);
    ShiftTimesFrom(rows, 1, 20);
    s = SelectRows(rows, 1, 3);
    EXPECT_EQ(s.FirstTime, 21);
    EXPECT_EQ(s.LastTime, 23);
}

} // namespace
