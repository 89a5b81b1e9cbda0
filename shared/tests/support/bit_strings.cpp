/*
 * Packs '0'/'1' text into octets for comparison with bit readers: "101" gives the single octet
 * 0xA0.
 */
#include "bit_strings.h"

QByteArray packBitString(const std::string& bits)
{
    QByteArray out((int(bits.size()) + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            out[int(i / 8)] = char(uchar(out[int(i / 8)]) | (0x80 >> (i % 8)));
    return out;
}
