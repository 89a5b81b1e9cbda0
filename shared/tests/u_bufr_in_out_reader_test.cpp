// The reading half of the BUFR bit unit: fields against a plain string of '0'/'1' characters,
// reads that would pass the end, and the cutting of a message out of a file.

#include "support/bit_strings.h"
#include "uBUFRInOut.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// bytePos and bitPos set the starting cursor, the bit counted from the most significant, so (5, 7)
// starts at the last bit of octet 5.
TBUFRBitReader reader(const QByteArray& octets, uint32_t bytePos = 0, uint32_t bitPos = 0)
{
    return TBUFRBitReader(reinterpret_cast<const uint8_t*>(octets.constData()),
                          uint32_t(octets.size()), bytePos, bitPos);
}

// A message of Total octets: "BUFR", its length, edition 4, Fill octets, "7777".
QByteArray message(int total, char fill = 'x')
{
    // Four octets of "BUFR", three of length, one of edition and four of "7777" make 12, so total
    // − 12 fill octets give exactly total: message(60) has 48 fill octets, at offsets 8 to 55.
    QByteArray m = "BUFR";
    m += char(total >> 16);
    m += char(total >> 8);
    m += char(total);
    m += char(4);
    m += QByteArray(total - 12, fill);
    m += "7777";
    return m;
}

} // namespace

TEST(BufrBitReader, FieldsAgainstABitString)
{
    // A fixed seed makes the 5000 fields the same on every run.
    std::mt19937 random(4120);
    std::string bits;
    std::vector<std::pair<int, uint32_t>> fields;
    for (int i = 0; i < 5000; ++i) {
        const int width = 1 + int(random() % 32);
        // A shift by 32 is undefined for a 32-bit value, so full width takes the whole mask.
        const uint32_t value = uint32_t(random()) & (width == 32 ? 0xFFFFFFFFu : (1u << width) - 1);
        fields.emplace_back(width, value);
        // Bits are appended most significant first, the order packBitString packs them in.
        for (int b = width - 1; b >= 0; --b)
            bits += (value >> b & 1u) ? '1' : '0';
    }
    const QByteArray octets = packBitString(bits);
    TBUFRBitReader r = reader(octets);
    for (const auto& [width, value] : fields)
        ASSERT_EQ(r.GetBits(width), value) << width;
    // The cursor ends at the sum of the widths; the zero padding of the last octet is never read.
    EXPECT_EQ(r.BitOffset(), bits.size());
}

TEST(BufrBitReader, CursorAndBounds)
{
    // 10 bits from (5, 7): the last bit of octet 5, octet 6 whole, the first bit of octet 7.
    QByteArray octets(9, '\0');
    octets[5] = char(0x01);
    octets[6] = char(0x5A);
    octets[7] = char(0x80);
    TBUFRBitReader r = reader(octets, 5, 7);
    EXPECT_EQ(r.GetBits(10), 0x2B5u); // 1 01011010 1
    // 1 + 8 + 1 bits put the cursor at octet 7, bit 1.
    EXPECT_EQ(r.BytePos(), 7u);
    EXPECT_EQ(r.BitPos(), 1u);
    EXPECT_EQ(r.GetBits(7), 0u);
    // Seven more bits finish octet 7 and GetChars takes octet 8; at 72 bits, the whole of the 9
    // octets, nothing more fits.
    EXPECT_EQ(r.GetChars(1), QByteArray(1, '\0'));
    EXPECT_TRUE(r.Fits(0));
    EXPECT_FALSE(r.Fits(1));
    EXPECT_THROW(r.GetBits(1), BufrReadPastEnd);
    EXPECT_THROW(r.GetChars(1), BufrReadPastEnd);
    EXPECT_EQ(r.BitOffset(), 72u); // a refused read leaves the cursor

    TBUFRBitReader s = reader(octets);
    // Widths outside 1 to 32, a negative character count and a bit position of 8 are RangeErrors
    // rather than reads past the end.
    EXPECT_THROW(s.GetBits(0), RangeError);
    EXPECT_THROW(s.GetBits(33), RangeError);
    EXPECT_THROW(s.GetChars(-1), RangeError);
    EXPECT_THROW(reader(octets, 0, 8), RangeError);
    TBUFRBitReader far = reader(octets, 100, 0); // a cursor beyond the data reads nothing
    EXPECT_THROW(far.GetBits(1), BufrReadPastEnd);
    try {
        // Octet 1, bit 4 is bit offset 8 + 4 = 12, so 16 bits would reach offset 28, beyond the 16
        // bits of data; the message gives each of these figures.
        TBUFRBitReader t = reader(QByteArray(2, '\0'), 1, 4);
        t.GetBits(16);
        ADD_FAILURE() << "no error";
    } catch (const BufrReadPastEnd& e) {
        EXPECT_EQ(e.message(), "Данные BUFR обрываются: чтение 16 бит с позиции 12 (октет 1, "
                               "бит 4) за концом данных длиной 16 бит");
    }
}

TEST(BufrBitReader, MessagesFoundInFileContents)
{
    const QByteArray m = message(60);
    QByteArray sevens = message(60);
    // Offsets 44 to 47 are fill in message(60), so this puts an end marker 12 octets before the
    // real one.
    sevens.replace(44, 4, "7777"); // data that happen to hold the end marker
    QByteArray lying = sevens;
    lying[6] = char(70); // a Section 0 length beyond the end: the scan decides
    struct Case {
        const char* name;
        QByteArray bytes;
        bool found;
        QByteArray expected;
    };
    // A length that lands on 7777 is trusted past an earlier 7777; with a wrong length the message
    // stops at octet 48, the end of the first 7777; extra 7s after a correctly framed message are
    // not taken.
    const Case cases[] = {
        {"exactly one message", m, true, m},
        {"a bulletin", "\x01\r\r\n007\r\r\nIUSD90 RUMS 011100\r\r\n" + m + "\r\r\n\x03", true, m},
        {"a B before BUFR", "B" + m, true, m},
        {"followed by 77777", m + "7", true, m},
        {"two messages", m + message(50, 'y'), true, m},
        {"7777 inside the data", sevens, true, sevens},
        {"7777 inside and a wrong length", lying, true, lying.left(48)},
        {"7777 run at the end of the file", lying.left(58), true, lying.left(48)},
        {"no BUFR", QByteArray(100, '7'), false, {}},
        {"no end marker", m.left(56), false, {}},
        {"shorter than any message",
         "BUFR\0\0\x14\x04"
         "777777777777",
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefilled so the test sees that a failed search leaves the output alone.
        QByteArray found = "untouched";
        EXPECT_EQ(FindBUFRMessage(c.bytes, found), c.found);
        EXPECT_EQ(found, c.found ? c.expected : QByteArray("untouched"));
    }
    // Without its own length the message takes the whole run of 7s.
    QByteArray run = lying.left(48) + "777" + "tail";
    QByteArray found;
    ASSERT_TRUE(FindBUFRMessage(run, found));
    EXPECT_EQ(found, lying.left(48) + "777");
}

TEST(BufrBitReader, FileSizeLimit)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // A file of exactly MaxBUFRFileSize octets ending in 7777 is accepted and returned whole; one
    // octet more is a RangeError naming the size and the limit.
    QByteArray big = message(0xFFFF00);
    big.resize(int(MaxBUFRFileSize));
    big.replace(big.size() - 4, 4, "7777");
    QByteArray found;
    EXPECT_TRUE(ReadBUFRFile(write("limit.bin", big), found));
    EXPECT_EQ(found.size(), big.size());
    const QString over = write("over.bin", big + "x");
    try {
        ReadBUFRFile(over, found);
        ADD_FAILURE() << "no error";
    } catch (const RangeError& e) {
        EXPECT_EQ(e.message(), "Файл " + over + " слишком велик (" +
                                   QString::number(MaxBUFRFileSize + 1) + " байт, допустимо " +
                                   QString::number(MaxBUFRFileSize) + ")");
    }
    // A missing file is an InOutError, but an empty one just yields no message.
    EXPECT_THROW(ReadBUFRFile(dir.filePath("missing.bin"), found), InOutError);
    EXPECT_FALSE(ReadBUFRFile(write("empty.bin", QByteArray()), found));
}
