/*
 * Packs BUFR fields most significant bit first into a fixed, zero-filled buffer, reads fields back
 * through a bounded bit cursor, and finds a message in the raw bytes of a file. Every writer ends
 * in putValue, which checks that the value fits its width and that the buffer has room before it
 * touches any octet, so a refused write leaves the cursor and data as they were. PutBits16,
 * PutBits24 and PutBits32 split their value into big-endian octets, which PutBits joins again.
 * GetBits and GetChars check bounds through require before any octet is read. ReadBUFRFile limits
 * the file size and then hands the bytes to FindBUFRMessage.
 */
#include "uBUFRInOut.h"

#include <QFile>

#include <algorithm>
#include <cstring>

BufrFieldOverflow::BufrFieldOverflow(uint32_t value, int width)
    : RangeError(QStringLiteral("Значение %1 не помещается в поле BUFR шириной %2 бит")
                     .arg(value)
                     .arg(width)),
      m_value(value), m_width(width)
{
}

// The buffer holds capacity octets, all zero; with capacity 0 every write raises RangeError,
// because no field is narrower than 1 bit.
TBUFRBuffer::TBUFRBuffer(uint32_t capacity) : m_data(capacity, 0) {}

void TBUFRBuffer::PutBits(int n, int k, const uint8_t* value)
{
    // The width is checked against the number of octets given, so 17 bits from K = 2 is refused
    // here, before putValue runs.
    if (k < 1 || k > 4 || n < 1 || n > 8 * k)
        throw RangeError(
            QStringLiteral("Недопустимая ширина поля BUFR: %1 бит в %2 октетах").arg(n).arg(k));
    // Joins the K octets big-endian into one value; putValue then refuses any bit set above the N
    // low-order ones.
    uint32_t v = 0;
    for (int i = 0; i < k; ++i)
        v = (v << 8) | value[i];
    putValue(n, v);
}

void TBUFRBuffer::PutBits8(int n, uint8_t value)
{
    // Checks its own width instead of going through PutBits, so widths 0 and 9 give the one-octet
    // message.
    if (n < 1 || n > 8)
        throw RangeError(QStringLiteral("Недопустимая ширина поля BUFR: %1 бит в 1 октете").arg(n));
    putValue(n, value);
}

void TBUFRBuffer::PutBits16(int n, uint16_t value)
{
    // A uint16_t has no bits above 16, so no overflow check beyond putValue's is needed; the same
    // holds for PutBits32.
    const uint8_t octets[2] = {uint8_t(value >> 8), uint8_t(value)};
    PutBits(n, 2, octets);
}

// Checks only valid widths, so a bad n still reaches PutBits and gets its RangeError. For example,
// 0x1000000 into 24 bits exceeds 0xFFFFFF and is refused; its three low octets alone would be 00
// 00 00 and would pass as zero.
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

void TBUFRBuffer::PutBytes(const char* chars, int count)
{
    // A count of zero is refused, so PutBytes("", 0) raises RangeError.
    if (count < 1)
        throw RangeError(QStringLiteral("Недопустимое число октетов поля BUFR: %1").arg(count));
    // Room for the whole run is checked first, so no part of the characters is written when they
    // do not all fit; 64-bit arithmetic keeps a large count from wrapping.
    if (BitsWritten() + 8ull * uint64_t(count) > 8ull * m_data.size())
        throw RangeError(QStringLiteral("Переполнение буфера BUFR-сообщения"));
    // On an octet boundary the characters are copied straight in; otherwise each one goes through
    // putValue as an 8-bit field that spans two octets.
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
    // With 3 bits used, 5 zero bits are written and the cursor moves to the next octet.
    if (m_bitPos > 0)
        putValue(int(8 - m_bitPos), 0);
}

QByteArray TBUFRBuffer::Bytes() const
{
    // A partly filled last octet counts: byte 1 with bit 6 gives 2 octets.
    const uint32_t used = m_bytePos + (m_bitPos > 0 ? 1 : 0);
    return QByteArray(reinterpret_cast<const char*>(m_data.data()), int(used));
}

void TBUFRBuffer::Clear()
{
    // Clearing keeps the capacity and makes the unwritten bits zero again.
    std::fill(m_data.begin(), m_data.end(), uint8_t(0));
    m_bytePos = 0;
    m_bitPos = 0;
}

// Writes the n low-order bits of value (1 <= n <= 32) at the cursor.
void TBUFRBuffer::putValue(int n, uint32_t value)
{
    // A width of 32 is not shifted, because a 32-bit shift is undefined; any uint32_t fits in 32
    // bits.
    if (n < 32 && value >> n != 0)
        throw BufrFieldOverflow(value, n);
    if (BitsWritten() + uint64_t(n) > 8ull * m_data.size())
        throw RangeError(QStringLiteral("Переполнение буфера BUFR-сообщения"));
    while (n > 0) {
        // Each pass fills as much of the current octet as is free, taking the highest remaining
        // bits of value first. For example, 9 bits at bit 5 take 3 bits at shift 0, then 6 bits of
        // the next octet at shift 2.
        const int free = 8 - int(m_bitPos);
        const int take = std::min(free, n);
        const uint32_t bits = (value >> (n - take)) & ((1u << take) - 1u);
        uint8_t& octet = m_data[m_bytePos];
        // A new octet is set to zero before bits are ORed into it, so the result does not depend
        // on what that index held before.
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

// ---- Reading ----------------------------------------------------------------------------

BufrReadPastEnd::BufrReadPastEnd(uint64_t bitOffset, int bits, uint64_t bitLength)
    : RangeError(QStringLiteral("Данные BUFR обрываются: чтение %1 бит с позиции %2 (октет %3, "
                                "бит %4) за концом данных длиной %5 бит")
                     .arg(bits)
                     .arg(bitOffset)
                     .arg(bitOffset / 8)
                     .arg(bitOffset % 8)
                     .arg(bitLength))
{
}

// The position becomes one bit offset; a bytePos past the end is not refused here, but every later
// read fails require.
TBUFRBitReader::TBUFRBitReader(const uint8_t* data, uint32_t length, uint32_t bytePos,
                               uint32_t bitPos)
    : m_data(data), m_length(length), m_bit(8ull * bytePos + bitPos)
{
    if (bitPos > 7)
        throw RangeError(QStringLiteral("Недопустимая позиция бита BUFR: %1").arg(bitPos));
}

void TBUFRBitReader::require(int n) const
{
    if (!Fits(uint64_t(n)))
        throw BufrReadPastEnd(m_bit, n, BitLength());
}

uint32_t TBUFRBitReader::GetBits(int n)
{
    if (n < 1 || n > 32)
        throw RangeError(QStringLiteral("Недопустимая ширина поля BUFR: %1 бит").arg(n));
    require(n);
    // Up to five octets hold the field; gather them into 64 bits and cut the field out.
    const uint32_t first = uint32_t(m_bit / 8);
    const int skip = int(m_bit % 8);
    const int octets = (skip + n + 7) / 8;
    uint64_t v = 0;
    for (int i = 0; i < octets; ++i)
        v = v << 8 | m_data[first + uint32_t(i)];
    v >>= 8 * octets - skip - n;
    m_bit += uint64_t(n);
    return uint32_t(v & (n == 32 ? 0xFFFFFFFFull : (1ull << n) - 1));
}

QByteArray TBUFRBitReader::GetChars(int count)
{
    // A count of 0 gives an empty array. The whole run is checked before the loop, so a read that
    // is too short reads nothing.
    if (count < 0)
        throw RangeError(QStringLiteral("Недопустимое число символов BUFR: %1").arg(count));
    require(8 * count);
    QByteArray out(count, '\0');
    for (int i = 0; i < count; ++i)
        out[i] = char(GetBits(8));
    return out;
}

namespace {

// Section 0 (8), the shortest Section 1 (18), Section 3 (7) and Section 4 (4) headers and the
// end marker (4).
constexpr int MinBUFRMessage = 8 + 18 + 7 + 4 + 4;

} // namespace

bool FindBUFRMessage(const QByteArray& bytes, QByteArray& message)
{
    // The first "BUFR" anywhere in the bytes starts the message; anything before it is ignored.
    const int start = bytes.indexOf("BUFR");
    if (start < 0)
        return false;
    int end = -1;
    // The 24-bit total length sits at offsets 4 to 6, so at least 8 octets must follow the start.
    if (bytes.size() - start >= 8) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + start;
        const qint64 total = Swap24(p + 4);
        // The length is used only if it is at least the minimum, stays within the bytes, and ends
        // on "7777"; otherwise the marker is searched for.
        if (total >= MinBUFRMessage && start + total <= bytes.size() &&
            bytes.mid(int(start + total - 4), 4) == "7777")
            end = int(start + total);
    }
    if (end < 0) {
        // The search starts after "BUFR", and any further '7' characters extend the end, so
        // "777777" is taken whole.
        const int run = bytes.indexOf("7777", start + 4);
        if (run < 0)
            return false;
        end = run + 4;
        while (end < bytes.size() && bytes[end] == '7')
            ++end;
    }
    // Anything shorter than MinBUFRMessage (41 octets) is no message, so a short "BUFR…7777" gives
    // false.
    if (end - start < MinBUFRMessage)
        return false;
    message = bytes.mid(start, end - start);
    return true;
}

bool ReadBUFRFile(const QString& fileName, QByteArray& message)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(
            QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName, file.errorString()));
    const auto tooLarge = [&](qint64 Size) {
        return RangeError(QStringLiteral("Файл %1 слишком велик (%2 байт, допустимо %3)")
                              .arg(fileName)
                              .arg(Size)
                              .arg(MaxBUFRFileSize));
    };
    // The size is checked before any reading, so an oversized file is never loaded.
    if (file.size() > MaxBUFRFileSize)
        throw tooLarge(file.size());
    // Read at most one octet past the limit: a file that grew since its size was taken is
    // still refused, and only the octets actually read are searched.
    const QByteArray bytes = file.read(MaxBUFRFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw InOutError(
            QStringLiteral("Ошибка чтения файла %1: %2").arg(fileName, file.errorString()));
    if (bytes.size() > MaxBUFRFileSize)
        throw tooLarge(bytes.size());
    // A file with no message found gives false rather than an exception.
    return FindBUFRMessage(bytes, message);
}
