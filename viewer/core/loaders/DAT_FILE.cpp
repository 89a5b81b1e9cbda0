/*
 * Opens a file of fixed-size records, reads its 17-octet header once in the constructor, then
 * reads and writes whole records by index. The count of records is recomputed from the file size
 * before every read, while writes check the stored count and grow it by one on an append. After
 * each successful write the file is closed and opened again in the same mode.
 */
#include "loaders/DAT_FILE.h"

#include "MiscLib.h"
#include "StationError.h"
#include "StreamIO.h"

#include <QBuffer>
#include <QtEndian>

#include <cstring>

t_Dat_File::t_Dat_File(const QString& FileName, QIODevice::OpenMode Mode)
    : m_file(ResolvePathNoCase(FileName)), m_fileName(FileName), m_mode(Mode)
{
    if (!m_file.open(m_mode))
        throw InOutError(FileName);
    const QByteArray head = m_file.read(HeaderSize);
    if (head.size() < HeaderSize)
        throw InOutError(QStringLiteral("%1: файл короче заголовка").arg(FileName));
    m_header = head.left(15);
    // The record size sits in octets 15 and 16, low octet first; the 15 octets before it are kept
    // as the header and not interpreted.
    m_recSize = qFromLittleEndian<quint16>(head.constData() + 15);
    if (m_recSize == 0)
        throw InOutError(QStringLiteral("%1: размер записи 0").arg(FileName));
    m_count = RecordCount();
}

int t_Dat_File::RecordCount() const
{
    if (!m_file.isOpen())
        return 0;
    // A partial record at the end is not counted: with R = 24 and a file of 147 octets, (147 - 17)
    // / 24 = 5. A file shorter than its header counts 0.
    return int(qMax<qint64>(0, m_file.size() - HeaderSize) / m_recSize);
}

int t_Dat_File::ReadRec(int Index, void* Buf)
{
    m_count = RecordCount();
    if (!m_file.isOpen() || Index < 0 || Index >= m_count)
        return -1;
    // Record 3 of size 24 starts at 3 * 24 + 17 = 89; the product is taken in 64 bits.
    if (!m_file.seek(qint64(Index) * m_recSize + HeaderSize))
        return -1;
    return m_file.read(static_cast<char*>(Buf), m_recSize) == m_recSize ? Index : -1;
}

int t_Dat_File::WriteRec(int Index, const void* Buf)
{
    // Index equal to m_count appends after the last record; any larger index would leave a gap and
    // is refused.
    if (!m_file.isOpen() || !m_file.isWritable() || Index < 0 || Index > m_count)
        return -1;
    if (!m_file.seek(qint64(Index) * m_recSize + HeaderSize) ||
        m_file.write(static_cast<const char*>(Buf), m_recSize) != m_recSize)
        return -1;
    if (Index == m_count)
        ++m_count;
    Reopen();
    return m_file.isOpen() ? Index : -1;
}

int t_Dat_File::GetFileName(char* Buf, int Size) const
{
    if (!Buf || Size <= 0)
        return 0;
    // With Size 5 and the name "abc.dat", "abc." and a zero are copied and 5 is returned.
    const QByteArray name = m_fileName.toLocal8Bit().left(Size - 1);
    std::memcpy(Buf, name.constData(), size_t(name.size()));
    Buf[name.size()] = '\0';
    return int(name.size()) + 1;
}

void t_Dat_File::ExportText(
    const QString& TextFileName,
    const std::function<void(TTextFile&, int, const QByteArray&)>& Formatter)
{
    // The text is built in memory, and TTextFile is closed when its scope ends, before the bytes
    // are saved; the named file is then replaced in one step.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        TTextFile text;
        text.AssignTextStream(&out);
        text.Rewrite();
        QByteArray record(m_recSize, '\0');
        const int count = RecordCount();
        for (int i = 0; i < count; ++i) {
            ReadRec(i, record.data());
            Formatter(text, i, record);
        }
        text.Close();
    }
    SaveFileAtomic(TextFileName, out.data());
}

void t_Dat_File::Reopen()
{
    // QFile::close flushes its buffer, so the record just written is in the file before it is
    // opened again.
    m_file.close();
    m_file.open(m_mode);
}
