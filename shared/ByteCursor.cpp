/*
 * Reads little-endian integers, IEEE singles, raw byte runs and fixed-size length-prefixed strings
 * from a borrowed buffer, advancing one position. Every read calls Need first, so a short buffer
 * throws InOutError before any byte is read and the position stays where it was. ReadBinaryFile
 * loads a whole file under a size cap. RecordSizeDiagnostic explains a data length that fits
 * another record size but not this one.
 */
#include "ByteCursor.h"

#include "StationError.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "file reals are IEEE single precision");

TByteCursor::TByteCursor(const QByteArray& Data, const QString& Name)
    : m_data(reinterpret_cast<const uint8_t*>(Data.constData())), m_size(size_t(Data.size())),
      m_name(Name)
{
}

void TByteCursor::Need(size_t Count) const
{
    // The test is written as a subtraction because m_pos never exceeds m_size, each advance having
    // passed this check. m_pos + Count could wrap for a huge Count.
    if (Count > m_size - m_pos)
        throw InOutError(QStringLiteral("Ошибка ввода-вывода: чтение за концом файла %1 "
                                        "(нужно %2 байт с позиции %3, длина файла %4)")
                             .arg(m_name)
                             .arg(Count)
                             .arg(m_pos)
                             .arg(m_size));
}

uint8_t TByteCursor::U8()
{
    Need(1);
    return m_data[m_pos++];
}

uint16_t TByteCursor::U16()
{
    Need(2);
    // The low byte comes first: bytes 0x34 0x12 give 0x1234.
    const uint16_t v = uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

int16_t TByteCursor::I16()
{
    // The same bits are read as two's complement, so 0xFFFF gives −1.
    return int16_t(U16());
}

uint32_t TByteCursor::U32()
{
    Need(4);
    const uint32_t v = uint32_t(m_data[m_pos]) | uint32_t(m_data[m_pos + 1]) << 8 |
                       uint32_t(m_data[m_pos + 2]) << 16 | uint32_t(m_data[m_pos + 3]) << 24;
    m_pos += 4;
    return v;
}

int32_t TByteCursor::I32()
{
    return int32_t(U32());
}

float TByteCursor::F32()
{
    const uint32_t bits = U32();
    float f;
    // The four bits are copied as they stand. The static_assert guarantees that float has this
    // size and IEEE layout.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

QByteArray TByteCursor::Bytes(size_t Count)
{
    Need(Count);
    // After Need, Count is no larger than the buffer, whose size came from an int, so the
    // narrowing keeps the value.
    const QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), int(Count));
    m_pos += Count;
    return out;
}

void TByteCursor::Skip(size_t Count)
{
    Need(Count);
    m_pos += Count;
}

QByteArray TByteCursor::ShortString(size_t Capacity)
{
    // Both the length byte and the whole slot are checked before the length byte is consumed, so a
    // slot cut short throws without moving. All Capacity octets are always consumed, and a length
    // byte above Capacity is clamped: Capacity 10 with length 200 gives 10 characters.
    Need(1 + Capacity);
    const size_t length = std::min<size_t>(U8(), Capacity);
    QByteArray text = Bytes(Capacity);
    text.truncate(int(length));
    return text;
}

QByteArray ReadBinaryFile(const QString& FileName, qint64 MaxSize)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(QStringLiteral("Ошибка ввода-вывода: не могу открыть файл %1: %2")
                             .arg(FileName, file.errorString()));
    // The size is checked before reading, so an oversized file is refused without loading it into
    // memory.
    if (file.size() > MaxSize)
        throw InOutError(QStringLiteral("Файл %1 слишком велик (%2 байт, допустимо %3)")
                             .arg(FileName)
                             .arg(file.size())
                             .arg(MaxSize));
    // Reading one octet past the limit makes a file that grew, or whose size under-reported, show
    // up as too large instead of being cut silently at MaxSize.
    const QByteArray data = file.read(MaxSize + 1);
    if (data.size() > MaxSize ||
        (data.size() < file.size() && file.error() != QFileDevice::NoError))
        throw InOutError(QStringLiteral("Ошибка ввода-вывода при чтении файла %1: %2")
                             .arg(FileName, file.errorString()));
    return data;
}

QString RecordSizeDiagnostic(const QString& FileName, qint64 FileSize, int HeaderSize, int OwnSize,
                             int OtherSize)
{
    // For a header of 16, a file of 1216, OwnSize 35 and OtherSize 30, the 1200 data octets leave
    // 10 over 35 and none over 30, so the text is returned.
    const qint64 data = FileSize - HeaderSize;
    if (data <= 0 || data % OwnSize == 0 || data % OtherSize != 0)
        return QString();
    return QStringLiteral("Файл %1: длина данных %2 байт кратна %3 (записи другого формата), "
                          "но не %4 - записи этого файла иного размера")
        .arg(FileName)
        .arg(data)
        .arg(OtherSize)
        .arg(OwnSize);
}
