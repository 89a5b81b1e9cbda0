// Edit journals are applied only to the records they were written for.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "MiscLib.h"
#include "StationError.h"
#include "message/EditJournalKeys.h"
#include "support/ua_test_message.h"

namespace {

void Fill(TestUAMessage& m, const QString& release, int count, bool ab)
{
    m.releaseFile = release;
    m.abMessage = ab;
    for (int i = 0; i < count; ++i)
        m.AddLevel(MakeLevel(i * 10, 1000 - 10 * i, 100 + 50 * i, 10, 5, 180, 5));
}

TEST(EditJournalKeys, WrittenReadBackAndCrossLoaded)
{
    QTemporaryDir dir;
    const QString release = QDir(dir.path()).filePath("r.info");
    TestUAMessage full;
    Fill(full, release, 6, false);
    full.levels[4].reject = LevelReject::Wind;
    ASSERT_TRUE(full.SaveEdits());
    ASSERT_TRUE(QFile::exists(full.JournalName() + ".key"));

    TestUAMessage again;
    Fill(again, release, 6, false);
    ASSERT_TRUE(again.LoadEdits(full.JournalName()));
    EXPECT_EQ(again.levels[4].reject, LevelReject::Wind);

    // the AB message holds the first levels: the full journal's first sets apply
    TestUAMessage ab;
    Fill(ab, release, 5, true);
    ASSERT_TRUE(ab.LoadEdits(full.JournalName()));
    EXPECT_EQ(ab.levels[4].reject, LevelReject::Wind);

    // an AB journal into the full message: its levels only
    ab.levels[1].reject = LevelReject::Height;
    ASSERT_TRUE(ab.SaveEdits());
    TestUAMessage intoFull;
    Fill(intoFull, release, 6, false);
    ASSERT_TRUE(intoFull.LoadEdits(ab.JournalName()));
    EXPECT_EQ(intoFull.levels[1].reject, LevelReject::Height);
    EXPECT_EQ(intoFull.levels[5].reject, 0);

    // nothing rejected any more: journal and keys go
    again.levels[4].reject = 0;
    ASSERT_TRUE(again.SaveEdits());
    EXPECT_FALSE(QFile::exists(full.JournalName()));
    EXPECT_FALSE(QFile::exists(full.JournalName() + ".key"));
}

TEST(EditJournalKeys, JournalOfOtherDataIsRefused)
{
    QTemporaryDir dir;
    const QString release = QDir(dir.path()).filePath("r.info");
    TestUAMessage before;
    Fill(before, release, 6, false);
    before.levels[3].reject = LevelReject::All;
    ASSERT_TRUE(before.SaveEdits());
    const QString journal = before.JournalName();

    // a level added in the middle after the journal was written: every later set would land
    // one level off
    TestUAMessage changed;
    changed.releaseFile = release;
    changed.abMessage = true;
    for (int i = 0; i < 7; ++i)
        changed.AddLevel(MakeLevel(i * 10, 1000 - 5 * i, 100 + 25 * i, 10, 5, 180, 5));
    QString reason;
    EXPECT_FALSE(changed.LoadEdits(journal, &reason));
    EXPECT_TRUE(reason.contains("других данных"));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(changed.levels[i].reject, 0) << i;

    // a journal without its keys is never applied by position
    QFile::remove(journal + ".key");
    TestUAMessage same;
    Fill(same, release, 6, false);
    EXPECT_FALSE(same.LoadEdits(journal));
    EXPECT_EQ(same.levels[3].reject, 0);
}

TEST(EditJournalKeys, AWriteCutBetweenTheTwoFilesNeverPairsNewKeysWithOldSets)
{
    QTemporaryDir dir;
    const QString release = QDir(dir.path()).filePath("r.info");
    TestUAMessage before;
    Fill(before, release, 6, false);
    before.levels[3].reject = LevelReject::All;
    ASSERT_TRUE(before.SaveEdits());
    const QString journal = before.JournalName();

    // The release's data changed; the observer's new edit is written, and the program stops
    // after the first of the two files is in place.
    TestUAMessage changed;
    changed.releaseFile = release;
    for (int i = 0; i < 6; ++i)
        changed.AddLevel(MakeLevel(i * 12, 1000 - 12 * i, 100 + 60 * i, 10, 5, 180, 5));
    QByteArray sets(6, '\0');
    sets[5] = char(LevelReject::Wind);
    int written = 0;
    const JournalWriter cut = [&written](const QString& Path, const QByteArray& Content) {
        if (++written == 2)
            throw InOutError("stopped");
        SaveFileAtomic(Path, Content);
    };
    EXPECT_THROW(SaveEditJournal(journal, sets, JournalKeys(changed.levels.data(), 6), cut),
                 InOutError);

    // The old edit of level 3 never lands on the new data.
    TestUAMessage reread;
    reread.releaseFile = release;
    for (int i = 0; i < 6; ++i)
        reread.AddLevel(changed.levels[i]);
    reread.LoadEdits(journal);
    EXPECT_EQ(reread.levels[3].reject, 0);
}

TEST(EditJournalKeys, ShearJournalRefusedLeavesLevelsUntouched)
{
    QTemporaryDir dir;
    const QString release = QDir(dir.path()).filePath("r.info");
    TestUAMessage m;
    Fill(m, release, 3, false);
    tMsgShear s{};
    s.time = 20;
    s.pressure = 980;
    s.height = 200;
    m.AddShear(s);
    m.levels[1].reject = LevelReject::Height;
    m.shears[0].reject = ShearReject::ShearAbove;
    ASSERT_TRUE(m.SaveEdits());

    TestUAMessage other;
    Fill(other, release, 3, false);
    s.pressure = 970;
    other.AddShear(s);
    EXPECT_FALSE(other.LoadEdits(m.JournalName()));
    EXPECT_EQ(other.levels[1].reject, 0);
    EXPECT_EQ(other.shears[0].reject, 0);
}

TEST(EditJournalKeys, KeysMatchRule)
{
    const QByteArray three = "0 1000 100\n10 990 150\n20 980 200\n";
    const QByteArray two = "0 1000 100\n10 990 150\n";
    EXPECT_TRUE(JournalKeysMatch(three, three, false));
    EXPECT_TRUE(JournalKeysMatch(two, three, false));
    EXPECT_FALSE(JournalKeysMatch(three, two, false));
    EXPECT_TRUE(JournalKeysMatch(three, two, true));
    EXPECT_FALSE(JournalKeysMatch("0 1000 100\n11 990 150\n", three, true));
    EXPECT_FALSE(JournalKeysMatch("0 1000 100", three, true)); // cut short
}

} // namespace
