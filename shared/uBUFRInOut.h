#pragma once
// Bit-level writing of BUFR buffers: fields of any width from 1 to 32 bits, most significant
// bit first, packed into one fixed buffer. Every value is checked against its width: a value
// that does not fit raises BufrFieldOverflow and never reaches the message.

#include "StationError.h"

#include <QByteArray>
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
    void PutBits(int n, int k, const uint8_t *value);
    void PutBits8(int n, uint8_t value);
    void PutBits16(int n, uint16_t value);
    void PutBits24(int n, uint32_t value);
    void PutBits32(int n, uint32_t value);
    // Each character as an 8-bit field, in order.
    void PutBytes(const char *chars, int count);
    void PutBytes(const QByteArray &chars) { PutBytes(chars.constData(), chars.size()); }
    // Zero bits up to the next octet boundary (nothing when already on one).
    void PadToOctet();

    uint32_t BytePos() const { return m_bytePos; }
    uint32_t BitPos() const { return m_bitPos; }
    uint64_t BitsWritten() const { return 8ull * m_bytePos + m_bitPos; }
    uint32_t Capacity() const { return uint32_t(m_data.size()); }
    const uint8_t *Data() const { return m_data.data(); }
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
