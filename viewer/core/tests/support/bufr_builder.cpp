/*
 * Assembles BUFR messages for tests. template052 and template052Head append template 3 09 052
 * values to the data bit buffer. message then wraps that buffer in Sections 0 to 5 using the
 * builder's edition, subset count, Section 3 flags, Section 2 length, local octets and
 * descriptors. Every section length is computed first, so each 24-bit length and the total can be
 * written ahead of its contents.
 */
#include "bufr_builder.h"

void TestBUFRBuilder::template052Head()
{
    bits(7, 27);
    bits(10, 612);
    // Nine 0xFF octets, a text with every character missing.
    chars(QByteArray(9, '\xFF'));
    for (int w : {8, 4, 7, 4})
        missing(w);
    bits(5, 18);
    for (auto [w, v] : {std::pair{12, 2025}, {4, 7}, {6, 14}, {5, 5}, {6, 30}, {6, 2}})
        bits(w, uint32_t(v));
    for (int w : {25, 26, 17, 17, 17, 4, 6, 4, 11, 6, 6, 6, 6, 15})
        missing(w);
}

void TestBUFRBuilder::template052(int levels, int shears)
{
    template052Head();
    bits(16, uint32_t(levels));
    // Each level is ten missing fields, 168 bits in all; each shear record below is seven, 122
    // bits.
    for (int i = 0; i < levels; ++i)
        for (int w : {15, 18, 14, 17, 25, 26, 16, 16, 9, 12})
            missing(w);
    bits(8, uint32_t(shears));
    for (int i = 0; i < shears; ++i)
        for (int w : {15, 18, 14, 25, 26, 12, 12})
            missing(w);
}

QByteArray TestBUFRBuilder::message() const
{
    TBUFRBuffer b(uint32_t(data.BytePos()) + 4096);
    const bool ed4 = edition >= 4;
    // Edition 4 gives 22 plus the local octets. Edition 3 gives 17 plus the local octets plus one
    // zero octet written at the end of the section, so 18 with no local octets.
    const uint32_t s1 = uint32_t((ed4 ? 22 : 17) + localOctets + (ed4 ? 0 : 1));
    const uint32_t s3 = uint32_t(7 + 2 * descriptors.size());
    // The 4-octet header plus the data in whole octets, with a partial last octet counted as one:
    // 10 bytes and 3 bits give 4 + 10 + 1 = 15.
    const uint32_t s4 = 4 + data.BytePos() + (data.BitPos() ? 1 : 0);
    // 8 octets for Section 0 and 4 for the closing "7777".
    const uint32_t total = 8 + s1 + uint32_t(section2Length) + s3 + s4 + 4;
    b.PutBytes("BUFR", 4);
    b.PutBits24(24, total);
    b.PutBits8(8, uint8_t(edition));
    b.PutBits24(24, s1);
    b.PutBits8(8, 0); // master table
    if (ed4) {
        b.PutBits16(16, 98);
        b.PutBits16(16, 0);
    } else {
        b.PutBits8(8, 0);
        b.PutBits8(8, 98);
    }
    b.PutBits8(8, 0);                            // update sequence
    b.PutBits8(8, section2Length > 0 ? 128 : 0); // flags
    b.PutBits8(8, 2);                            // upper-air data
    if (ed4)
        b.PutBits8(8, 4);
    b.PutBits8(8, 255);
    b.PutBits8(8, 28);
    b.PutBits8(8, 0);
    if (ed4)
        b.PutBits16(16, 2025);
    else
        b.PutBits8(8, 98);
    for (int v : {7, 14, 6, 0})
        b.PutBits8(8, uint8_t(v));
    if (ed4)
        b.PutBits8(8, 0);
    for (int i = 0; i < localOctets + (ed4 ? 0 : 1); ++i)
        b.PutBits8(8, 0);
    if (section2Length > 0) {
        b.PutBits24(24, uint32_t(section2Length));
        // Starting at 3, just after the 24-bit length, makes the section exactly section2Length
        // octets long.
        for (int i = 3; i < section2Length; ++i)
            b.PutBits8(8, 0x5A);
    }
    b.PutBits24(24, s3);
    b.PutBits8(8, 0);
    b.PutBits16(16, subsets);
    b.PutBits8(8, section3Flags);
    for (uint16_t d : descriptors)
        b.PutBits16(16, d);
    b.PutBits24(24, s4);
    b.PutBits8(8, 0);
    QByteArray out = b.Bytes();
    out += data.Bytes();
    out += "7777";
    return out;
}
