#include "logger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <regex>

namespace {

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Strips the "YYYY-MM-DD.HH:MM:SS:\t" stamp, checking its form on the way.
QString textOf(const QString& line)
{
    static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2}\.\d{2}:\d{2}:\d{2}:\t)");
    const std::string s = line.toStdString();
    std::smatch m;
    EXPECT_TRUE(std::regex_search(s, m, stamp)) << s;
    return QString::fromStdString(m.suffix());
}

class LoggerTest : public ::testing::Test {
protected:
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
    Logger::instance()->log("%s", std::string(300, 'x').c_str());
    const QStringList lines = readLines("log.txt");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(textOf(lines[3]), QString(254, 'x'));
}

TEST_F(LoggerTest, DisabledLoggerTouchesNoFile)
{
    Logger::instance()->setEnabled(0);
    Logger::instance()->openLogFile();
    Logger::instance()->log("nothing");
    EXPECT_FALSE(QFile::exists("log.txt"));
}

TEST_F(LoggerTest, UnwritableFolderLosesTheLineSilently)
{
    Logger::instance()->start();
    QDir::setCurrent("/proc");
    Logger::instance()->log("lost");
    QDir::setCurrent(dir.path());
    EXPECT_EQ(readLines("log.txt").size(), 3);
}

} // namespace
