/*
 * Tests the process-wide logger through the file it writes: each test runs in a fresh temporary
 * folder, so the relative "log.txt" lands there, and reads the file back line by line, checking
 * and stripping each time stamp. The start writes three lines, so a test's own lines begin at
 * index 3. The last test starts this same test binary twice, filtered to the writer test, and the
 * two processes share one log to show that buffered passes written at once keep every line whole.
 */
#include "base/logger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty pieces are dropped, so the final line end does not count as a line.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Strips the "YYYY-MM-DD.HH:MM:SS:\t" stamp, checking its form on the way.
QString textOf(const QString& line)
{
    static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2}\.\d{2}:\d{2}:\d{2}:\t)");
    const std::string s = line.toStdString();
    std::smatch m;
    // A line without a stamp fails the calling test but does not stop it.
    EXPECT_TRUE(std::regex_search(s, m, stamp)) << s;
    return QString::fromStdString(m.suffix());
}

class LoggerTest : public ::testing::Test {
protected:
    // The logger is one object for the whole process, so a test that switched it off must not
    // leave it off for the next; logging is enabled here and again in TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        Logger::instance()->setEnabled(1);
    }
    void TearDown() override
    {
        Logger::instance()->setEnabled(1);
        // The old folder is restored before dir is destroyed, so the temporary folder is not the
        // working folder when it is removed.
        QDir::setCurrent(previous);
    }
    QTemporaryDir dir;
    QString previous;
};

TEST_F(LoggerTest, StartEmptiesTheLogAndWritesThreeStartLines)
{
    {
        QFile old("log.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an old run\n");
    }
    // start empties the file: the old run's line is gone and exactly the three start lines remain.
    Logger::instance()->start();
    EXPECT_EQ(Logger::instance()->fileName(), "log.txt");
    const QStringList lines = readLines("log.txt");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(textOf(lines[0]), "start");
    EXPECT_EQ(textOf(lines[1]), "DRZ: start");
    EXPECT_EQ(textOf(lines[2]), "log.txt");
}

TEST_F(LoggerTest, EveryCallIsOneLineWithoutInnerLineEnds)
{
    Logger::instance()->start();
    // Both the trailing and the inner line ends are removed, so "a\nb\nc d" becomes "abc d".
    Logger::instance()->log("Drosmin: level %d\n", 7);
    Logger::instance()->log("a\nb\nc %s\n", "d");
    const QStringList lines = readLines("log.txt");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(textOf(lines[3]), "Drosmin: level 7");
    EXPECT_EQ(textOf(lines[4]), "abc d");
}

TEST_F(LoggerTest, LongTextIsCutAt254Characters)
{
    Logger::instance()->start();
    // The 300 characters are cut to the 254 a line keeps.
    Logger::instance()->log("%s", std::string(300, 'x').c_str());
    const QStringList lines = readLines("log.txt");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(textOf(lines[3]), QString(254, 'x'));
}

TEST_F(LoggerTest, DisabledLoggerTouchesNoFile)
{
    Logger::instance()->setEnabled(0);
    // openLogFile returns at once when disabled, so neither the file nor its name is touched.
    Logger::instance()->openLogFile();
    Logger::instance()->log("nothing");
    EXPECT_FALSE(QFile::exists("log.txt"));
}

TEST_F(LoggerTest, UnwritableFolderLosesTheLineSilently)
{
    Logger::instance()->start();
    // The log path is resolved against the working folder at each write, so this write goes to
    // /proc, where the file cannot be created, and the line is dropped without an error.
    QDir::setCurrent("/proc");
    Logger::instance()->log("lost");
    QDir::setCurrent(dir.path());
    // Back in the test folder the file still holds only the three start lines.
    EXPECT_EQ(readLines("log.txt").size(), 3);
}

// The text of a line is what printf makes of the format, whichever conversions it uses.
TEST_F(LoggerTest, TextIsWhatPrintfWrites)
{
    Logger* log = Logger::instance();
    log->start();
    std::vector<std::string> expected;
    char text[400];
    // Each call logs the arguments and also prints them with snprintf; the expected text is the
    // printed one cut to 254 characters.
    const auto both = [&](auto... args) {
        log->log(args...);
        std::snprintf(text, sizeof text, args...);
        expected.emplace_back(std::string(text).substr(0, 254));
    };
    const float values[] = {0.0078125f, -0.0f, 1.0e-7f, 3.4e38f, -123.456f, 5e-7f, 0.5f, 2.5f};
    for (const float v : values)
        both("Point %f not inserted %f %f", v, double(v) * 3, -double(v));
    // NaN fails the float round-trip check and HUGE_VAL the 1e12 bound, so these values take the
    // to_chars path.
    both("%f %f %f", std::nan(""), -std::nan(""), HUGE_VAL);
    // Floats of every size and sign, and exact halves of the last decimal (k/128).
    std::mt19937 bits(20240115);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns reach subnormals, infinities and NaNs as well as ordinary floats.
        const std::uint32_t word = bits();
        float any;
        std::memcpy(&any, &word, sizeof any);
        // An integer of up to a million in size, scaled by 2^0 down to 2^-39, has many fraction
        // bits and often lands near the rounding edge of the sixth decimal.
        const float scaled =
            std::ldexp(float(std::int32_t(bits() % 2000001) - 1000000), -int(bits() % 40));
        both("%f %f %f", any, scaled, (2 * i + 1) / 128.0);
    }
    both("%f", 1.0e300); // longer than a line: cut
    both("%d %i %u %ld %lld %lu %llu %zu %%", -7, 8, 9u, -10L, -11LL, 12UL, 13ULL, std::size_t(14));
    both("%s|%c|%s", "text", 'x', "");
    // Width, precision, flags and conversions such as x, e, g and p fail simpleFormat and go to
    // vsnprintf.
    both("%5.2f %-4d|%x %e %g %03d %+d %.1f %p", 1.25, 7, 255, 1.5e-3, 0.1, 4, 5, 0.05,
         static_cast<void*>(nullptr));
    // The %% must come out as one percent sign.
    both("100%% %s", "done");
    const QStringList lines = readLines("log.txt");
    ASSERT_EQ(lines.size(), int(3 + expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(textOf(lines[int(3 + i)]).toStdString(), expected[i]);
}

// A character 0 ends the text, as it ends printf's string.
TEST_F(LoggerTest, CharacterZeroEndsTheText)
{
    Logger::instance()->start();
    // The zero written by %c ends the buffer, so log copies only "before ".
    Logger::instance()->log("before %c after", '\0');
    const QStringList lines = readLines("log.txt");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(textOf(lines[3]), "before ");
}

// While a Buffered object exists the lines wait in memory, in order, until flush or the end of
// the outermost one; lines logged before the log was switched off are still written.
TEST_F(LoggerTest, BufferedLinesAreWrittenAtFlushAndAtTheEnd)
{
    Logger* log = Logger::instance();
    log->start();
    {
        const Logger::Buffered pass;
        log->log("one");
        // Inside the pass the line is still in memory, so the file has only the start lines.
        EXPECT_EQ(readLines("log.txt").size(), 3);
        log->flush();
        EXPECT_EQ(readLines("log.txt").size(), 4);
        {
            const Logger::Buffered inner;
            // The inner pass ends with the depth still at one, so "two" stays in memory.
            log->log("two");
        }
        log->log("three");
        // Switching off only stops new lines; "three", already kept, is written when the outer
        // pass ends.
        log->setEnabled(0);
        log->log("not logged");
        EXPECT_EQ(readLines("log.txt").size(), 4);
    }
    const QStringList lines = readLines("log.txt");
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(textOf(lines[3]), "one");
    EXPECT_EQ(textOf(lines[4]), "two");
    EXPECT_EQ(textOf(lines[5]), "three");
}

// One of two runs that log into the same folder at once (started by the test below): it
// starts the log, waits for the other, then logs its lines in one pass.
TEST(LoggerRun, WriterOfTwoRunsAtOnce)
{
    const QString folder = qEnvironmentVariable("LOGGER_TEST_FOLDER");
    const QString name = qEnvironmentVariable("LOGGER_TEST_NAME");
    // Run as a plain test it is skipped; the variables come from the parent test.
    if (folder.isEmpty())
        GTEST_SKIP() << "started by TwoRunsAtOnceKeepEveryLineWhole";
    QDir::setCurrent(folder);
    Logger::instance()->start();
    // The ready file tells the parent this run has started its log; both must do so before either
    // logs its lines, since start empties log.txt.
    QFile(name + ".ready").open(QIODevice::WriteOnly);
    // Waits up to about ten seconds, 5000 waits of 2 ms, for the parent's go file.
    for (int wait = 0; !QFile::exists("go") && wait < 5000; ++wait)
        QThread::msleep(2);
    // The 5000 lines of about 150 characters each are kept in memory and go out in one unbuffered
    // write when pass is destroyed at the end of the test.
    const Logger::Buffered pass;
    for (int i = 0; i < 5000; ++i)
        Logger::instance()->log("%s %d %s", qPrintable(name), i, std::string(120, 'x').c_str());
}

// Two runs in one folder share its log: each one's lines arrive whole, none is lost or split.
TEST_F(LoggerTest, TwoRunsAtOnceKeepEveryLineWhole)
{
    QProcess runs[2];
    const char* names[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LOGGER_TEST_FOLDER", dir.path());
        env.insert("LOGGER_TEST_NAME", names[i]);
        runs[i].setProcessEnvironment(env);
        // The child is this same test binary, found through /proc/self/exe and filtered to the
        // writer test.
        runs[i].start(QFile::symLinkTarget("/proc/self/exe"),
                      {"--gtest_filter=LoggerRun.WriterOfTwoRunsAtOnce"});
        ASSERT_TRUE(runs[i].waitForStarted());
    }
    for (int wait = 0; !(QFile::exists("A.ready") && QFile::exists("B.ready")) && wait < 5000;
         ++wait)
        QThread::msleep(2);
    // Created only after both ready files exist or the wait has run out.
    QFile("go").open(QIODevice::WriteOnly);
    for (QProcess& run : runs) {
        ASSERT_TRUE(run.waitForFinished(-1));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
    }
    std::map<std::string, int> counts;
    const std::regex line("(A|B) (\\d+) x{120}");
    // Start lines of either run may appear; every other line must match the pattern whole, or it
    // was split or mixed with the other run's text.
    for (const QString& l : readLines("log.txt")) {
        const std::string text = textOf(l).toStdString();
        std::smatch m;
        if (std::regex_match(text, m, line))
            ++counts[m[1]];
        else
            EXPECT_TRUE(text == "start" || text == "DRZ: start" || text == "log.txt") << text;
    }
    // Each run's 5000 lines are all present.
    EXPECT_EQ(counts["A"], 5000);
    EXPECT_EQ(counts["B"], 5000);
}

} // namespace
