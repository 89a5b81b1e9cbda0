/*
 * Tests settings::archivePath, which takes the stored "/ARCHIVE_PATH" value and a current time and
 * returns a path, writing that result back to the store. The case table fixes each expected output
 * exactly, including its separators. It also fixes which stored paths stay unchanged: a trailing
 * slash, seven digits in a row, a short "24/05" and "...". A second test shows that an empty store
 * yields "..." and gains no key.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Builds a time on the hour with minutes and seconds at zero, so each case fixes only the date and
// the hour.
QDateTime at(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

TEST(ArchivePath, FollowsTheMonth)
{
    const struct { const char* stored; QDateTime now; const char* expected; } cases[] = {
        {"D:/ARCHIVE/2024/05", at(2024, 6, 12, 10), "D:/ARCHIVE/2024/06"},
        {"D:/ARCHIVE/2024/05", at(2024, 6, 1, 3), "D:/ARCHIVE/2024/05"},     // first five hours
        {"D:/ARCHIVE/2024/05", at(2024, 6, 1, 5), "D:/ARCHIVE/2024/06"},
        {"D:/ARCHIVE/2023/12", at(2024, 1, 15, 12), "D:/ARCHIVE/2024/01"},
        {"D:\\ARCHIVE\\2023\\12", at(2024, 1, 15, 12), "D:\\ARCHIVE\\2024/01"},
        {"D:\\ARCHIVE\\2024\\05\\X", at(2024, 6, 12, 10), "D:\\ARCHIVE\\2024\\06\\X"},
        {"D:\\ARCHIVE\\2024\\05\\X", at(2025, 1, 12, 10), "D:\\ARCHIVE\\2025.01\\X"},
        {"/data/archive/2024.05/launches", at(2024, 6, 12, 10), "/data/archive/2024.06/launches"},
        {"D:/ARCHIVE/2024/05/", at(2024, 6, 12, 10), "D:/ARCHIVE/2024/05/"},
        {"/srv/arch/2024/09", at(2024, 6, 12, 10), "/srv/arch/2024/06"},     // later month
        {"/srv/arch/2024/06", at(2024, 6, 12, 10), "/srv/arch/2024/06"},
        // Seven digits are not a year and a month.
        {"/data/run1234567", at(2024, 6, 12, 10), "/data/run1234567"},
        {"/data/1234567/x", at(2024, 6, 12, 10), "/data/1234567/x"},
        {"24/05", at(2024, 6, 12, 10), "24/05"},
        {"...", at(2024, 6, 12, 10), "..."},
    };
    // The temporary directory holds the INI store, so the test never reads or writes the real
    // application settings.
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // Every case opens the same file and sets the key again, so no case depends on what an
        // earlier case wrote back.
        QSettings store(dir.filePath("store.ini"), QSettings::IniFormat);
        store.setValue("/ARCHIVE_PATH", c.stored);
        // Both checks are needed: the first fixes the returned path, the second that exactly that
        // path was stored.
        EXPECT_EQ(settings::archivePath(store, c.now), c.expected) << c.stored;
        EXPECT_EQ(store.value("/ARCHIVE_PATH").toString(), c.expected) << c.stored;
    }
}

TEST(ArchivePath, NothingStoredNothingWritten)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("store.ini"), QSettings::IniFormat);
    EXPECT_EQ(settings::archivePath(store, at(2024, 6, 12, 10)), "...");
    EXPECT_FALSE(store.contains("/ARCHIVE_PATH"));
}

} // namespace
