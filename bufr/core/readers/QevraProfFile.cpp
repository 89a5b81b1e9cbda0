// The profile table of systems 1, 3, 5 and 12: ten header lines, then one fixed-column line per
// level (time, slant range, height, pressure, radar angles, wind, temperature, humidity,
// dew-point depression and the level's marks).

#include "MiscLib.h"
#include "base/UAuxUtils.h"
#include "readers/QevraText.h"
#include "readers/UAQevraMessage.h"

#include <QFileInfo>

#include <cmath>

using namespace qevra;

namespace {

constexpr double DegToRad = M_PI / 180;

// A header value: the text after the first ": ", or the line without its first character.
QString HeaderValue(const QString& line)
{
    const int at = line.indexOf(QLatin1String(": "));
    return at >= 0 ? line.mid(at + 2) : line.mid(1);
}

// A number field of a data line: '/' anywhere makes it missing; false when it is empty or not
// a number.
bool ProfField(const QString& field, bool integer, double& value)
{
    if (field.contains(QLatin1Char('/'))) {
        value = MissingValue;
        return true;
    }
    if (integer) {
        int v = 0;
        if (!ParseInteger(field, v))
            return false;
        value = v;
        return true;
    }
    return ParseNumber(field, value);
}

// Running mean of a filtered value; true when value lies more than threshold from the new
// mean (the mean then restarts from the value).
bool Rejected(double& mean, double value, double threshold)
{
    if (mean == 0)
        mean = value;
    mean = (mean + value) / 2;
    if (std::fabs(mean - value) > threshold) {
        mean = value;
        return true;
    }
    return false;
}

bool AzimuthRejected(double& mean, double azimuth)
{
    if (mean == 0)
        mean = azimuth;
    const double x = 0.4 * std::cos(mean * DegToRad) + 0.6 * std::cos(azimuth * DegToRad);
    const double y = 0.4 * std::sin(mean * DegToRad) + 0.6 * std::sin(azimuth * DegToRad);
    mean = NormalizeAngle360(std::atan2(y, x) / DegToRad);
    const double diff = std::remainder(mean - azimuth, 360.0);
    if (std::fabs(diff) > 40) {
        mean = azimuth;
        return true;
    }
    return false;
}

// Flags of the marks text written after the columns.
uint32_t MarkFlags(QString marks, bool hasDewPoint)
{
    uint32_t flags = 0;
    const auto has = [&](const char* s) { return marks.contains(QLatin1String(s)); };
    if (hasDewPoint && (has("UI") || (has("U") && !has("uR"))))
        flags |= LevelFlags::SignificantHum;
    if (has("DI") || (has("D") && !has("dR")))
        flags |= LevelFlags::SignificantWind1;
    // A maximum-wind level that is also a speed special point is written "VvR": both count.
    if (has("V"))
        flags |= LevelFlags::SignificantWind2;
    if (has("vR") || has("M"))
        flags |= LevelFlags::MaxWind;
    if (has("TR")) {
        flags |= LevelFlags::Tropopause;
        marks.remove(marks.indexOf(QLatin1String("TR")), 2);
    }
    if (has("TI") || (has("T") && !has("tR")))
        flags |= LevelFlags::SignificantTempHum;
    return flags;
}

// A PROF error at line index of file.
StationError ProfError(const QString& file, int index, const QString& what)
{
    return StationError(
        QStringLiteral("PROF -ошибка:%1, строка %2: %3").arg(file).arg(index + 1).arg(what));
}

// Width of the time column beyond four characters: a '.' at character 3, 4 or 5 in the radar
// software's tables; tables with whole seconds widen the column from 10000 s on. Once a line
// has no such '.', the width is taken from the first field of each line.
void FindTimeColumn(const QString& file, int n, const QString& line, bool& detect, int& s)
{
    if (detect) {
        int pos = 3;
        while (pos <= 5 && At(line, pos) != QLatin1Char('.')) {
            if (line.size() < pos)
                throw ProfError(file, n, QStringLiteral("строка слишком коротка"));
            ++pos;
        }
        if (pos <= 5)
            s = pos - 3;
        else
            detect = false;
    }
    if (!detect) {
        int end = 0;
        while (end < line.size() && line[end] == QLatin1Char(' '))
            ++end;
        while (end < line.size() && line[end] != QLatin1Char(' '))
            ++end;
        s = std::clamp(end - 4, 0, 2);
    }
}

} // namespace

// The values of one data line and the widths that shift its later columns: s of the time
// column, v of a wind speed of 100 or more, u of a humidity of 100.
struct TUAQevraMessage::TProfRow {
    double t, d, h, p, e, a, dir, speed, temp, hum, td;
    int s = 0, v = 0, u = 0;
};

// What reading the data lines carries from one line to the next.
struct TUAQevraMessage::TProfReading {
    bool detect = true; // the time column is still found by its '.'
    int s = 0;
    double heightMean = 0, elevationMean = 0, azimuthMean = 0; // the filters
    int k = 0;                                                 // standard surface reached
    bool surfaceFound = false;
};

bool TUAQevraMessage::ReadProfFile()
{
    const QString file = NewerCompanion(QStringLiteral(".prof.1"), QStringLiteral(".prof"));
    if (!QFileInfo::exists(file))
        throw StationError(QStringLiteral("Нет файла prof!"));
    const QStringList lines = ReadTable(file);
    if (!ReadProfHeader(file, lines))
        return false;

    levelCount = 0;
    TProfReading reading;
    const auto readRow = [&](int n, const QString& line) {
        FindTimeColumn(file, n, line, reading.detect, reading.s);
        TProfRow row;
        row.s = reading.s;
        if (!ParseProfRow(file, n, line, row))
            return TRowRead::Bad;
        if (!IsMissing(row.p) && abMessage && row.p < 100)
            return TRowRead::End;
        AddProfLevel(row, line, reading);
        return TRowRead::Next;
    };
    if (!ReadLevelRows(lines, 10, file, QStringLiteral("PROF - ошибка чтения:"), false, readRow))
        return false;
    return ReadGroundCompanion(QStringLiteral("GROUND"));
}

bool TUAQevraMessage::ReadProfHeader(const QString& file, const QStringList& lines)
{
    if (lines.size() < 10)
        throw ProfError(file, lines.size() - 1, QStringLiteral("файл обрезан в заголовке"));
    int index = 0;
    if (!ParseInteger(HeaderValue(lines[0]).trimmed(), index))
        throw ProfError(file, 0, QStringLiteral("индекс станции не число"));
    if (index != stationIndex)
        throw StationError(QStringLiteral("Станция?"));
    cloudGroup = ToCp1251(HeaderValue(lines[4]).left(5));
    CheckCloudGroup();
    return lines[9].contains(QLatin1String("SP"));
}

bool TUAQevraMessage::ParseProfRow(const QString& file, int n, const QString& line, TProfRow& r)
{
    const int s = r.s;
    bool ok = ProfField(Cols(line, 1, 4 + s), false, r.t) &&
              ProfField(Cols(line, 5 + s, 11 + s), true, r.d) &&
              ProfField(Cols(line, 12 + s, 17 + s), true, r.h) &&
              ProfField(Cols(line, 18 + s, 25 + s), false, r.p) &&
              ProfField(Cols(line, 26 + s, 32 + s), false, r.e) &&
              ProfField(Cols(line, 33 + s, 39 + s), false, r.a) &&
              ProfField(Cols(line, 40 + s, 46 + s), false, r.dir) &&
              ProfField(Cols(line, 47 + s, 52 + s), false, r.speed);
    if (ok) {
        if (IsMissing(r.dir) || IsMissing(r.speed) || r.dir < 0 || r.speed < 0)
            r.dir = r.speed = MissingValue;
        else if (r.speed >= 100)
            r.v = 1;
        const int v = r.v;
        if (line.size() < 63 + s + v)
            throw ProfError(file, n, QStringLiteral("строка слишком коротка"));
        r.u = At(line, 63 + s + v) == QLatin1Char('0') ? 1 : 0;
        const int u = r.u;
        ok = ProfField(Cols(line, 53 + s + v, 59 + s + v), false, r.temp) &&
             ProfField(Cols(line, 60 + s + v + u, 62 + s + v + u), false, r.hum) &&
             ProfField(Cols(line, 63 + s + v + u, 68 + s + v + u), false, r.td);
    }
    // A pressure of 0 or less is no level of a sounding (only a real pressure below 100 hPa
    // ends the AB message's data).
    return ok && !(!IsMissing(r.p) && r.p <= 0);
}

void TUAQevraMessage::AddProfLevel(TProfRow& r, const QString& line, TProfReading& reading)
{
    tMsgLevel& level = NextLevel();
    level = tMsgLevel{};
    level.time = float(r.t);
    level.height = float(r.h);
    level.pressure = float(r.p);
    if (filterOn && !IsMissing(r.h) && Rejected(reading.heightMean, r.h, 2000))
        level.reject |= LevelReject::Height;
    if (filterOn && !IsMissing(r.e) && Rejected(reading.elevationMean, r.e, 20))
        level.reject |= LevelReject::Position;
    if (filterOn && !IsMissing(r.a) && AzimuthRejected(reading.azimuthMean, r.a))
        level.reject |= LevelReject::Position;
    level.dLat = level.dLon = MissingValue;
    if (!IsMissing(r.d) && !IsMissing(r.e) && !IsMissing(r.a))
        PlaceLevel(level, r.d, r.e, r.a);
    if (!IsMissing(r.speed) && r.speed < 100) {
        if (Round1(r.speed) == 0)
            r.dir = 0;
        else if (RoundInt(r.dir) == 0)
            r.dir = 360;
        if (r.dir == 0 && r.speed == 0)
            r.dir = r.speed = MissingValue;
    }
    if (r.td < 0.1 && r.hum < 90 && r.temp < -40)
        r.td = MissingValue;
    level.temperature = float(r.temp);
    level.humidity = float(r.hum);
    level.dewPoint =
        IsMissing(r.temp) || IsMissing(r.td) ? float(MissingValue) : float(r.temp - r.td);

    if (r.t == 0) {
        // The surface is the first row at launch with temperature and humidity: a row
        // extrapolated to a standard surface below the ground comes first and has neither.
        if (!reading.surfaceFound && !IsMissing(r.temp) && !IsMissing(r.hum)) {
            level.flags = LevelFlags::Surface;
            reading.surfaceFound = true;
        }
        TakeSurfaceWind(r.p, r.dir, r.speed);
    }
    level.windDir = float(r.dir);
    level.windSpeed = float(r.speed);
    const int marks = 68 + r.s + r.v + r.u;
    if (line.size() > marks)
        level.flags |= MarkFlags(line.mid(marks), !IsMissing(level.dewPoint));
    MarkStandardSurface(level, reading.k);
    ++levelCount;
}
