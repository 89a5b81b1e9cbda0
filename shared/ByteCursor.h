#pragma once
// Little-endian reading of binary files held in memory. Every read checks the bounds first: a
// read past the data raises InOutError naming the file, the position and the length, and
// nothing past the data is ever touched. Reals are IEEE single precision.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class TByteCursor {
public:
    // Data is borrowed and must outlive the cursor; Name is the file named by the errors.
    TByteCursor(const QByteArray& Data, const QString& Name);

    size_t Pos() const { return m_pos; }
    size_t Size() const { return m_size; }
    size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }

    uint8_t U8();
    int16_t I16();
    uint16_t U16();
    int32_t I32();
    uint32_t U32();
    float F32();
    // Count octets as they stand.
    QByteArray Bytes(size_t Count);
    void Skip(size_t Count);
    // A length byte and Capacity octets; the text is the first min(length, Capacity) of them.
    QByteArray ShortString(size_t Capacity);
    // InOutError unless Count more octets remain.
    void Need(size_t Count) const;

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    QString m_name;
};

// The whole file as bytes; InOutError when it cannot be opened or is larger than MaxSize.
QByteArray ReadBinaryFile(const QString& FileName, qint64 MaxSize);

// For a file of fixed-size records after a header: the diagnostic when the data part fits
// records of OtherSize and not of OwnSize (files of one format read as the other); empty
// otherwise, also when both sizes fit.
QString RecordSizeDiagnostic(const QString& FileName, qint64 FileSize, int HeaderSize, int OwnSize,
                             int OtherSize);
