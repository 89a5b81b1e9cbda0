/*
 * Reads one release from the workstation archive, the 8-digit .stg header named for the term plus
 * the EDT level file under RESULT, and turns its records into message levels. OpenRelease must run
 * first: it parses the term from the name and fixes headerFile and levelFile, which LoadData then
 * reads. LoadData checks the header's date and station, completes the EDT list with the standard
 * surfaces it lacks, and converts each record up to the cut. The StandardInsertion helpers insert
 * surfaces below the ground by the hypsometric formula and above it by interpolation in ln p,
 * keeping the list's last-wind and 100-hPa indices on the records they point at. Telegram texts
 * are looked up beside the archive, with a warning when their YYGG term differs from the opened
 * one.
 */
#include "readers/UAKRVMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

#include "ATMPHSCS.h"
#include "GreatCircle.h"
#include "MATHAUX.h"
#include "MiscLib.h"
#include "base/UAuxUtils.h"
#include "readers/ZemrakStgLib.h"
#include "settings/uMyIni.h"

namespace {

// R_d / g (J kg-1 K-1 over m s-2) of the hypsometric formula below the surface.
constexpr double RdOverG = 29.271246552084556;

// A folder setting in this system's form: '/' separators and a trailing '/'; empty stays empty.
QString folderSetting(QString path)
{
    // Example: " C:\AVK " becomes "C:/AVK/".
    path = path.trimmed().replace('\\', '/');
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    return path;
}

bool hasPressure(const tEdtRecord& r)
{
    // A pressure of 0 or less counts as none, which also keeps the ln p ratios below finite.
    return EdtPresent(r.pressure) && r.pressure > 0;
}

bool hasWind(const tEdtRecord& r)
{
    return EdtPresent(r.windDir) && EdtPresent(r.windSpeed);
}

// A + (B - A) t when both ends are present, else missing.
float between(float a, float b, double t)
{
    return EdtPresent(a) && EdtPresent(b) ? float(Interpolate(a, b, t)) : EdtMissing;
}

void markStandard(tEdtRecord& r)
{
    r.flags |= EdtFlags::StandardLevel;
    r.flags2 |= EdtFlags::StandardLevel;
}

tEdtRecord standardRecord(double pressure)
{
    tEdtRecord r;
    // Every value but the pressure starts missing; callers fill in what they can.
    r.time = r.temperature = r.humidity = r.height = r.windDir = r.windSpeed = r.x = r.y =
        r.reserved = EdtMissing;
    r.pressure = float(pressure);
    r.flags = r.flags2 = EdtFlags::StandardLevel;
    return r;
}

// A pressure equal to a standard one at the precision of the telegram: whole hPa down to
// 100 hPa, tenths below.
bool sameStandardPressure(double pressure, double standard)
{
    // Example: 850.4 matches 850 because both round to 850, and 70.04 matches 70 because both give
    // 700 in tenths.
    if (standard >= 100)
        return RoundHalfEven(pressure) == RoundHalfEven(standard);
    return RoundHalfEven(pressure * 10) == RoundHalfEven(standard * 10);
}

// The records being completed with the standard surfaces. The header's last-wind and 100-hPa
// indices move with the records they point at as records go in.
struct StandardInsertion {
    // The list is held by reference, so inserts and marks change the caller's list.
    TZemrakEdtData& list;
    // Index of the last record whose wind is used; a negative value means none.
    int lastWind;
    // Index of the 100-hPa record; values below 1 mean none.
    int index100;

    void insert(int at, const tEdtRecord& r)
    {
        // A record at or before an index pushes the record it points at one place up, so the index
        // follows it.
        list.Insert(at, r);
        if (lastWind >= 0 && at <= lastWind)
            ++lastWind;
        if (index100 >= 1 && at <= index100)
            ++index100;
    }
    // Record at lies on a standard surface.
    void mark(int at)
    {
        tEdtRecord r = list.Record(at);
        markStandard(r);
        list.Replace(at, r);
        // Only the first record marked at 100 hPa becomes the 100-hPa index.
        if (r.pressure == 100.0f && index100 < 1)
            index100 = at;
    }
};

// The height of the standard surface pk below the surface record s, by the hypsometric formula;
// not finite when the formula gives nothing.
double heightBelowSurface(const tEdtRecord& s, double pk)
{
    // Example, ignoring the moisture term, with s at 990 hPa, 100 m and 15 °C and pk 1000: 29.27 ×
    // (288.15 + 0.33) × ln(990/1000) ≈ −85, giving about 15 m.
    const double e = SatVapourPressure(s.temperature);
    return s.height + RdOverG *
                          ((1 + 0.00378 * e * s.humidity / s.pressure) * (s.temperature + 273.15) +
                           0.00325 * s.height) *
                          std::log(s.pressure / pk);
}

// Surface part: the standard surfaces at or below the ground, marked on the surface record or
// inserted below it (surfaces passed counted in k). Returns where the surface record is now.
int addSurfaceStandards(StandardInsertion& in, int& k)
{
    int surface = 0;
    const tEdtRecord s = in.list.Record(0);
    // Without a surface pressure nothing is added and k stays where it was, so the upper part
    // starts from the first standard surface.
    if (!hasPressure(s))
        return surface;
    // Each standard pressure at or above the surface pressure is passed, and k advances whether or
    // not a record goes in, so the upper part never looks at these surfaces again.
    while (k + 1 < StandardPressureCount && StandardPressures[k + 1] >= s.pressure) {
        ++k;
        const double pk = StandardPressures[k];
        if (pk == s.pressure) {
            in.mark(surface);
        } else if (s.pressure > 900 && s.pressure < 1000 && EdtPresent(s.height) &&
                   s.height < 1000 && EdtPresent(s.temperature) && EdtPresent(s.humidity)) {
            const double h = heightBelowSurface(s, pk);
            // A height that rounds to −499 or lower is not inserted.
            if (std::isfinite(h) && RoundHalfEven(h) > -499) {
                tEdtRecord n = standardRecord(pk);
                n.height = float(h);
                // Each new record goes just before the surface record, after those inserted
                // earlier, and the surface record moves one place up.
                in.insert(surface, n);
                ++surface;
            }
        }
    }
    return surface;
}

// The standard surface pk between records a and b, t of the way in ln p; no wind.
tEdtRecord standardBetween(const tEdtRecord& a, const tEdtRecord& b, double pk, double t)
{
    tEdtRecord n = standardRecord(pk);
    n.time = between(a.time, b.time, t);
    n.temperature = between(a.temperature, b.temperature, t);
    n.height = between(a.height, b.height, t);
    n.humidity = between(a.humidity, b.humidity, t);
    n.x = between(a.x, b.x, t);
    n.y = between(a.y, b.y, t);
    n.reserved = between(a.reserved, b.reserved, t);
    return n;
}

// Upper part: each standard surface after the k passed, between two records with pressures
// above the surface record, is interpolated in ln p; records without pressure are passed over.
void addUpperStandards(StandardInsertion& in, int k, int surface, bool abMessage)
{
    TZemrakEdtData& list = in.list;
    // A surface record without pressure leaves nothing to interpolate from until a record with
    // pressure is passed.
    int previous = hasPressure(list.Record(surface)) ? surface : -1;
    for (int i = surface + 1; i < list.Count() && k + 1 < StandardPressureCount; ++i) {
        const tEdtRecord b = list.Record(i);
        if (!hasPressure(b))
            continue;
        // B still lies below the next standard surface, so it becomes the lower end of the next
        // interpolation.
        if (StandardPressures[k + 1] < b.pressure) {
            // The AB message ends at the first record at or above the 100-hPa surface once
            // every surface below it is in.
            if (abMessage && b.pressure <= 100)
                break;
            previous = i;
            continue;
        }
        ++k;
        const double pk = StandardPressures[k];
        // A record exactly on the surface is marked in place, not duplicated.
        if (pk == b.pressure) {
            in.mark(i);
            previous = i;
        } else if (previous < 0) {
            // Nothing below to interpolate from: the surface is passed, B looked at again.
            --i;
            continue;
        } else {
            const tEdtRecord a = list.Record(previous);
            // Example: a at 1000 hPa, b at 800 and pk 850 give t = ln 0.85 / ln 0.8 ≈ 0.73.
            const double t = std::log(pk / a.pressure) / std::log(b.pressure / a.pressure);
            tEdtRecord n = standardBetween(a, b, pk, t);
            bool windFromA = false;
            // Inside the wind part the wind is interpolated between A and B, and only when both
            // have one.
            if (i <= in.lastWind) {
                if (hasWind(a) && hasWind(b))
                    InterpolateWind(n.windDir, n.windSpeed, a.windDir, a.windSpeed, b.windDir,
                                    b.windSpeed, float(t));
            } else if (previous <= in.lastWind && hasWind(a) &&
                       sameStandardPressure(a.pressure, pk)) {
                n.windDir = a.windDir;
                n.windSpeed = a.windSpeed;
                windFromA = true;
            }
            // The new record takes B's place at i and B moves to i + 1, so lastWind, when at or
            // after i, moves with it.
            in.insert(i, n);
            if (windFromA)
                in.lastWind = i;
            if (pk == 100)
                in.index100 = i;
            // The next surface may lie between the new record and B too: the loop's next step
            // looks at B again.
            previous = i;
            // 10 hPa is the last surface filled in.
            if (pk == 10)
                break;
            continue;
        }
        // The same limits end the walk after a marked record: the 10-hPa surface, or for the AB
        // message a record at or above 100 hPa.
        if (pk == 10 || (abMessage && b.pressure <= 100))
            break;
    }
}

QString term(const QDateTime& t)
{
    // Day, month, year, hours and minutes, as the warnings show a term.
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

} // namespace

TuaKRVMessage::TuaKRVMessage() : TUAMessage(1u << 8) {}

// ---------------------------------------------------------------------------- names and folders

QString TuaKRVMessage::GetOpenFilter(const QDateTime& day)
{
    // Two entries: the .stg files of the day before and of the day, then all .stg files.
    return QStringLiteral("Последние выпуски|") + day.addDays(-1).toString("yyMMdd") +
           QStringLiteral("*.stg;") + day.toString("yyMMdd") +
           QStringLiteral("*.stg|Все выпуски|*.stg");
}

QString TuaKRVMessage::MakeInfoFileName(const QDateTime& time)
{
    // Year, month, day and hour in two digits each, the form ParseStgName reads back.
    return time.toString("yyMMddhh") + QStringLiteral(".stg");
}

void TuaKRVMessage::GetDefaultFolder(const TMyIniFile& settings, bool& found, QString& folder,
                                     const QDateTime& day)
{
    folder.clear();
    found = false;
    // These settings are kept for OpenRelease and the text lookups, even when the archive root is
    // empty and no folder is found.
    archiveRoot = folderSetting(settings.ReadString("OPTIONS", "Src", QString()));
    textFolder = folderSetting(settings.ReadString("KRV", "TLGPath", QString()));
    if (textFolder.isEmpty())
        textFolder = archiveRoot;
    textExtension = settings.ReadBool("KRV", "TXTExt", false);
    if (archiveRoot.isEmpty()) {
        WriteLog(QStringLiteral("Не задана папка архива АВК: [OPTIONS] Src"));
        return;
    }
    folder = archiveRoot;
    // When the month folder of the day is missing, the one of five days before is tried, so that a
    // release opened early in a month is still looked for in the previous month's folder.
    QString month = archiveRoot + "RAW/" + day.toString("yyMM") + "/";
    if (QDir(month).exists()) {
        folder = month;
    } else {
        month = archiveRoot + "RAW/" + day.addDays(-5).toString("yyMM") + "/";
        folder = QDir(month).exists() ? month : archiveRoot + "RAW/";
    }
    QString path;
    // The search looks for the day's or the previous day's .stg in the last month folder tried,
    // whether or not the offered folder fell back to RAW/.
    found = FindFileByMask(month + day.toString("yyMMdd") + "*.stg", path) ||
            FindFileByMask(month + day.addDays(-1).toString("yyMMdd") + "*.stg", path);
}

QDateTime TuaKRVMessage::ParseStgName(const QString& fileName)
{
    const QString name = ExtractNameNoExt(fileName);
    // A name that is not 8 characters gives an invalid time; OpenRelease then throws.
    if (name.size() != 8)
        return QDateTime();
    int parts[4];
    for (int i = 0; i < 4; ++i) {
        const QString digits = name.mid(2 * i, 2);
        for (QChar c : digits)
            if (c < '0' || c > '9')
                throw StationError(QStringLiteral("\"%1\" - неверное целое число").arg(digits));
        parts[i] = digits.toInt();
    }
    // Two-digit years are taken as 2000 onwards.
    const QDate date(2000 + parts[0], parts[1], parts[2]);
    const QTime time(parts[3], 0);
    if (!date.isValid() || !time.isValid())
        throw StationError(QStringLiteral("\"%1\" - неверная дата или час").arg(name));
    return QDateTime(date, time);
}

bool TuaKRVMessage::textFile(const QString& baseName, QString& name)
{
    // The name is looked up in the text folder without regard to case; a found text whose term
    // differs from the release's is warned about once.
    name = ResolvePathNoCase(textFolder + baseName + (textExtension ? ".txt" : ""));
    if (!QFileInfo(name).isFile())
        return false;
    const QString warning = TelegramDateWarning(name);
    if (!warning.isEmpty())
        warn(warning);
    return true;
}

bool TuaKRVMessage::GetTempFileName(int part, QString& name)
{
    static const char* const parts[] = {"ttaa", "ttbb", "ttcc", "ttdd"};
    // Parts 1 to 4 map to ttaa to ttdd; any other part looks up the text folder itself rather than
    // a telegram.
    return textFile(part >= 1 && part <= 4 ? QString(parts[part - 1]) : QString(), name);
}

bool TuaKRVMessage::GetLayerFileName(QString& name)
{
    return textFile("sloy", name);
}

bool TuaKRVMessage::GetGroundFileName(QString& name)
{
    return textFile("priz", name);
}

void TuaKRVMessage::warn(const QString& text)
{
    // Each text is logged once per release; OpenRelease clears the list.
    if (releaseWarnings.contains(text))
        return;
    releaseWarnings << text;
    WriteLog(text);
}

QString TuaKRVMessage::TelegramDateWarning(const QString& textFile) const
{
    // Before OpenRelease there is no term to compare with.
    if (!nominalTime.isValid())
        return QString();
    // The term is the YYGG group after the part's identifier (YY + 50 when the wind is in
    // knots). The layer and ground texts carry none: the workstation writes all its texts
    // together, so the TEMP part A text beside them tells their term.
    static const QRegularExpression yygg(
        QStringLiteral("\\bTT(?:AA|BB|CC|DD)\\s+(\\d\\d)(\\d\\d)"));
    auto termOf = [](const QString& path, int& day, int& hour) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QRegularExpressionMatch m = yygg.match(FromCp1251(f.read(65536)));
        if (!m.hasMatch())
            return false;
        // Example: YY 56 and GG 00 (wind in knots) give day 6, hour 0.
        day = m.captured(1).toInt() % 50;
        hour = m.captured(2).toInt();
        return true;
    };
    int day = 0, hour = 0;
    QString witness = textFile;
    // A text without a YYGG group is judged by the TEMP part A text, unless it is that text
    // itself.
    if (!termOf(textFile, day, hour)) {
        witness = ResolvePathNoCase(textFolder + "ttaa" + (textExtension ? ".txt" : ""));
        if (witness == textFile || !termOf(witness, day, hour))
            return QString();
    }
    // Only day and hour are compared, so month and year never raise the warning.
    if (day == nominalTime.date().day() && hour == nominalTime.time().hour())
        return QString();
    return QStringLiteral("Телеграмма %1 составлена за срок %2 %3 ч (по %4), а открыт выпуск "
                          "срока %5: в папке телеграмм АВК лежат последние телеграммы станции")
        .arg(QFileInfo(textFile).fileName())
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(QFileInfo(witness).fileName(), term(nominalTime));
}

// ---------------------------------------------------------------------------- opening

bool TuaKRVMessage::OpenRelease(const QString& fileName, uint8_t& sondeCode)
{
    // 255 is what the caller gets when the header cannot be read.
    sondeCode = 255;
    // A file that is not .stg is not this reader's, so the result is false rather than an error.
    if (QFileInfo(fileName).suffix().compare("stg", Qt::CaseInsensitive) != 0)
        return false;
    releaseWarnings.clear();
    headerFile = fileName;
    const QDateTime nominal = ParseStgName(fileName);
    if (!nominal.isValid())
        throw StationError(fileName + QStringLiteral(" не могу определить срок!!!"));
    nominalTime = launchTime = nominal;
    if (archiveRoot.isEmpty())
        throw StationError(fileName + QStringLiteral(" не могу найти EDT!!!\r\n") +
                           QStringLiteral("Не задана папка архива АВК: [OPTIONS] Src"));
    // The level file is RESULT/yyMM/yyMMddhh.EDT under the archive root, matched without regard to
    // case.
    levelFile = ResolvePathNoCase(archiveRoot + "RESULT/" + nominal.toString("yyMM") + "/" +
                                  nominal.toString("yyMMddhh") + ".EDT");
    if (!QFileInfo(levelFile).isFile())
        throw StationError(fileName + QStringLiteral(" не могу найти EDT!!!\r\n") + levelFile);
    releaseFile = levelFile;
    releaseName = ExtractNameNoExt(levelFile);
    // layerPeriod is in days: 0.5 adds 43,200,000 ms, that is 12 h.
    layerTime = layerFlag ? nominal.addMSecs(RoundHalfEven(layerPeriod * 86400000.0)) : nominal;
    tStgHeader header;
    if (ReadStgHeader(headerFile, header))
        sondeCode = StgSondeCode(header.kind);
    return true;
}

// ---------------------------------------------------------------------------- loading

bool TuaKRVMessage::LoadData()
{
    levelCount = 0;
    tStgHeader header;
    if (!ReadStgHeader(headerFile, header))
        return false;
    // Only the first five characters of the header's cloud group are kept.
    cloudGroup = header.cloudGroup.left(5);
    CheckCloudGroup();

    const QDate date(header.year, header.month, header.day);
    // The header hour may be fractional, and 24 is allowed; it then gives midnight of the next
    // day.
    if (header.day < 0 || header.month < 0 || header.year < 0 || !date.isValid() ||
        !(header.hour >= 0 && header.hour <= 24))
        throw StationError(QStringLiteral("Неверная дата выпуска в заголовке %1: %2.%3.%4 %5 ч")
                               .arg(headerFile)
                               .arg(header.day)
                               .arg(header.month)
                               .arg(header.year)
                               .arg(double(header.hour)));
    // Example: hour 11.5 adds 41,400,000 ms, giving 11:30.
    launchTime = QDateTime(date, QTime(0, 0)).addMSecs(RoundHalfEven(header.hour * 3600000.0));
    if (std::abs(nominalTime.secsTo(launchTime)) > 3 * 3600)
        warn(QStringLiteral("Время выпуска в заголовке (%1) далеко от срока в имени файла %2 (%3)")
                 .arg(term(launchTime), QFileInfo(headerFile).fileName(), term(nominalTime)));

    if (header.stationIndex != stationIndex)
        throw StationError(QStringLiteral("Станция?"));

    TZemrakEdtData list;
    if (!list.LoadFromFile(levelFile))
        return false;
    if (list.Count() == 0)
        throw StationError(QStringLiteral("В файле %1 нет ни одного уровня").arg(levelFile));
    // Standard surfaces go in before the cut, so the 100-hPa index can include an inserted one.
    AddStandardLevels(list);

    int last = list.Count() - 1;
    // The AB message ends at the 100-hPa record when there is one.
    if (abMessage && list.Index100() >= 1)
        last = std::min(last, list.Index100());
    // At most MaxMsgLevels records are converted.
    last = std::min(last, MaxMsgLevels - 1);
    for (int i = 0; i <= last; ++i)
        AddLevel(convert(list.Record(i), i, list.LastWindIndex()));
    return true;
}

tMsgLevel TuaKRVMessage::convert(const tEdtRecord& r, int index, int lastWind) const
{
    const float missing = float(MissingValue);
    auto value = [&](float v) { return EdtPresent(v) ? v : missing; };
    tMsgLevel l{};
    uint32_t f = 0;
    // EDT flags map onto message flags; max-wind and significant-wind records count as significant
    // for both wind flags.
    if (r.flags & EdtFlags::Surface)
        f |= LevelFlags::Surface;
    if (r.flags & EdtFlags::StandardLevel)
        f |= LevelFlags::StandardLevel;
    if (r.flags & EdtFlags::Tropopause)
        f |= LevelFlags::Tropopause;
    if (r.flags & EdtFlags::MaxWind)
        f |= LevelFlags::MaxWind | LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2;
    if (r.flags & EdtFlags::SignificantTempHum)
        f |= LevelFlags::SignificantTempHum | LevelFlags::SignificantHum;
    if (r.flags & EdtFlags::SignificantWind)
        f |= LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2;

    // A negative time counts as missing.
    l.time = r.time >= 0 ? r.time : missing;
    l.pressure = value(r.pressure);
    l.height = value(r.height);
    l.temperature = value(r.temperature);
    // A significant temperature mark needs a temperature to stand on.
    if (IsMissing(l.temperature))
        f &= ~uint32_t(LevelFlags::SignificantTempHum);
    l.humidity = value(r.humidity);
    l.dewPoint = missing;
    // A dew point of −99 or below is left missing, and the humidity mark is then dropped.
    if (!IsMissing(l.temperature) && !IsMissing(l.humidity)) {
        const double dew = DewPoint(l.temperature, l.humidity);
        if (dew > -99)
            l.dewPoint = float(dew);
    }
    if (IsMissing(l.dewPoint))
        f &= ~uint32_t(LevelFlags::SignificantHum);

    l.windDir = l.windSpeed = missing;
    // Wind is kept only up to the list's last-wind index; beyond it both wind-significance flags
    // are cleared.
    if (index <= lastWind && hasWind(r)) {
        l.windDir = r.windDir;
        l.windSpeed = r.windSpeed;
    } else {
        f &= ~uint32_t(LevelFlags::SignificantWind1 | LevelFlags::SignificantWind2);
    }

    // The position needs both displacements; a missing one is no displacement of 0.
    l.dLat = l.dLon = MissingValue;
    // Example: x 3000 and y 4000 give a distance of 5 and a bearing of atan2(3, 4) ≈ 36.9°, the
    // angle from the y axis toward x.
    if (EdtPresent(r.x) && EdtPresent(r.y)) {
        const double distance = std::sqrt(double(r.x) * r.x + double(r.y) * r.y) / 1000.0;
        const double bearing =
            NormalizeAngle360(std::atan2(double(r.x), double(r.y)) * 180.0 / M_PI);
        double lat = 0, lon = 0;
        DestinationPoint(stationLat, stationLon, distance, bearing, lat, lon);
        l.dLat = lat - stationLat;
        l.dLon = lon - stationLon;
        // Across the 180th meridian the difference is the short way round.
        if (l.dLon > 180)
            l.dLon -= 360;
        else if (l.dLon < -180)
            l.dLon += 360;
    }
    l.flags = f;
    return l;
}

// ---------------------------------------------------------------------------- standard levels

void TuaKRVMessage::AddStandardLevels(TZemrakEdtData& list) const
{
    // An empty list has no surface to start from.
    if (list.Count() == 0)
        return;
    StandardInsertion in{list, list.LastWindIndex(), list.Index100()};
    // k at −1 means no standard surface has been passed yet.
    int k = -1;
    const int surface = addSurfaceStandards(in, k);
    addUpperStandards(in, k, surface, abMessage);
    // The moved indices go back to the list, where LoadData's cut and wind limit read them.
    list.SetLastWindIndex(in.lastWind);
    list.SetIndex100(in.index100);
}
