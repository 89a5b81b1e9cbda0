// Loaders of the АВК-М sounding system (KN files) and of the station workstation's archive
// (.EDT level files, .CR? coordinate record files).
#include "ByteCursor.h"
#include "MiscLib.h"
#include "loaders/Archive.h"
#include "loaders/ArchiveFields.h"
#include "loaders/ArchiveInput.h"
#include "loaders/DAT_FILE.h"

#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

const float LevelMissing = -999;
// A KN level line is exactly this long; other lines of the file are not levels.
const int KNLevelLength = 50;
// Time counts of the АВК-М companion file are in 0.055 s, angle counts in 0.06 degree.
const double KNTimeUnit = 0.055;
const double AngleUnit = 0.06;

const int EDTHeaderSize = 32;
const int EDTRecordSize = 56;
// The BUFR maker reads the same files with records of this size.
const int EDTOtherRecordSize = 44;
// Far above any sounding (the header's indexes are 16-bit) and still small to hold.
const qint64 MaxEDTSize = 4 * 1024 * 1024;

float floatAt(const char* Data, int Offset)
{
    return qFromLittleEndian<float>(Data + Offset);
}

tLevelRow levelFromRecord(const char* Data)
{
    tLevelRow row;
    row.Time = floatAt(Data, 0);
    row.Pressure = floatAt(Data, 4);
    row.Temperature = floatAt(Data, 8);
    row.Humidity = floatAt(Data, 12);
    row.Height = floatAt(Data, 16);
    row.WindDirection = floatAt(Data, 20);
    row.WindSpeed = floatAt(Data, 24);
    row.Reserved28 = qFromLittleEndian<qint32>(Data + 28);
    row.Reserved32 = qFromLittleEndian<qint32>(Data + 32);
    row.Reserved36 = qFromLittleEndian<qint32>(Data + 36);
    row.Longitude = floatAt(Data, 40);
    row.Latitude = floatAt(Data, 44);
    row.Extra48 = floatAt(Data, 48);
    row.Reserved52 = qFromLittleEndian<qint16>(Data + 52);
    row.Reserved54 = qFromLittleEndian<qint16>(Data + 54);
    return row;
}

} // namespace

bool TArchive::LoadKNLevels(const QString& Name)
{
    SecLevels.Clear();
    TArchiveInput in(Name);
    WindTopStore windTop(SecWindTop);
    while (!in.Eof()) {
        const QByteArray line = in.ReadLn();
        if (line.size() != KNLevelLength)
            continue;
        tLevelRow row;
        try {
            row.Height = WholeField(Columns(line, 1, 5));
            row.Pressure = ParseSingle(Columns(line, 6, 12).trimmed());
            row.Temperature = ParseSingle(Columns(line, 13, 18).trimmed());
            row.Humidity = WholeField(Columns(line, 26, 29));
            row.WindDirection = WholeField(Columns(line, 38, 40));
            row.WindSpeed = ParseSingle(Columns(line, 41, 44).trimmed());
        } catch (const TextReadError& e) {
            throw in.LineError(e);
        }
        if (row.WindDirection > 361)
            row.WindDirection = row.WindSpeed = LevelMissing;
        windTop.Add(SecLevels, row);
    }
    return SecLevels.Count() > 0;
}

bool TArchive::LoadKNTUCRD(const QString& Name)
{
    SecCRD.Clear();
    SecTU.Clear();
    TArchiveInput in(Name);
    while (!in.Eof()) {
        // A tagged sample takes the rest of its line; any other character is passed over.
        TLineScanner line(in.ReadLn());
        try {
            while (!line.SeekEoln()) {
                const char tag = line.ReadChars(1)[0];
                if (tag == 'k') {
                    tCRDRow row;
                    row.Time = line.ReadSingle(KNTimeUnit);
                    row.SlantRange = line.ReadSingle();
                    row.Elevation = line.ReadSingle(AngleUnit);
                    row.Azimuth = line.ReadSingle(AngleUnit);
                    SecCRD.Add(row);
                    break;
                }
                if (tag == 't' || tag == 'u') {
                    tTURow row;
                    row.Time = line.ReadSingle(KNTimeUnit);
                    const float value = line.ReadSingle();
                    row.Temperature = tag == 't' ? value : LevelMissing;
                    row.Humidity = tag == 'u' ? value : LevelMissing;
                    SecTU.Add(row);
                    break;
                }
            }
        } catch (const TextReadError& e) {
            throw in.LineError(e);
        }
    }
    return true;
}

namespace {

// Why the header or the first record of a level file does not fit the 56-octet records;
// empty when they fit. The header holds, as 16-bit words, the index of the last level with
// wind (the 3rd word) and of the 100-hPa level (the 6th), which must lie within the records.
// The first record's reals must be numbers a level holds: finite, never the tiny values
// that integer flag words read as a real make (where a 44-octet record keeps its flags, a
// 56-octet one keeps its longitude), the position within the globe unless missing.
QString edtLayoutFault(const QByteArray& Data)
{
    const char* data = Data.constData();
    const qint64 records = (Data.size() - EDTHeaderSize + EDTRecordSize - 1) / EDTRecordSize;
    const struct {
        int offset;
        const char* what;
    } indexes[] = {{4, "последнего уровня с ветром"}, {10, "уровня 100 гПа"}};
    for (const auto& index : indexes) {
        const qint16 value = qFromLittleEndian<qint16>(data + index.offset);
        if (value > 0 && value >= records)
            return QStringLiteral("индекс %1 в заголовке (%2) за пределами %3 записей")
                .arg(QString::fromUtf8(index.what))
                .arg(value)
                .arg(records);
    }
    if (Data.size() < EDTHeaderSize + EDTRecordSize)
        return QString();
    const char* record = data + EDTHeaderSize;
    for (int offset : {0, 4, 8, 12, 16, 20, 24, 40, 44, 48}) {
        const float value = floatAt(record, offset);
        const float limit = offset == 40 ? 180 : offset == 44 ? 90 : 0;
        const bool fits = std::isfinite(value) && (value == 0 || std::isnormal(value)) &&
                          (limit == 0 || value <= LevelMissing || std::fabs(value) <= limit);
        if (!fits)
            return QStringLiteral("первая запись не похожа на уровень (октеты %1-%2: %3)")
                .arg(offset)
                .arg(offset + 3)
                .arg(double(value), 0, 'g', 6);
    }
    return QString();
}

} // namespace

bool TArchive::LoadEDTLevels(const QString& Name)
{
    SecLevels.Clear();
    SecWindTop = -1;
    const QString path = ResolvePathNoCase(Name);
    if (!QFileInfo(path).isFile())
        return false;
    const QString fileName = QFileInfo(path).fileName();
    const QByteArray data = ReadBinaryFile(path, MaxEDTSize);
    if (data.size() < EDTHeaderSize)
        return false;
    const QString fault = edtLayoutFault(data);
    const qint64 body = data.size() - EDTHeaderSize;
    if (!fault.isEmpty())
        throw StationError(
            QStringLiteral("Файл %1 не похож на файл уровней с записями по %2 октетов: %3")
                .arg(fileName, QString::number(EDTRecordSize), fault) +
            (body > 0 && body % EDTOtherRecordSize == 0
                 ? QStringLiteral(" (длина данных кратна %1: это, видимо, записи по %1 октета)")
                       .arg(EDTOtherRecordSize)
                 : QString()));
    warning(RecordSizeDiagnostic(fileName, data.size(), EDTHeaderSize, EDTRecordSize,
                                 EDTOtherRecordSize));
    int top = -1;
    int at = EDTHeaderSize;
    for (; at + EDTRecordSize <= data.size(); at += EDTRecordSize) {
        const tLevelRow row = levelFromRecord(data.constData() + at);
        const int index = SecLevels.Add(row);
        if (HasWind(row))
            top = index;
    }
    SecWindTop = top;
    return at == data.size();
}

bool TArchive::LoadEDTCoords(const QString& Name)
{
    SecCRD.Clear();
    // The fields read end at octet 18; the state octet, at 18, is there in 21-octet records.
    const int fieldsEnd = 18;
    const int stateRecordSize = 21;
    std::unique_ptr<t_Dat_File> file;
    try {
        file = std::make_unique<t_Dat_File>(Name);
    } catch (const StationError&) {
        return false;
    }
    const int size = file->RecordSize();
    if (size < fieldsEnd) {
        warning(QStringLiteral("%1: записи по %2 октетов короче полей координат")
                    .arg(QFileInfo(Name).fileName())
                    .arg(size));
        return false;
    }
    QByteArray record(size, '\0');
    const char* data = record.constData();
    const int count = file->RecordCount();
    for (int i = 0; i < count; ++i) {
        if (file->ReadRec(i, record.data()) != i)
            return false;
        if (size == stateRecordSize && quint8(data[18]) > 1)
            continue;
        const float time = floatAt(data, 2), range = floatAt(data, 6);
        const float elevation = floatAt(data, 10), azimuth = floatAt(data, 14);
        tCRDRow row;
        row.Time = i == 0 && time > 10000 ? 0 : time;
        row.SlantRange = range == 0 ? LevelMissing : range * 10;
        row.Elevation = elevation < -187.5f ? LevelMissing : float(elevation * AngleUnit);
        row.Azimuth = azimuth <= 0 ? LevelMissing : float(azimuth * AngleUnit);
        SecCRD.Add(row);
    }
    return true;
}
