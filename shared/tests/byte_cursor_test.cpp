// The byte cursor against hand-assembled little-endian octets.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ByteCursor.h"
#include "StationError.h"

namespace {

TEST(ByteCursor, ReadsLittleEndianValues)
{
    // 0x0201, -2, 0x04030201, -1, 1.5f (0x3FC00000), -999.0f (0xC479C000)
    const QByteArray data = QByteArray::fromHex("0102"
                                                "FEFF"
                                                "01020304"
                                                "FFFFFFFF"
                                                "0000C03F"
                                                "00C079C4"
                                                "7F");
    // The name given with the data is what the cursor's error messages mention, as the next test
    // checks.
    TByteCursor in(data, "f");
    EXPECT_EQ(in.U16(), 0x0201);
    EXPECT_EQ(in.I16(), -2);
    EXPECT_EQ(in.U32(), 0x04030201u);
    EXPECT_EQ(in.I32(), -1);
    EXPECT_EQ(in.F32(), 1.5f);
    EXPECT_EQ(in.F32(), -999.0f);
    EXPECT_EQ(in.U8(), 0x7F);
    // The reads above take 2 + 2 + 4 + 4 + 4 + 4 + 1 = 21 octets, exactly the data, so the cursor
    // is at its end.
    EXPECT_TRUE(in.AtEnd());
}

TEST(ByteCursor, NeverReadsPastTheData)
{
    const QByteArray data = QByteArray::fromHex("010203");
    TByteCursor in(data, "short.bin");
    in.Skip(2);
    // After skipping 2 of the 3 octets one is left, so a 2-octet read must throw; the message
    // names the file, the count and the starting position.
    try {
        in.U16();
        FAIL() << "a read past the end succeeded";
    } catch (const InOutError& e) {
        EXPECT_TRUE(e.message().contains("short.bin")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("нужно 2 байт с позиции 2")))
            << e.message().toStdString();
    }
    EXPECT_EQ(in.Pos(), 2u); // nothing consumed by the failed read
    EXPECT_THROW(in.I32(), InOutError);
    EXPECT_THROW(in.F32(), InOutError);
    EXPECT_THROW(in.Skip(2), InOutError);
    // A count of size_t(-1) would wrap a check of the form pos + n, so the test expects an error
    // rather than a read.
    EXPECT_THROW(in.Bytes(size_t(-1)), InOutError); // no overflow of the bound
    // The refused reads consumed nothing, so the last octet is still there; after it the next read
    // fails.
    EXPECT_EQ(in.U8(), 3);
    EXPECT_THROW(in.U8(), InOutError);
}

// A short string is a length octet followed by a field of capacity octets; the text is the first
// min(length, capacity) of them, so lengths 9 and 255 both give 30511, and the next read always
// starts 1 + 5 = 6 octets on.
TEST(ByteCursor, ShortStringTakesAtMostItsCapacity)
{
    const struct {
        int length;
        QByteArray text;
    } cases[] = {{3, "305"}, {5, "30511"}, {0, ""}, {9, "30511"}, {255, "30511"}};
    for (const auto& c : cases) {
        const QByteArray data = char(c.length) + QByteArray("30511\x22");
        TByteCursor in(data, "f");
        EXPECT_EQ(in.ShortString(5), c.text) << c.length;
        EXPECT_EQ(in.U8(), 0x22) << "the field is always capacity octets long";
    }
    const QByteArray cutData("\x05"
                             "30");
    TByteCursor cut(cutData, "f");
    // The length octet promises 5 but only 2 octets follow, so the field itself is cut short.
    EXPECT_THROW(cut.ShortString(5), InOutError);
}

TEST(ByteCursor, ReadBinaryFileRefusesMissingAndOversizedFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bin");
    EXPECT_THROW(ReadBinaryFile(path, 100), InOutError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(101, 'x'));
    f.close();
    // A limit of 100 refuses the 101-octet file and a limit of 101 accepts it, so the limit is
    // inclusive.
    EXPECT_THROW(ReadBinaryFile(path, 100), InOutError);
    EXPECT_EQ(ReadBinaryFile(path, 101).size(), 101);
}

// A file of 44-octet records after a 32-octet header that holds 56-octet records.
TEST(RecordSizeDiagnostic, OnlyWhenTheOtherSizeFitsAndThisOneDoesNot)
{
    // A message comes only when the body after the header, here 56 octets, divides by the other
    // size but not by this one.
    EXPECT_TRUE(
        RecordSizeDiagnostic("f", 32 + 56, 32, 44, 56).contains(QString::fromUtf8("кратна 56")));
    EXPECT_FALSE(RecordSizeDiagnostic("f", 32 + 44, 32, 56, 44).isEmpty());
    EXPECT_TRUE(RecordSizeDiagnostic("f", 32 + 3 * 44, 32, 44, 56).isEmpty());
    EXPECT_TRUE(RecordSizeDiagnostic("f", 32 + 616, 32, 44, 56).isEmpty()); // both fit
    EXPECT_TRUE(RecordSizeDiagnostic("f", 32 + 50, 32, 44, 56).isEmpty());  // neither
    // An empty body, or a file shorter than its header, gives no message either.
    EXPECT_TRUE(RecordSizeDiagnostic("f", 32, 32, 44, 56).isEmpty());
    EXPECT_TRUE(RecordSizeDiagnostic("f", 10, 32, 44, 56).isEmpty());
}

} // namespace
