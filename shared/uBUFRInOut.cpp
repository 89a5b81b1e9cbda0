#include "uBUFRInOut.h"

#include <algorithm>
#include <cstring>

BufrFieldOverflow::BufrFieldOverflow(uint32_t value, int width)
    : RangeError(QStringLiteral("Значение %1 не помещается в поле BUFR шириной %2 бит")
                     .arg(value)
                     .arg(width)),
      m_value(value), m_width(width)
{
}

TBUFRBuffer::TBUFRBuffer(uint32_t capacity) : m_data(capacity, 0) {}

void TBUFRBuffer::PutBits(int n, int k, const uint8_t *value)
{
    if (k < 1 || k > 4 || n < 1 || n > 8 * k)
        throw RangeError(QStringLiteral("Недопустимая ширина поля BUFR: %1 бит в %2 октетах").arg(n).arg(k));
    uint32_t v = 0;
    for (int i = 0; i < k; ++i)
        v = (v << 8) | value[i];
    putValue(n, v);
}

void TBUFRBuffer::PutBits8(int n, uint8_t value)
{
    if (n < 1 || n > 8)
        throw RangeError(QStringLiteral("Недопустимая ширина поля BUFR: %1 бит в 1 октете").arg(n));
    putValue(n, value);
}

void TBUFRBuffer::PutBits16(int n, uint16_t value)
{
    const uint8_t octets[2] = {uint8_t(value >> 8), uint8_t(value)};
    PutBits(n, 2, octets);
}

void TBUFRBuffer::PutBits24(int n, uint32_t value)
{
    // Bits above the 24th cannot be written with K = 3; they must not vanish unseen.
    if (n >= 1 && n <= 24 && value > 0xFFFFFFu >> (24 - n))
        throw BufrFieldOverflow(value, n);
    const uint8_t octets[3] = {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    PutBits(n, 3, octets);
}

void TBUFRBuffer::PutBits32(int n, uint32_t value)
{
    const uint8_t octets[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8),
                               uint8_t(value)};
    PutBits(n, 4, octets);
}

void TBUFRBuffer::PutBytes(const char *chars, int count)
{
    if (count < 1)
        throw RangeError(QStringLiteral("Недопустимое число октетов поля BUFR: %1").arg(count));
    if (BitsWritten() + 8ull * uint64_t(count) > 8ull * m_data.size())
        throw RangeError(QStringLiteral("Переполнение буфера BUFR-сообщения"));
    if (m_bitPos == 0) {
        std::memcpy(m_data.data() + m_bytePos, chars, size_t(count));
        m_bytePos += uint32_t(count);
        return;
    }
    for (int i = 0; i < count; ++i)
        putValue(8, uint8_t(chars[i]));
}

void TBUFRBuffer::PadToOctet()
{
    if (m_bitPos > 0)
        putValue(int(8 - m_bitPos), 0);
}

QByteArray TBUFRBuffer::Bytes() const
{
    const uint32_t used = m_bytePos + (m_bitPos > 0 ? 1 : 0);
    return QByteArray(reinterpret_cast<const char *>(m_data.data()), int(used));
}

void TBUFRBuffer::Clear()
{
    std::fill(m_data.begin(), m_data.end(), uint8_t(0));
    m_bytePos = 0;
    m_bitPos = 0;
}

// Writes the n low-order bits of value (1 <= n <= 32) at the cursor.
void TBUFRBuffer::putValue(int n, uint32_t value)
{
    if (n < 32 && value >> n != 0)
        throw BufrFieldOverflow(value, n);
    if (BitsWritten() + uint64_t(n) > 8ull * m_data.size())
        throw RangeError(QStringLiteral("Переполнение буфера BUFR-сообщения"));
    while (n > 0) {
        const int free = 8 - int(m_bitPos);
        const int take = std::min(free, n);
        const uint32_t bits = (value >> (n - take)) & ((1u << take) - 1u);
        uint8_t &octet = m_data[m_bytePos];
        if (m_bitPos == 0)
            octet = 0;
        octet = uint8_t(octet | (bits << (free - take)));
        n -= take;
        m_bitPos += uint32_t(take);
        if (m_bitPos == 8) {
            m_bitPos = 0;
            ++m_bytePos;
        }
    }
}
