// Pelagor's INI semantics: presence decides, value forms convert or give the default, and a
// write changes one line and keeps every other one byte for byte.

#include "MiscLib.h"
#include "StationError.h"
#include "settings/uMyIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Always writes TEST.CNF in the given folder, so each test uses its own temporary folder.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("TEST.CNF");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The lines cover spaces around key and value, an empty value, 0x and $ hex, a negative, text, a
// nonzero bool, a comma decimal, a quoted value, a blank line and a lowercase section name.
const QByteArray kSample = "; station settings\r\n"
                           "[Station]\r\n"
                           "StationLat=55.75\r\n"
                           "StationInd = 27612 \r\n"
                           "Empty=\r\n"
                           "Hex=0x1F\r\n"
                           "Dollar=$ff\r\n"
                           "Negative=-12\r\n"
                           "Text=abc\r\n"
                           "Bool=7\r\n"
                           "BoolText=true\r\n"
                           "Comma=12,5\r\n"
                           "Quoted=\" a \"\r\n"
                           "\r\n"
                           "[ascent]\r\n"
                           "dt=12.05.2024 06:00:05\r\n"
                           "day=12.05.2024\r\n"
                           "bad=31.02.2024\r\n"
                           "Name=\xD1\xCB\xCE\xC9\r\n"; // СЛОЙ in CP1251

} // namespace

TEST(IniFile, PresenceDecidesBetweenValueAndDefault)
{
    QTemporaryDir dir;
    const TMyIniFile ini(writeFile(dir, kSample));
    // Missing section, missing key, and a key present with an empty value.
    EXPECT_EQ(ini.ReadString("Nowhere", "StationLat", "def"), "def");
    EXPECT_EQ(ini.ReadString("Station", "Nowhere", "def"), "def");
    // A present key with an empty value returns the empty string, not the default.
    EXPECT_EQ(ini.ReadString("Station", "Empty", "def"), "");
    EXPECT_FALSE(ini.ValueExists("Station", "Nowhere"));
    // Section and key names match regardless of case.
    EXPECT_TRUE(ini.ValueExists("station", "stationlat"));
    EXPECT_TRUE(ini.SectionExists("ASCENT"));
    EXPECT_FALSE(ini.SectionExists("SMENA"));
    // For integers, though, an empty value gives the default.
    EXPECT_EQ(ini.ReadInteger("Station", "Empty", 5), 5);
    EXPECT_EQ(ini.ReadString("Ascent", "Name", ""), QStringLiteral("СЛОЙ"));
    // The quotes are removed and the spaces inside them kept.
    EXPECT_EQ(ini.ReadString("Station", "Quoted", ""), " a ");
    // Eleven keys: the comment line and the blank line are not entries.
    EXPECT_EQ(ini.ReadSection("Station").size(), 11);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Station", "ascent"}));
}

TEST(IniFile, ValueForms)
{
    QTemporaryDir dir;
    const TMyIniFile ini(writeFile(dir, kSample));
    struct {
        const char* key;
        int def, expected;
    } ints[] = {{"StationInd", 0, 27612}, {"Hex", 0, 31}, {"Dollar", 0, 255},
                {"Negative", 0, -12},     {"Text", 9, 9}, {"StationLat", 9, 9},
                {"BoolText", 4, 4}};
    for (auto& c : ints)
        EXPECT_EQ(ini.ReadInteger("Station", c.key, c.def), c.expected) << c.key;

    // Any nonzero integer is true: 7 here, -12 below.
    EXPECT_TRUE(ini.ReadBool("Station", "Bool", false));
    EXPECT_FALSE(ini.ReadBool("Station", "Negative", false) == false);
    EXPECT_TRUE(ini.ReadBool("Station", "BoolText", true)); // "true" is not a number: default
    EXPECT_FALSE(ini.ReadBool("Station", "BoolText", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Station", "StationLat", 0), 55.75);
    // A comma is not a decimal separator, so the default comes back.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Station", "Comma", -1), -1);

    const QDateTime def(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_EQ(ini.ReadDateTime("Ascent", "dt", def), QDateTime(QDate(2024, 5, 12), QTime(6, 0, 5)));
    EXPECT_EQ(ini.ReadDateTime("Ascent", "day", def), QDateTime(QDate(2024, 5, 12), QTime(0, 0)));
    // An impossible day gives the default rather than a shifted date.
    EXPECT_EQ(ini.ReadDateTime("Ascent", "bad", def), def);
    // ReadDate refuses a value that carries a time of day.
    EXPECT_EQ(ini.ReadDate("Ascent", "dt", QDate()), QDate());
    EXPECT_EQ(ini.ReadDate("Ascent", "day", QDate()), QDate(2024, 5, 12));

    int v = 0;
    // Hex is taken as 32 bits, so 0xFFFFFFFF is -1; a decimal past the int range and trailing
    // letters are refused.
    EXPECT_TRUE(TMyIniFile::ParseInteger("0xFFFFFFFF", v));
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(TMyIniFile::ParseInteger("2147483648", v));
    EXPECT_FALSE(TMyIniFile::ParseInteger("12abc", v));
}

TEST(IniFile, WriteKeepsEveryOtherLine)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, kSample);
    TMyIniFile ini(path);
    // Section and key match case-insensitively, and the line keeps its written name Hex.
    ini.WriteInteger("STATION", "hex", 42);
    QByteArray expected = kSample;
    expected.replace("Hex=0x1F", "Hex=42");
    EXPECT_EQ(readFile(path), expected);

    ini.WriteString("Station", "NewKey", "x");
    // A new key goes after the section's last entry, before the blank line.
    expected.replace("Quoted=\" a \"\r\n", "Quoted=\" a \"\r\nNewKey=x\r\n");
    EXPECT_EQ(readFile(path), expected);

    ini.WriteDateTime("LAST", "dt", QDateTime(QDate(2024, 5, 12), QTime(0, 0)));
    ini.WriteDateTime("LAST", "dt2", QDateTime(QDate(2024, 5, 12), QTime(23, 5, 9)));
    ini.WriteBool("LAST", "on", true);
    // A time at midnight is written as the date alone, and a new section is appended at the end of
    // the file.
    expected += "[LAST]\r\ndt=12.05.2024\r\ndt2=12.05.2024 23:05:09\r\non=1\r\n";
    EXPECT_EQ(readFile(path), expected);

    ini.DeleteKey("station", "NEWKEY");
    ini.EraseSection("last");
    expected = kSample;
    expected.replace("Hex=0x1F", "Hex=42");
    // Deleting the key and erasing the section bring back the earlier bytes exactly.
    EXPECT_EQ(readFile(path), expected);

    // A fresh reader sees what was written.
    EXPECT_EQ(TMyIniFile(path).ReadInteger("Station", "Hex", 0), 42);
}

TEST(IniFile, MissingFileReadsDefaultsAndUnwritableFolderIsAnError)
{
    QTemporaryDir dir;
    TMyIniFile missing(dir.filePath("ASCVAR.CNF"));
    EXPECT_EQ(missing.ReadInteger("LAST", "num", 1), 1);
    missing.WriteInteger("LAST", "num", 3);
    EXPECT_EQ(readFile(dir.filePath("ASCVAR.CNF")), QByteArray("[LAST]\r\nnum=3\r\n"));

    TMyIniFile nowhere(dir.filePath("no/such/folder/A.CNF"));
    // A folder that does not exist makes the write throw InOutError.
    EXPECT_THROW(nowhere.WriteInteger("A", "b", 1), InOutError);
}

TEST(IniFile, Observers)
{
    QTemporaryDir dir;
    const QString path = writeFile(
        dir, "[SMENA]\r\nN=-4\r\nsmena0=ivanov\r\nsmena1=\r\nsmena2=\xCF\xE5\xF2\xF0\r\n");
    TMyIniFile ini(path);
    QStringList list{"old"};
    ini.ReadObservers(list);
    // N=-4 does not limit the read, the empty smena1 is skipped, the old list is replaced, and
    // "ivanov" is upper-cased and cut to four letters.
    EXPECT_EQ(list, (QStringList{"IVAN", QStringLiteral("Петр")}));

    // Same length, other names: still written (a replaced observer is not lost).
    WriteObservers(ini, {"abc", "defgh"});
    ini.ReadObservers(list);
    EXPECT_EQ(list, (QStringList{"ABC", "DEFG"}));
    // N holds the number of names written.
    EXPECT_EQ(ini.ReadInteger("SMENA", "N", -1), 2);

    WriteObservers(ini, {});
    EXPECT_EQ(ini.ReadInteger("SMENA", "N", -1), 0);
    // An empty list writes N=0 and removes the old entries.
    EXPECT_FALSE(ini.ValueExists("SMENA", "smena0"));
}

TEST(IniFile, ObserversOfAHugeCountAreThoseStored)
{
    QTemporaryDir dir;
    const QString path = writeFile(
        dir, "[SMENA]\r\nN=2000000000\r\nsmena7=petrov\r\nsmena07=x\r\nsmena0=ivanov\r\n");
    QStringList list;
    TMyIniFile(path).ReadObservers(list);
    // Only stored keys count, in index order, and smena07 is not read as index 7.
    EXPECT_EQ(list, (QStringList{"IVAN", "PETR"}));
}

TEST(IniFile, TwoReadersOfOneFileNeverUndoEachOther)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\r\nx=1\r\n");
    TMyIniFile first(path), second(path);
    first.WriteInteger("A", "y", 2);
    second.WriteInteger("A", "z", 3000);
    // Each write goes to the file and each read sees the file, so the second reader's write shows
    // in the first and keeps the first's y.
    EXPECT_EQ(first.ReadInteger("A", "z", 0), 3000);
    first.DeleteKey("A", "x");
    EXPECT_EQ(readFile(path), QByteArray("[A]\r\ny=2\r\nz=3000\r\n"));
    EXPECT_FALSE(second.ValueExists("A", "x"));
}
