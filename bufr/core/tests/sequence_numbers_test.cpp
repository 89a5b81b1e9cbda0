// Bulletin sequence numbers: their wraps, and that a saved advance is what the next run reads.

#include "ReleaseState.h"
#include "SequenceNumbers.h"
#include "uMyIni.h"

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
