// The typed record file: record count from the file size, reads and appends by index, the
// header checks and the file name copy.

#include "StationError.h"
#include "StreamIO.h"
#include "loaders/DAT_FILE.h"
#include "support/archive_fixture.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Builds a record file: a 15-byte header text, a 2-byte little-endian record size, then Records *
// RecordSize bytes each holding its record's index, then Extra bytes more; recordFile(21, 3, 10)
// is 17 + 63 + 10 bytes, the last 10 holding 3.
QByteArray recordFile(int RecordSize, int Records, int Extra = 0)
{
    QByteArray out("0123456789ABCDE");
    char size[2];
    qToLittleEndian<quint16>(quint16(RecordSize), size);
    out.append(size, 2);
    for (int i = 0; i < Records * RecordSize + Extra; ++i)
        out.append(char(i / RecordSize));
    return out;
}

} // namespace

TEST(DatFile, CountsWholeRecordsAndReadsByIndex)
{
    FixtureFolder folder;
    // With 10 extra bytes, the partial fourth record must not be counted.
    for (int extra : {0, 10}) {
        SCOPED_TRACE(extra);
        t_Dat_File file(folder.WriteBytes("a.CR1", recordFile(21, 3, extra)));
        EXPECT_EQ(file.RecordSize(), 21);
        EXPECT_EQ(file.RecordCount(), 3);
        EXPECT_EQ(file.Header(), "0123456789ABCDE");
        QByteArray buf(21, 'x');
        // ReadRec returns the index it read, and -1 for an index outside 0 to RecordCount() - 1.
        EXPECT_EQ(file.ReadRec(2, buf.data()), 2);
        EXPECT_EQ(buf, QByteArray(21, '\x02'));
        EXPECT_EQ(file.ReadRec(3, buf.data()), -1);
        EXPECT_EQ(file.ReadRec(-1, buf.data()), -1);
        EXPECT_EQ(file.WriteRec(0, buf.constData()), -1) << "opened read-only";
    }
}

// 70000 records is past what a 16-bit count holds.
TEST(DatFile, CountsBeyondSixteenBits)
{
    FixtureFolder folder;
    t_Dat_File file(folder.WriteBytes("big.CR1", recordFile(1, 70000)));
    EXPECT_EQ(file.RecordCount(), 70000);
    char c = 0;
    EXPECT_EQ(file.ReadRec(69999, &c), 69999);
    EXPECT_EQ(c, char(69999));
}

TEST(DatFile, WriteAppendsOneRecordAtTheEnd)
{
    FixtureFolder folder;
    const QString name = folder.WriteBytes("b.CR1", recordFile(4, 2));
    t_Dat_File file(name, QIODevice::ReadWrite);
    // Writing at the index equal to the count appends and raises the count, an index past it
    // fails, and an existing index is overwritten.
    EXPECT_EQ(file.WriteRec(2, "wxyz"), 2);
    EXPECT_EQ(file.RecordCount(), 3);
    EXPECT_EQ(file.WriteRec(4, "abcd"), -1);
    EXPECT_EQ(file.WriteRec(0, "abcd"), 0);
    QByteArray buf(4, '\0');
    EXPECT_EQ(file.ReadRec(2, buf.data()), 2);
    EXPECT_EQ(buf, "wxyz");
    EXPECT_EQ(file.ReadRec(0, buf.data()), 0);
    EXPECT_EQ(buf, "abcd");
}

TEST(DatFile, BadHeadersRaiseErrors)
{
    FixtureFolder folder;
    // A missing file, a file too short for the 17-byte header and a record size of zero.
    EXPECT_THROW(t_Dat_File(folder.Path("none.CR1")), InOutError);
    EXPECT_THROW(t_Dat_File(folder.WriteBytes("short.CR1", QByteArray(16, 'x'))), InOutError);
    EXPECT_THROW(t_Dat_File(folder.WriteBytes("zero.CR1", recordFile(0, 0))), InOutError);
}

TEST(DatFile, FileNameCopyAndTextExport)
{
    FixtureFolder folder;
    const QString name = folder.WriteBytes("ABCDEFGH.CR1", recordFile(2, 2));
    t_Dat_File file(name);
    char buf[5];
    // A buffer of 5 gets the first four characters of the full path plus the terminator, and 5 is
    // returned.
    EXPECT_EQ(file.GetFileName(buf, 5), 5);
    EXPECT_STREQ(buf, name.left(4).toLocal8Bit().constData());

    // The callback runs once per record with its index and bytes, and each written line ends in CR
    // LF.
    file.ExportText(folder.Path("out.txt"),
                    [](TTextFile& Text, int Index, const QByteArray& Record) {
                        Text.WriteLn(QString("%1 %2").arg(Index).arg(int(Record[0])));
                    });
    QFile out(folder.Path("out.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "0 0\r\n1 1\r\n");
}
