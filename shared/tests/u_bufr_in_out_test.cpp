// The BUFR bit writer against hand-packed octets and against a plain string of '0'/'1'
// characters that the same fields are appended to one by one.

#include "support/bit_strings.h"
#include "uBUFRInOut.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Each int is narrowed to one char, so 0xBF becomes the octet 0xBF.
QByteArray octets(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The width low-order bits of value as '0'/'1', most significant first: bitText(5, 4) is "0101"; a
// width of 32 works because shifts stay at 31 or below.
std::string bitText(uint32_t value, int width)
{
    std::string s;
    for (int i = width - 1; i >= 0; --i)
        s += (value >> i & 1u) ? '1' : '0';
    return s;
}

} // namespace

TEST(BufrBitWriter, KnownPatterns)
{
    {
        TBUFRBuffer b;
        b.PutBits8(3, 0b101);
        b.PutBits8(6, 0b111111);
        b.PutBits8(7, 0b0000001);
        // 101, 111111, 0000001 give 10111111 10000001; the 16 bits end on a boundary, so the
        // cursor is at byte 2, bit 0.
        EXPECT_EQ(b.Bytes(), octets({0xBF, 0x81}));
        EXPECT_EQ(b.BytePos(), 2u);
        EXPECT_EQ(b.BitPos(), 0u);
    }
    {
        TBUFRBuffer b;
        b.PutBits8(5, 0b10110);
        b.PutBits16(9, 0x01FF);
        // 10110 then nine 1s give 10110111 111111(00), and the partly filled second octet is
        // included in Bytes.
        EXPECT_EQ(b.Bytes(), octets({0xB7, 0xFC}));
        EXPECT_EQ(b.BytePos(), 1u);
        EXPECT_EQ(b.BitPos(), 6u);
    }
    {
        TBUFRBuffer b;
        b.PutBits24(24, 23);
        // 23 is 0x17, and the 24-bit width keeps the two leading zero octets.
        EXPECT_EQ(b.Bytes(), octets({0x00, 0x00, 0x17}));
    }
    {
        TBUFRBuffer b;
        b.PutBytes("BUFR", 4);
        EXPECT_EQ(b.Bytes(), QByteArray("BUFR"));
        b.PutBits8(1, 1);
        // The 1 bit leaves the cursor off a boundary, so '7' (00110111) is written bit-wise: 1
        // 0011011 | 1 and 7 pad bits give 0x9B 0x80.
        b.PutBytes("7", 1);
        b.PadToOctet();
        EXPECT_EQ(b.Bytes(), QByteArray("BUFR") + octets({0x9B, 0x80}));
        EXPECT_EQ(b.BitsWritten(), 6u * 8);
    }
    {
        // A descriptor 3 01 011 (F 2 bits, X 6, Y 8) after a 2-bit offset.
        TBUFRBuffer b;
        b.PutBits8(2, 0);
        b.PutBits8(2, 3);
        b.PutBits8(6, 1);
        b.PutBits8(8, 11);
        b.PadToOctet();
        // 00 11 000001 00001011 and 6 pad bits give 00110000 01000010 11000000.
        EXPECT_EQ(b.Bytes(), octets({0x30, 0x42, 0xC0}));
    }
}

TEST(BufrBitWriter, RandomFieldsMatchBitByBitWriting)
{
    // A fixed seed makes every run write the same fields.
    std::mt19937 rng(20240512);
    TBUFRBuffer b;
    std::string reference;
    for (int i = 0; i < 5000; ++i) {
        // Kinds 0 to 3 pick the 8-, 16-, 24- or 32-bit writer; kind 4 writes one raw character,
        // which may fall off an octet boundary.
        const int kind = int(rng() % 5);
        if (kind == 4) {
            const char c = char(rng() & 0xFF);
            b.PutBytes(&c, 1);
            reference += bitText(uchar(c), 8);
            continue;
        }
        const int maxWidth = kind == 0 ? 8 : kind == 1 ? 16 : kind == 2 ? 24 : 32;
        const int n = 1 + int(rng() % uint32_t(maxWidth));
        // Masking to n bits makes every value fit its field; n = 32 is handled apart because 1u <<
        // 32 is undefined.
        const uint32_t v = n == 32 ? uint32_t(rng()) : uint32_t(rng()) & ((1u << n) - 1u);
        switch (kind) {
        case 0:
            b.PutBits8(n, uint8_t(v));
            break;
        case 1:
            b.PutBits16(n, uint16_t(v));
            break;
        case 2:
            b.PutBits24(n, v);
            break;
        default:
            b.PutBits32(n, v);
            break;
        }
        reference += bitText(v, n);
        // Stops at the first field after which the cursor differs from the reference length.
        ASSERT_EQ(b.BitsWritten(), reference.size());
    }
    EXPECT_EQ(b.Bytes(), packBitString(reference));
}

// Each case writes 101 first, then a value too wide for its field; the refused field must leave 3
// bits and the octet 0xA0 (10100000).
TEST(BufrBitWriter, ValueWiderThanItsFieldIsRefusedAndWritesNothing)
{
    struct Case {
        int kind;
        int width;
        uint32_t value;
    };
    const Case cases[] = {
        {8, 3, 8}, // 4 bits into 3
        {8, 7, 0xFF},
        {16, 12, 4096}, // a balloon weight of 4.096 kg in 0 02 082
        {16, 9, 0x0200},
        {24, 8, 300},        // antenna height above 255 m
        {24, 24, 0x1000000}, // bit 24 set
        {32, 15, 32768},     // time since launch beyond 15 bits
        {32, 31, 0x80000000u},
    };
    for (const Case& c : cases) {
        TBUFRBuffer b;
        b.PutBits8(3, 0b101);
        try {
            switch (c.kind) {
            case 8:
                b.PutBits8(c.width, uint8_t(c.value));
                break;
            case 16:
                b.PutBits16(c.width, uint16_t(c.value));
                break;
            case 24:
                b.PutBits24(c.width, c.value);
                break;
            default:
                b.PutBits32(c.width, c.value);
                break;
            }
            ADD_FAILURE() << "no error for " << c.value << " in " << c.width << " bits";
        } catch (const BufrFieldOverflow& e) {
            EXPECT_EQ(e.width(), c.width);
            EXPECT_EQ(e.value(), c.value);
            EXPECT_TRUE(e.message().contains(QString::number(c.value)));
        }
        EXPECT_EQ(b.BitsWritten(), 3u) << c.value;
        EXPECT_EQ(b.Bytes(), octets({0xA0})) << c.value;
    }
}

TEST(BufrBitWriter, BadWidthAndBufferEndAreRangeErrors)
{
    // 4 octets give room for 32 bits.
    TBUFRBuffer b(4);
    EXPECT_THROW(b.PutBits8(0, 0), RangeError);
    EXPECT_THROW(b.PutBits8(9, 0), RangeError);
    EXPECT_THROW(b.PutBits16(17, 0), RangeError);
    EXPECT_THROW(b.PutBytes("", 0), RangeError);
    b.PutBits24(24, 0xABCDEF);
    b.PutBits8(7, 1);
    // 24 + 7 = 31 bits are used, so a 2-bit field or two characters would pass the end.
    EXPECT_THROW(b.PutBits8(2, 0), RangeError);
    EXPECT_THROW(b.PutBytes("xy", 2), RangeError);
    EXPECT_EQ(b.BitsWritten(), 31u); // a refused field writes nothing
    b.PutBits8(1, 1);
    // The 7-bit field 0000001 followed by a 1 bit gives the last octet 00000011.
    EXPECT_EQ(b.Bytes(), octets({0xAB, 0xCD, 0xEF, 0x03}));
    // The buffer is full, so even one character is refused.
    EXPECT_THROW(b.PutBytes("x", 1), RangeError);
}
