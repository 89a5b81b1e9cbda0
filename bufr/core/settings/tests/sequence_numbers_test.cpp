// Bulletin sequence numbers: their wraps, and that a saved advance is what the next run reads.

#include "settings/ReleaseState.h"
#include "settings/SequenceNumbers.h"
#include "settings/uMyIni.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SequenceNumbers, Wraps)
{
    struct Case {
        int (*next)(int);
        int from, to;
    } cases[] = {
        {NextTextBulletinNumber, 0, 1},          {NextTextBulletinNumber, 998, 999},
        {NextTextBulletinNumber, 999, 1},        {NextBUFRBulletinNumber, 0, 1},
        {NextBUFRBulletinNumber, 999, 0},        {NextFtpFileNumber, 0, 1},
        {NextFtpFileNumber, 99999998, 99999999}, {NextFtpFileNumber, 99999999, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.next(c.from), c.to) << c.from;
}

TEST(SequenceNumbers, ASavedAdvanceSurvivesARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ASCVAR.CNF");
    TStateCounters c;
    c.tNNN = 999;
    c.tNNNNNNNN = 99999999;
    c.NNN = 999;
    c.NNNNNNNN = 41;
    {
        TMyIniFile ini(path);
        SaveSequenceNumbers(ini, c);
    }
    // A send advances and saves at once; a run that ends without writing its state (a crash)
    // leaves the advanced numbers for the next run.
    c.tNNN = NextTextBulletinNumber(c.tNNN);
    c.tNNNNNNNN = NextFtpFileNumber(c.tNNNNNNNN);
    c.NNN = NextBUFRBulletinNumber(c.NNN);
    c.NNNNNNNN = NextFtpFileNumber(c.NNNNNNNN);
    {
        TMyIniFile ini(path);
        SaveSequenceNumbers(ini, c);
    }
    const TLoadedState s = LoadStateFile(TMyIniFile(path), TListLengths(), true);
    EXPECT_EQ(s.Counters.tNNN, 1);
    EXPECT_EQ(s.Counters.tNNNNNNNN, 1);
    EXPECT_EQ(s.Counters.NNN, 0);
    EXPECT_EQ(s.Counters.NNNNNNNN, 42);
}

// Another run advanced the file's numbers since this run read them; a file written by an older
// run - or put back by hand - lies behind. Refreshed under the lock, the counters take what
// other runs took and never go back, across the wraps too.
TEST(SequenceNumbers, RefreshedCountersTakeOtherRunsNumbersAndNeverGoBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ASCVAR.CNF");
    struct Case {
        int stored, held, cycle, expected;
    } cases[] = {
        {5, 3, 1000, 5},
        {3, 5, 1000, 5},
        {5, 5, 1000, 5},
        {1, 998, 1000, 1},
        {998, 1, 1000, 1},
        {0, 999, 1000, 0},
        {2, 99999999, 100000000, 2},
        {99999998, 3, 100000000, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaterNumber(c.stored, c.held, c.cycle), c.expected) << c.stored << " " << c.held;

    TStateCounters held;
    held.NNN = 7;
    held.NNNNNNNN = 41;
    held.tNNN = 999;
    held.tNNNNNNNN = 12;
    held.LastNum = 200;
    held.LastDt = QDateTime(QDate(2026, 11, 23), QTime(5, 40));
    {
        TMyIniFile ini(path);
        ini.WriteInteger("BUFR", "NNN", 9);       // another run sent two
        ini.WriteInteger("BUFR", "NNNNNNNN", 40); // behind: not taken
        ini.WriteInteger("TLG", "tNNN", 1);       // wrapped past 999 by another run
        ini.WriteInteger("LAST", "num", 199);     // an older release
        ini.WriteDateTime("LAST", "dt", QDateTime(QDate(2026, 11, 22), QTime(23, 30)));
    }
    TStateCounters c = held;
    RefreshCounters(TMyIniFile(path), c);
    EXPECT_EQ(c.NNN, 9);
    EXPECT_EQ(c.NNNNNNNN, 41);
    EXPECT_EQ(c.tNNN, 1);
    EXPECT_EQ(c.tNNNNNNNN, 12); // absent from the file: kept
    EXPECT_EQ(c.LastNum, 200);
    EXPECT_EQ(c.LastDt, held.LastDt);
    {
        TMyIniFile ini(path);
        ini.WriteInteger("LAST", "num", 201);
        ini.WriteDateTime("LAST", "dt", QDateTime(QDate(2026, 11, 23), QTime(11, 40)));
    }
    RefreshCounters(TMyIniFile(path), c);
    EXPECT_EQ(c.LastNum, 201);
    EXPECT_EQ(c.LastDt, QDateTime(QDate(2026, 11, 23), QTime(11, 40)));
}
