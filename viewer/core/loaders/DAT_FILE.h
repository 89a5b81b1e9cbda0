#pragma once
// t_Dat_File: indexed access to a file of fixed-size records after a 17-octet header. The
// header holds 15 octets that the writing software owns, then the record size R (16-bit
// unsigned, little-endian); record i starts at octet 17 + i * R. The station workstation keeps
// its radar coordinate files in this form. Counts and indexes are 32-bit.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

class TTextFile;

class t_Dat_File {
public:
    static constexpr int HeaderSize = 17;

    // Opens FileName in Mode (the viewer reads only) and reads its header. InOutError naming
    // the file when it cannot be opened, is shorter than its header or states a record size 0.
    explicit t_Dat_File(const QString& FileName, QIODevice::OpenMode Mode = QIODevice::ReadOnly);
    virtual ~t_Dat_File() = default;
    t_Dat_File(const t_Dat_File&) = delete;
    t_Dat_File& operator=(const t_Dat_File&) = delete;

    // Writes the record Index (0..count, count appending) from Buf (RecordSize octets); Index,
    // or -1 when the file is not open for writing, Index is beyond the end or the write fails.
    virtual int WriteRec(int Index, const void* Buf);
    // Reads the record Index into Buf (RecordSize octets); Index, or -1 when there is no such
    // record or the read fails.
    virtual int ReadRec(int Index, void* Buf);
    virtual int RecordSize() const { return m_recSize; }
    // (current file size - header) / record size.
    virtual int RecordCount() const;
    // Copies at most Size - 1 characters of the file name into Buf, zero-terminated; returns
    // the copied length + 1.
    virtual int GetFileName(char* Buf, int Size) const;
    // Writes a text file (CP1251, replaced whole) with one Formatter call per record.
    virtual void
    ExportText(const QString& TextFileName,
               const std::function<void(TTextFile&, int, const QByteArray&)>& Formatter);
    // Closes and opens the file again by name; the header and count are not read again.
    virtual void Reopen();

    const QByteArray& Header() const { return m_header; }
    bool IsOpen() const { return m_file.isOpen(); }

private:
    QFile m_file;
    QString m_fileName;
    QIODevice::OpenMode m_mode;
    QByteArray m_header;
    int m_recSize = 0;
    int m_count = 0;
};
