/*
 * Tests IniReader by writing each case to a file in a temporary folder and reading it back. The
 * cases cover parsing of integers, reals and booleans, case-insensitive section and key names,
 * repeated keys, inline comments, and how the first bad line is reported.
 */
#include "settings/ini_reader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class IniReaderTest : public ::testing::Test {
protected:
    // The file is closed before the reader is built, so its whole content is on disk when the
    // reader opens it.
    IniReader read(const QByteArray& content)
    {
        const QString path = dir.filePath("test.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        return IniReader(QFile::encodeName(path).toStdString());
    }
    QTemporaryDir dir;
};

TEST_F(IniReaderTest, IntegersKeepOnlyTheirDigits)
{
    const IniReader ini = read("[S]\nminus=-5\nhex=0x10\noctal=089\nempty=\nword=abc\nsplit=1 2\n"
                               "plain=  42  \n");
    // Only the digits are kept, and they are then read with C prefix rules. So "-5" gives 5, and
    // "0x10" leaves "010", read as octal 8. "089" stops at the 8 and gives 0, "1 2" joins to 12,
    // and text with no digits keeps the default 89.
    const struct { const char* key; int expected; } cases[] = {
        {"minus", 5}, {"hex", 8}, {"octal", 0}, {"empty", 89}, {"word", 89},
        {"split", 12}, {"plain", 42}, {"missing", 89}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.getInteger("S", c.key, 89), c.expected) << c.key;
}

TEST_F(IniReaderTest, RealsReadWithAPointWhateverTheLocale)
{
    // Reals take the leading number with a point as separator. "2.5x" gives 2.5, "0,5" stops at
    // the comma and gives 0, and text with no number keeps the default.
    const IniReader ini = read("[S]\na=abc\nb=2.5x\nc=-1e3\nd=0,5\n");
    EXPECT_EQ(ini.getReal("S", "a", 8.0), 8.0);
    EXPECT_EQ(ini.getReal("S", "b", 8.0), 2.5);
    EXPECT_EQ(ini.getReal("S", "c", 8.0), -1000.0);
    EXPECT_EQ(ini.getReal("S", "d", 8.0), 0.0);
    EXPECT_EQ(ini.getReal("S", "none", 1.5), 1.5);
}

TEST_F(IniReaderTest, Booleans)
{
    const IniReader ini = read("[Z]\na=Yes\nb=ON\nc=1\nd=TRUE\ne=2\nf=enabled\ng=off\nh=No\ni=0\n");
    // Yes, on, 1 and true in any case read as true, and off, no and 0 as false. Any other value,
    // such as "2" or "enabled", keeps the default.
    const struct { const char* key; bool defaultValue; bool expected; } cases[] = {
        {"a", false, true}, {"b", false, true}, {"c", false, true}, {"d", false, true},
        {"e", false, false}, {"e", true, true}, {"f", true, true}, {"g", true, false},
        {"h", true, false}, {"i", true, false}, {"missing", true, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.getBoolean("Z", c.key, c.defaultValue), c.expected) << c.key;
}

TEST_F(IniReaderTest, TextsCaseAndRepeatedKeys)
{
    // Section and key names match in any case. NAME and Name in one section are joined with a
    // newline. The spaces around "=" and the "; note" tail are dropped.
    const IniReader ini = read("[SONDE0]\nNAME=A\nName=B\nempty=\n; comment\n[s]\nx = 1 ; note\n");
    EXPECT_EQ(ini.get("Sonde0", "Name", "error"), "A\nB");
    EXPECT_EQ(ini.get("sonde0", "empty", "d"), "");
    // get returns a present but empty value as it is, while getString falls back to the default
    // for it.
    EXPECT_EQ(ini.getString("sonde0", "empty", "d"), "d");
    EXPECT_EQ(ini.get("S", "X", ""), "1");
    EXPECT_EQ(ini.get("Sonde1", "Name", "error"), "error");
    EXPECT_EQ(ini.parseError(), 0);
}

TEST_F(IniReaderTest, BadLinesAreReportedAndSkipped)
{
    // The result is 3, the line of the first bad line, and not the count of the two bad lines.
    // Reading goes on past bad lines, and "[broken" opens no section, so b still belongs to S.
    const IniReader ini = read("[S]\na=1\nthis line has no separator\n[broken\nb=2\n");
    EXPECT_EQ(ini.parseError(), 3);
    EXPECT_EQ(ini.get("S", "a", ""), "1");
    EXPECT_EQ(ini.get("S", "b", ""), "2");

    const IniReader missing(QFile::encodeName(dir.filePath("none.ini")).toStdString());
    // A file that cannot be read reports -1, and every lookup then returns its default.
    EXPECT_EQ(missing.parseError(), -1);
    EXPECT_EQ(missing.get("S", "a", "d"), "d");
}

} // namespace
