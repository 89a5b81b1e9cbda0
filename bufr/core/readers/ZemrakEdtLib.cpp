/*
 * Loads a level file into a list of fixed-size items, one per 44-octet record. The header's eleven
 * 16-bit words go into words, the header's last 10 octets are skipped, and records are decoded
 * field by field and appended until the data ends. Loading starts with Clear, so no records or
 * header words from an earlier file remain. The record-size diagnostic is logged first and added
 * to any read error.
 */
#include "readers/ZemrakEdtLib.h"

#include <algorithm>
#include <iterator>

#include "ByteCursor.h"
#include "StationError.h"
#include "base/UAuxUtils.h"

static_assert(sizeof(tEdtRecord) == EdtRecordSize, "one list item per level record");

namespace {
// Far above any sounding (about 30 KB for 720 levels) and still small to hold in memory.
constexpr qint64 MaxEdtSize = 4 * 1024 * 1024;
} // namespace

TZemrakEdtData::TZemrakEdtData() : tMyBaseArray(720, EdtRecordSize) {}

void TZemrakEdtData::Clear()
{
    tMyBaseArray::Clear();
    std::fill(std::begin(words), std::end(words), 0);
}

void TZemrakEdtData::Replace(int index, const tEdtRecord& record)
{
    Delete(index);
    Insert(index, record);
}

bool TZemrakEdtData::LoadFromFile(const QString& fileName)
{
    Clear();
    const QByteArray data = ReadBinaryFile(fileName, MaxEdtSize);
    const QString diagnostic = RecordSizeDiagnostic(fileName, data.size(), EdtHeaderSize,
                                                    EdtRecordSize, EdtViewerRecordSize);
    if (!diagnostic.isEmpty())
        WriteLog(diagnostic);
    TByteCursor in(data, fileName);
    try {
        for (int& word : words)
            word = in.I16();
        // Eleven words of 2 octets each take 22 octets, so this skip reaches the first record at
        // octet 32.
        in.Skip(EdtHeaderSize - 22);
        while (!in.AtEnd()) {
            tEdtRecord r;
            // Checking first makes a short last record throw before any of its fields are read.
            // Records added before it stay in the list.
            in.Need(EdtRecordSize);
            r.time = in.F32();
            r.pressure = in.F32();
            r.temperature = in.F32();
            r.humidity = in.F32();
            r.height = in.F32();
            r.windDir = in.F32();
            r.windSpeed = in.F32();
            r.x = in.F32();
            r.y = in.F32();
            r.reserved = in.F32();
            r.flags2 = in.I16();
            r.flags = in.I16();
            Add(r);
        }
    } catch (const InOutError& e) {
        // The error is thrown again with the size diagnostic added to it. This tells the reader
        // when the file's length fits the other record size.
        throw InOutError(diagnostic.isEmpty() ? e.message() : e.message() + "\r\n" + diagnostic);
    }
    return true;
}
