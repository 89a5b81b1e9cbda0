// The profile table of systems 1, 3, 5 and 12: ten header lines, then one fixed-column line per
// level (time, slant range, height, pressure, radar angles, wind, temperature, humidity,
// dew-point depression and the level's marks).

#include "GreatCircle.h"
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

} // namespace

bool TUAQevraMessage::ReadProfFile()
{
    const QString file = NewerCompanion(QStringLiteral(".prof.1"), QStringLiteral(".prof"));
    if (!QFileInfo::exists(file))
        throw StationError(QStringLiteral("Нет файла prof!"));
    const QStringList lines = ReadTable(file);
    const auto fail = [&](int index, const QString& what) {
        return StationError(
            QStringLiteral("PROF -ошибка:%1, строка %2: %3").arg(file).arg(index + 1).arg(what));
    };
    if (lines.size() < 10)
        throw fail(lines.size() - 1, QStringLiteral("файл обрезан в заголовке"));

    int index = 0;
    if (!ParseInteger(HeaderValue(lines[0]).trimmed(), index))
        throw fail(0, QStringLiteral("индекс станции не число"));
    if (index != stationIndex)
        throw StationError(QStringLiteral("Станция?"));
    cloudGroup = ToCp1251(HeaderValue(lines[4]).left(5));
    CheckCloudGroup();
    if (!lines[9].contains(QLatin1String("SP")))
        return false;

    levelCount = 0;
    int s = 0;
    bool detect = true;
    double heightMean = 0, elevationMean = 0, azimuthMean = 0;
    int k = 0;
    bool surfaceFound = false;
    for (int n = 10; n < lines.size(); ++n) {
        const QString& line = lines[n];
        // Width of the time column: a '.' at character 3, 4 or 5 in the radar software's
        // tables; tables with whole seconds widen the column from 10000 s on.
        if (detect) {
            int pos = 3;
            while (pos <= 5 && At(line, pos) != QLatin1Char('.')) {
                if (line.size() < pos)
                    throw fail(n, QStringLiteral("строка слишком коротка"));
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

        double t, d, h, p, e, a, dir, speed, temp, hum, td;
        bool ok = ProfField(Cols(line, 1, 4 + s), false, t) &&
                  ProfField(Cols(line, 5 + s, 11 + s), true, d) &&
                  ProfField(Cols(line, 12 + s, 17 + s), true, h) &&
                  ProfField(Cols(line, 18 + s, 25 + s), false, p) &&
                  ProfField(Cols(line, 26 + s, 32 + s), false, e) &&
                  ProfField(Cols(line, 33 + s, 39 + s), false, a) &&
                  ProfField(Cols(line, 40 + s, 46 + s), false, dir) &&
                  ProfField(Cols(line, 47 + s, 52 + s), false, speed);
        int v = 0, u = 0;
        if (ok) {
            if (IsMissing(dir) || IsMissing(speed) || dir < 0 || speed < 0)
                dir = speed = MissingValue;
            else if (speed >= 100)
                v = 1;
            if (line.size() < 63 + s + v)
                throw fail(n, QStringLiteral("строка слишком коротка"));
            u = At(line, 63 + s + v) == QLatin1Char('0') ? 1 : 0;
            ok = ProfField(Cols(line, 53 + s + v, 59 + s + v), false, temp) &&
                 ProfField(Cols(line, 60 + s + v + u, 62 + s + v + u), false, hum) &&
                 ProfField(Cols(line, 63 + s + v + u, 68 + s + v + u), false, td);
        }
        // A pressure of 0 or less is no level of a sounding (only a real pressure below
        // 100 hPa ends the AB message's data).
        if (ok && !IsMissing(p) && p <= 0)
            ok = false;
        if (!ok) {
            const int answer =
                AskReadError(QStringLiteral("PROF - ошибка чтения:"), line, file, n + 1);
            if (answer == 1)
                continue;
            if (answer == 2)
                break;
            return false;
        }
        if (!IsMissing(p) && abMessage && p < 100)
            break;

        tMsgLevel& level = NextLevel();
        level = tMsgLevel{};
        level.time = float(t);
        level.height = float(h);
        level.pressure = float(p);
        if (filterOn && !IsMissing(h) && Rejected(heightMean, h, 2000))
            level.reject |= LevelReject::Height;
        if (filterOn && !IsMissing(e) && Rejected(elevationMean, e, 20))
            level.reject |= LevelReject::Position;
        if (filterOn && !IsMissing(a) && AzimuthRejected(azimuthMean, a))
            level.reject |= LevelReject::Position;
        level.dLat = level.dLon = MissingValue;
        if (!IsMissing(d) && !IsMissing(e) && !IsMissing(a)) {
            double lat = 0, lon = 0;
            DestinationPoint(stationLat, stationLon, d / 1000 * std::cos(e * DegToRad), a, lat,
                             lon);
            level.dLat = lat - stationLat;
            level.dLon = lon - stationLon;
        }
        if (!IsMissing(speed) && speed < 100) {
            if (Round1(speed) == 0)
                dir = 0;
            else if (RoundInt(dir) == 0)
                dir = 360;
            if (dir == 0 && speed == 0)
                dir = speed = MissingValue;
        }
        if (td < 0.1 && hum < 90 && temp < -40)
            td = MissingValue;
        level.temperature = float(temp);
        level.humidity = float(hum);
        level.dewPoint = IsMissing(temp) || IsMissing(td) ? float(MissingValue) : float(temp - td);

        if (t == 0) {
            // The surface is the first row at launch with temperature and humidity: a row
            // extrapolated to a standard surface below the ground comes first and has neither.
            if (!surfaceFound && !IsMissing(temp) && !IsMissing(hum)) {
                level.flags = LevelFlags::Surface;
                surfaceFound = true;
            }
            if (IsMissing(dir) && !IsMissing(surfacePressure) &&
                std::fabs(p - surfacePressure) < 0.11) {
                dir = surfaceWindDir;
                speed = surfaceWindSpeed;
            }
        }
        level.windDir = float(dir);
        level.windSpeed = float(speed);
        if (line.size() > 68 + s + v + u)
            level.flags |= MarkFlags(line.mid(68 + s + v + u), !IsMissing(level.dewPoint));
        MarkStandardSurface(level, k);
        ++levelCount;
    }
    MergeSurfaceStandard();

    const QString ground = CompanionFile(QStringLiteral(".GROUND"));
    if (!QFileInfo::exists(ground)) {
        if (Ask(QStringLiteral(
                    "Нет файла ПРИЗЕМНЫЙ СЛОЙ GROUND!\rПродолжить формирование BUFR без данных "
                    "ПРИЗЕМНЫЙ СЛОЙ?"),
                {QStringLiteral("Продолжить"), QStringLiteral("Отменить")}, 1, 0) != 1)
            return false;
    } else if (!ReadGroundLayer(ground)) {
        throw StationError(QStringLiteral("Ошибка чтения GROUND!"));
    }
    return true;
}
