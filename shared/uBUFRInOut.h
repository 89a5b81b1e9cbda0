#pragma once
// Bit-level writing and reading of BUFR buffers: fields of any width from 1 to 32 bits, most
// significant bit first. Writing packs into one fixed buffer and checks every value against its
// width: a value that does not fit raises BufrFieldOverflow and never reaches the message.
// Reading takes a message out of a file and reads fields within bounds.

#include "StationError.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// Size of the buffer of one message being built.
constexpr uint32_t BUFRBufferSize = 0xA0000;

// A value wider than the field it is written into.
class BufrFieldOverflow : public RangeError {
public:
    BufrFieldOverflow(uint32_t value, int width);
    uint32_t value() const { return m_value; }
    int width() const { return m_width; }

private:
    uint32_t m_value;
    int m_width;
};

// The buffer of one encoding run with its cursor: the byte index and the number of bits
// (0..7) already used in the octet at that index. Bits not yet written are zero.
class TBUFRBuffer {
public:
    explicit TBUFRBuffer(uint32_t capacity = BUFRBufferSize);

    // Appends the N low-order bits of the K-octet big-endian value (1 <= N <= 8 K, K 1..4).
    // Raises BufrFieldOverflow when the value has a bit set above the N low-order ones, and
    // RangeError when N or K are out of range or the bits would pass the buffer's end.
    void PutBits(int n, int k, const uint8_t* value);
    void PutBits8(int n, uint8_t value);
    void PutBits16(int n, uint16_t value);
    void PutBits24(int n, uint32_t value);
    void PutBits32(int n, uint32_t value);
    // Each character as an 8-bit field, in order.
    void PutBytes(const char* chars, int count);
    void PutBytes(const QByteArray& chars) { PutBytes(chars.constData(), chars.size()); }
    // Zero bits up to the next octet boundary (nothing when already on one).
    void PadToOctet();

    uint32_t BytePos() const { return m_bytePos; }
    uint32_t BitPos() const { return m_bitPos; }
    uint64_t BitsWritten() const { return 8ull * m_bytePos + m_bitPos; }
    uint32_t Capacity() const { return uint32_t(m_data.size()); }
    const uint8_t* Data() const { return m_data.data(); }
    // The octets written so far, a partly filled last octet included.
    QByteArray Bytes() const;
    // Empties the buffer and puts the cursor back to octet 0.
    void Clear();

private:
    void putValue(int n, uint32_t value);

    std::vector<uint8_t> m_data;
    uint32_t m_bytePos = 0;
    uint32_t m_bitPos = 0;
};

// ---- Reading ----------------------------------------------------------------------------
// Bit-level reading of a received BUFR message: fields of 1 to 32 bits, most significant bit
// first, from a bounded view of octets. No read ever passes the end of the view: one that
// would raises BufrReadPastEnd, naming where it happened.

// The largest file taken as a BUFR message: above the largest file the BUFR maker writes
// (a data section of up to 655359 octets, the other sections and a bulletin framing).
constexpr qint64 MaxBUFRFileSize = 0x100000;

// A read that would pass the end of the data.
class BufrReadPastEnd : public RangeError {
public:
    BufrReadPastEnd(uint64_t bitOffset, int bits, uint64_t bitLength);
};

// A cursor over Length octets at Data (not owned; they must outlive the reader): the index of
// the current octet and the number of its bits (0..7) already read.
class TBUFRBitReader {
public:
    TBUFRBitReader(const uint8_t* data, uint32_t length, uint32_t bytePos = 0, uint32_t bitPos = 0);

    // The next N bits (1 <= N <= 32) as an unsigned value; the cursor moves past them.
    uint32_t GetBits(int n);
    // Count 8-bit characters as they stand.
    QByteArray GetChars(int count);
    // True when N more bits lie within the data.
    bool Fits(uint64_t n) const { return BitOffset() + n <= BitLength(); }

    uint32_t BytePos() const { return uint32_t(m_bit / 8); }
    uint32_t BitPos() const { return uint32_t(m_bit % 8); }
    uint64_t BitOffset() const { return m_bit; }
    uint64_t BitLength() const { return 8ull * m_length; }

private:
    void require(int n) const;

    const uint8_t* m_data;
    uint32_t m_length;
    uint64_t m_bit;
};

// The value of a 16-bit and of a 24-bit big-endian field at Octets.
inline uint16_t Swap16(const uint8_t* octets)
{
    return uint16_t(octets[0] << 8 | octets[1]);
}
inline uint32_t Swap24(const uint8_t* octets)
{
    return uint32_t(octets[0]) << 16 | uint32_t(octets[1]) << 8 | octets[2];
}

// A descriptor's two octets as F (top 2 bits), X (low 6 bits of the first octet) and Y.
inline void DescriptorToFXY(const uint8_t* octets, uint8_t& f, uint8_t& x, uint8_t& y)
{
    f = uint8_t(octets[0] >> 6);
    x = uint8_t(octets[0] & 0x3F);
    y = octets[1];
}

// The first BUFR message in Bytes, from "BUFR" to its end marker "7777". The message ends
// where its Section 0 length says when "7777" stands there (so data that happen to contain
// "7777" are kept); otherwise at the first run of four or more '7' after "BUFR" (the whole run;
// a run reaching the end of the bytes ends there). False when there is no such message of at
// least the smallest possible length.
bool FindBUFRMessage(const QByteArray& bytes, QByteArray& message);

// FindBUFRMessage on the content of the file. Raises RangeError "Файл ... слишком велик",
// naming the file and its size, for a file longer than MaxBUFRFileSize and InOutError when
// the file cannot be read.
bool ReadBUFRFile(const QString& fileName, QByteArray& message);
