// Level files built in the test: header words, records, a cut-off last record, the other
// record size.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "StationError.h"
#include "readers/ZemrakEdtLib.h"
#include "support/krv_archive.h"

namespace {

std::vector<EdtRec> ThreeRecords()
{
    return {{0, 1000, 15, 80, 150, 270, 5, 0, 0, 1.5f, 0x1},
            {60, 925, 11, 70, 800, 280, 8, 150, -300, 2.5f, 0x20},
            {120, 850, 7, M, 1500, M, M, M, M, M, 0x4 | 0x8}};
}

TEST(TZemrakEdtData, HeaderWordsAndRecords)
{
    QTemporaryDir dir;
    TZemrakEdtData list;
    ASSERT_TRUE(
        list.LoadFromFile(WriteBytes(dir.filePath("a.EDT"), EdtBytes(1, 0, ThreeRecords()))));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.LastWindIndex(), 1);
    EXPECT_EQ(list.Index100(), 0);
    EXPECT_EQ(list.words[0], 11);
    EXPECT_EQ(list.words[10], 21);
    const tEdtRecord r = list.Record(1);
    EXPECT_EQ(r.time, 60);
    EXPECT_EQ(r.pressure, 925);
    EXPECT_EQ(r.temperature, 11);
    EXPECT_EQ(r.humidity, 70);
    EXPECT_EQ(r.height, 800);
    EXPECT_EQ(r.windDir, 280);
    EXPECT_EQ(r.windSpeed, 8);
    EXPECT_EQ(r.x, 150);
    EXPECT_EQ(r.y, -300);
    EXPECT_EQ(r.reserved, 2.5f);
    EXPECT_EQ(r.flags, 0x20);
    EXPECT_FALSE(EdtPresent(list.Record(2).humidity));

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.LastWindIndex(), 0);
    EXPECT_EQ(list.words[0], 0);
}

TEST(TZemrakEdtData, CutFilesAreInputOutputErrors)
{
    QTemporaryDir dir;
    TZemrakEdtData list;
    // 20 octets after three records: the error, the three records stay
    QByteArray bytes = EdtBytes(1, 0, ThreeRecords()) + QByteArray(20, '\0');
    EXPECT_THROW(list.LoadFromFile(WriteBytes(dir.filePath("b.EDT"), bytes)), InOutError);
    EXPECT_EQ(list.Count(), 3);
    // a header cut short
    EXPECT_THROW(list.LoadFromFile(WriteBytes(dir.filePath("c.EDT"), bytes.left(20))), InOutError);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.LoadFromFile(dir.filePath("none.EDT")), InOutError);
    // a header alone is a list without records
    ASSERT_TRUE(list.LoadFromFile(WriteBytes(dir.filePath("d.EDT"), bytes.left(32))));
    EXPECT_EQ(list.Count(), 0);
}

// Data of two 56-octet records fits the other record size and not this one: the error says so.
TEST(TZemrakEdtData, DataOfTheOtherRecordSizeIsDiagnosed)
{
    QTemporaryDir dir;
    const QString path =
        WriteBytes(dir.filePath("e.EDT"), EdtBytes(1, 0, {}) + QByteArray(2 * 56, '\0'));
    TZemrakEdtData list;
    try {
        list.LoadFromFile(path);
        FAIL() << "112 octets of data read as 44-octet records";
    } catch (const InOutError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("кратна 56")))
            << e.message().toStdString();
    }
    EXPECT_EQ(list.Count(), 2);
}

} // namespace
