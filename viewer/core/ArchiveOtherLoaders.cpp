// Loaders of the АВК-М sounding system (KN files) and of the station workstation's archive
// (.EDT level files, .CR? coordinate record files).
#include "Archive.h"
#include "ArchiveFields.h"
#include "ArchiveInput.h"
#include "DAT_FILE.h"
#include "MiscLib.h"

#include <QDebug>
#include <QFile>
#include <QtEndian>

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
        row.Height = WholeField(Columns(line, 1, 5));
        row.Pressure = float(ParseReal(Columns(line, 6, 12).trimmed()));
        row.Temperature = float(ParseReal(Columns(line, 13, 18).trimmed()));
        row.Humidity = WholeField(Columns(line, 26, 29));
        row.WindDirection = WholeField(Columns(line, 38, 40));
        row.WindSpeed = float(ParseReal(Columns(line, 41, 44).trimmed()));
        if (row.WindDirection > 361)
            row.WindDirection = row.WindSpeed = LevelMissing;
        const int index = SecLevels.Add(row);
        if (HasWind(row))
            windTop.Top = index;
    }
    return SecLevels.Count() > 0;
}

bool TArchive::LoadKNTUCRD(const QString& Name)
{
    SecCRD.Clear();
    SecTU.Clear();
    TArchiveInput in(Name);
    TTextFile& text = in.Text();
    char tag = 0;
    while (!SeekEof(text) && text.ReadChar(tag)) {
        if (tag == 'k') {
            tCRDRow row;
            row.Time = float(ReadReal(text) * KNTimeUnit);
            row.SlantRange = float(ReadReal(text));
            row.Elevation = float(ReadReal(text) * AngleUnit);
            row.Azimuth = float(ReadReal(text) * AngleUnit);
            in.ReadLn();
            SecCRD.Add(row);
        } else if (tag == 't' || tag == 'u') {
            tTURow row;
            row.Time = float(ReadReal(text) * KNTimeUnit);
            const float value = float(ReadReal(text));
            row.Temperature = tag == 't' ? value : LevelMissing;
            row.Humidity = tag == 'u' ? value : LevelMissing;
            in.ReadLn();
            SecTU.Add(row);
        }
    }
    return true;
}

bool TArchive::LoadEDTLevels(const QString& Name)
{
    SecLevels.Clear();
    int top = -1;
    bool complete = false;
    QFile file(ResolvePathNoCase(Name));
    if (file.open(QIODevice::ReadOnly)) {
        const qint64 body = file.size() - EDTHeaderSize;
        if (body > 0 && body % EDTRecordSize != 0 && body % EDTOtherRecordSize == 0)
            qWarning().noquote() << QStringLiteral(
                                        "%1: записи файла по %2 октета, а не по %3; уровни "
                                        "прочитаны как записи по %3 октетов")
                                        .arg(Name)
                                        .arg(EDTOtherRecordSize)
                                        .arg(EDTRecordSize);
        if (file.read(EDTHeaderSize).size() == EDTHeaderSize) {
            while (true) {
                const QByteArray record = file.read(EDTRecordSize);
                if (record.isEmpty()) {
                    complete = !file.error();
                    break;
                }
                if (record.size() < EDTRecordSize)
                    break;
                const tLevelRow row = levelFromRecord(record.constData());
                const int index = SecLevels.Add(row);
                if (HasWind(row))
                    top = index;
            }
        }
    }
    SecWindTop = top;
    return complete;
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
        qWarning().noquote() << QStringLiteral("%1: записи по %2 октетов короче полей координат")
                                    .arg(Name)
                                    .arg(size);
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
