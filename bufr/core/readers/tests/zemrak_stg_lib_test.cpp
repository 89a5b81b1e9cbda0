// Release headers of every size and kind octet, built in the test at the workstation's offsets.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "StationError.h"
#include "readers/ZemrakStgLib.h"
#include "support/krv_archive.h"

namespace {

enum Outcome {
    Read,
    UnknownSonde,
    ShortFile
};

// Each case writes a file of the given length with the given kind octet and expects exactly one
// outcome. The table expects only lengths 186 and 166 to be read: 186 with kind octets 0, 2, 3 and
// 5, and 166 with kind octet 1. Other pairs are refused as an unknown sonde, or as a short file
// when the length is below what the variant reads.
TEST(ReadStgHeader, EachSizeAndKindOctet)
{
    QTemporaryDir dir;
    const struct {
        int size;
        uint8_t kindOctet;
        Outcome outcome;
        uint8_t kind; // when read
    } cases[] = {
        {186, 3, Read, 3},
        {186, 0, Read, 0},
        {186, 5, Read, 5},
        {186, 2, Read, 2},
        {186, 1, UnknownSonde, 0},
        {186, 6, UnknownSonde, 0},
        {166, 1, Read, 1},
        {166, 2, UnknownSonde, 0},
        {166, 0, UnknownSonde, 0},
        {200, 3, UnknownSonde, 0},
        {0, 0, UnknownSonde, 0},
        {183, 0, UnknownSonde, 0},
        // accepted sizes that are shorter than their variant reads
        {184, 3, ShortFile, 0},
        {185, 3, ShortFile, 0},
        {185, 1, UnknownSonde, 0},
        {154, 1, ShortFile, 0},
        {155, 1, ShortFile, 0},
        {165, 1, ShortFile, 0},
        {155, 3, UnknownSonde, 0},
    };
    for (const auto& c : cases) {
        StgFields f;
        f.size = c.size;
        f.kind = c.kindOctet;
        // Every case writes over the same file name, so no case sees the bytes of an earlier one.
        const QString path = WriteBytes(dir.filePath("24030512.stg"), StgBytes(f));
        const QString context = QString("size %1 kind octet %2").arg(c.size).arg(c.kindOctet);
        tStgHeader h;
        // Whichever branch a case lands in checks its expected outcome there. A Read case that
        // throws, or a refused case that reads, fails the EXPECT_EQ of that branch.
        try {
            EXPECT_TRUE(ReadStgHeader(path, h));
            EXPECT_EQ(c.outcome, Read) << context.toStdString();
            EXPECT_EQ(h.kind, c.kind) << context.toStdString();
            // The long variant is reported exactly for the 186-octet length and for no other
            // accepted length.
            EXPECT_EQ(h.longVariant, c.size == 186) << context.toStdString();
        } catch (const InOutError& e) {
            // The InOutError branch comes before the StationError one, so a short file is told
            // apart from an unknown sonde.
            EXPECT_EQ(c.outcome, ShortFile) << context.toStdString();
            // the message names the file's length and the length of its variant
            EXPECT_TRUE(e.message().contains(QString("(%1 ").arg(c.size)))
                << e.message().toStdString();
        } catch (const StationError& e) {
            EXPECT_EQ(c.outcome, UnknownSonde) << context.toStdString();
            EXPECT_EQ(e.message(), QString::fromUtf8("Зонд не опознан"));
        }
    }
}

TEST(ReadStgHeader, FieldsOfBothVariants)
{
    QTemporaryDir dir;
    for (int size : {186, 166}) {
        StgFields f;
        f.size = size;
        f.kind = size == 186 ? 4 : 1;
        f.station = 31329;
        f.cloud = "9////";
        f.day = 29;
        f.month = 2;
        f.year = 2024;
        // 23.75 is exact in binary floating point, so EXPECT_EQ can compare it exactly after the
        // round trip.
        f.hour = 23.75f;
        tStgHeader h;
        ASSERT_TRUE(ReadStgHeader(WriteBytes(dir.filePath("h.stg"), StgBytes(f)), h)) << size;
        EXPECT_EQ(h.stationIndex, 31329);
        EXPECT_EQ(h.cloudGroup, QByteArray("9////"));
        EXPECT_EQ(h.day, 29);
        EXPECT_EQ(h.month, 2);
        EXPECT_EQ(h.year, 2024);
        EXPECT_EQ(h.hour, 23.75f);
        EXPECT_EQ(StgSondeCode(h.kind), size == 186 ? 68 : 76);
    }
}

// A length octet above the field's five characters never reads on into the day.
TEST(ReadStgHeader, CloudGroupLengthOctetIsBounded)
{
    QTemporaryDir dir;
    StgFields f;
    // Only the length octet is changed; the other fields keep their StgFields values, which the
    // expectations below rely on.
    f.cloudLength = 200;
    tStgHeader h;
    ASSERT_TRUE(ReadStgHeader(WriteBytes(dir.filePath("h.stg"), StgBytes(f)), h));
    EXPECT_EQ(h.cloudGroup, QByteArray("30511"));
    EXPECT_EQ(h.day, 5);
}

TEST(ReadStgHeader, MissingAndOversizedFiles)
{
    QTemporaryDir dir;
    tStgHeader h;
    // Both a file that does not exist and one of 70000 zero octets are refused with InOutError
    // rather than read.
    EXPECT_THROW(ReadStgHeader(dir.filePath("none.stg"), h), InOutError);
    EXPECT_THROW(ReadStgHeader(WriteBytes(dir.filePath("big.stg"), QByteArray(70000, '\0')), h),
                 InOutError);
}

TEST(StgSondeCode, CodesOfTheSondeKinds)
{
    // Kinds 0 and 2 share code 75, and kinds 6 and 7 give 255.
    const int codes[] = {75, 76, 75, 58, 68, 28, 255, 255};
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(StgSondeCode(uint8_t(kind)), codes[kind]) << kind;
}

} // namespace
