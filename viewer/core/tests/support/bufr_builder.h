#pragma once
// Builds BUFR messages of any form from a descriptor list and data fields, for tests that need
// a message no encoder writes (operators out of place, lying counts, other editions).

#include "uBUFRInOut.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

constexpr uint16_t Fxy(int f, int x, int y)
{
    return uint16_t(f << 14 | x << 8 | y);
}

struct TestBUFRBuilder {
    int edition = 4;
    uint16_t subsets = 1;
    uint8_t section3Flags = 128;
    int section2Length = 0; // 0: no Section 2
    int localOctets = 0;    // local-use octets at the end of Section 1
    std::vector<uint16_t> descriptors;
    TBUFRBuffer data{0x100000};

    void bits(int width, uint32_t value) { data.PutBits32(width, value); }
    void missing(int width) { bits(width, width == 32 ? 0xFFFFFFFFu : (1u << width) - 1); }
    void chars(const QByteArray& text) { data.PutBytes(text); }

    // The fixed part of template 3 09 052 with block 27, station 612, launch time
    // 2025-07-14 05:30:02 and everything else missing, then Levels levels and Shears records
    // with every value missing (counts as given).
    void template052(int levels, int shears);
    // The fixed part alone, up to the level count.
    void template052Head();

    // The whole message, Section 0 to the end marker.
    QByteArray message() const;
};
