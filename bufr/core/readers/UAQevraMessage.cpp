/*
 * Implements the reader for releases that are a ".info" launch file with text companions beside
 * it. OpenRelease must come first: it sets releaseFile, which every companion lookup uses. It also
 * derives the launch, nominal and layer times from the file name, and ReadInfoSurface fills the
 * surface values. LoadData then chooses the profile reader or the ТАЭ-3 reader by system number,
 * thins the levels and reads the TEMP specials. The table readers share ReadRows, which hands each
 * bad line to the observer through Ask, and NextLevel, which grows the shared levels list that
 * MergeSurfaceStandard and MarkStandardSurface later mark.
 */
#include "readers/UAQevraMessage.h"

#include "GreatCircle.h"
#include "MiscLib.h"
#include "base/UAuxUtils.h"
#include "readers/QevraText.h"
#include "settings/uMyIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace qevra {

// Throws InOutError when the file cannot be opened. The bytes are decoded from CP1251 and split on
// LF, and a trailing CR is chopped so CR LF files read alike. For "a\nb\n" the split gives "a",
// "b", "" and the empty piece is dropped (cut false); for "a\nb" nothing is dropped and cut is
// true. An empty file gives an empty list.
QStringList ReadLines(const QString& path, bool* lastLineCut)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw InOutError(path + QStringLiteral(": не могу прочитать файл"));
    QStringList lines = FromCp1251(f.readAll()).split(QLatin1Char('\n'));
    // After the last line end the split leaves an empty piece; text there is a cut line.
    const bool cut = !lines.last().isEmpty();
    if (!cut)
        lines.removeLast();
    if (lastLineCut)
        *lastLineCut = cut;
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// On failure value is left unchanged. A magnitude above MaxFieldMagnitude is rejected, and so is
// NaN, because !(NaN <= x) is true.
bool ParseNumber(const QString& field, double& value)
{
    double v = 0;
    if (!StrToFloatOk(field, v) || !(std::fabs(v) <= MaxFieldMagnitude))
        return false;
    value = v;
    return true;
}

// Only leading blanks are allowed: " 12" gives 12, while "12 " fails because the field does not
// end with its trimmed text. A blank field fails.
bool ParseInteger(const QString& field, int& value)
{
    const QString t = field.trimmed();
    if (t.isEmpty() || !field.endsWith(t)) // leading blanks only
        return false;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

} // namespace qevra

using namespace qevra;

namespace {

constexpr uint16_t QevraSystems = 0x10FF; // 0..7 and 12

// Systems whose companions are LAYERS, GROUND, RAW and SP, and whose TEMP text may be KN04.
bool LongKinds(int system)
{
    return (system >= 1 && system <= 6) || system == 12;
}

// Default release folder of a system; the built-in templates are the radar software's
// Windows folders, kept so that the Src setting of a station that copied them still works.
QString DefaultTemplate(int system)
{
    switch (system) {
    case 0:
    case 1:
    case 2:
        return QStringLiteral("c:\\qevra\\{yyyy\\m}");
    case 3:
    case 4:
        return QStringLiteral("c:\\yrmarl\\{yyyy\\mm}");
    case 5:
    case 6:
    case 7:
        return QStringLiteral("c:\\vazizu\\archive");
    // Other systems have no built-in folder, so GetDefaultFolder finds nothing for them unless Src
    // is set.
    default:
        return QString();
    }
}

// A Windows folder text as a path here: '/' for '\', without a drive letter.
QString LocalFolder(QString path)
{
    // For example "c:\qevra\x" becomes "/qevra/x/". An empty text stays empty, with no '/' added,
    // so FolderExists rejects it.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter())
        path = path.mid(2);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

TUAQevraMessage::TUAQevraMessage() : TUAMessage(QevraSystems)
{
    Clear(true);
}

void TUAQevraMessage::Clear(bool full)
{
    TUAMessage::Clear(full);
    // ReadInfoSurface fills only values that are still missing, so this reset is what lets each
    // new release take its own surface values.
    surfacePressure = surfaceWindDir = surfaceWindSpeed = infoStationHeight = MissingValue;
}

// These systems name releases "yyyyMMdd-hhmm"; the rest use the dotted "d.M.yyyy-h.m". DayPrefix,
// MakeInfoFileName and the check in OpenRelease all follow this choice.
bool TUAQevraMessage::CompactNaming() const
{
    return systemNumber == 5 || systemNumber == 6 || systemNumber == 7 || systemNumber == 12;
}

QString TUAQevraMessage::DayPrefix(const QDate& day) const
{
    return CompactNaming() ? day.toString(QStringLiteral("yyyyMMdd-"))
                           : day.toString(QStringLiteral("d.M.yyyy-"));
}

// The filter pairs a label with its patterns: the recent choice matches the .info files of the
// previous day and of the day itself.
QString TUAQevraMessage::GetOpenFilter(const QDateTime& day)
{
    return QStringLiteral("Последние выпуски|") + DayPrefix(day.date().addDays(-1)) +
           QStringLiteral("*.info;") + DayPrefix(day.date()) +
           QStringLiteral("*.info|Все выпуски|*.info");
}

QString TUAQevraMessage::MakeInfoFileName(const QDateTime& time)
{
    // The dotted form is not zero-padded: 7 hours 5 minutes gives "7.5".
    return time.toString(CompactNaming() ? QStringLiteral("yyyyMMdd-hhmm")
                                         : QStringLiteral("d.M.yyyy-h.m")) +
           QStringLiteral(".info");
}

// Only the last extension is replaced, and a name without a dot gets ext appended.
QString TUAQevraMessage::CompanionFile(const QString& ext) const
{
    const QFileInfo info(releaseFile);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return ResolvePathNoCase(info.dir().filePath(base + ext));
}

// When neither file exists this returns ext1's path, so the caller's existence check fails with
// that name. When both have equal modification times, ext1 wins.
QString TUAQevraMessage::NewerCompanion(const QString& ext1, const QString& ext2) const
{
    const QFileInfo first(CompanionFile(ext1));
    const QFileInfo second(CompanionFile(ext2));
    if (first.exists() && second.exists())
        return second.lastModified() > first.lastModified() ? second.filePath() : first.filePath();
    return second.exists() ? second.filePath() : first.filePath();
}

bool TUAQevraMessage::GetTempFileName(int, QString& name)
{
    // The part number is not used: the long kinds take the newer of .KN4 and .KN04, the others
    // only .KN4.
    name = LongKinds(systemNumber) ? NewerCompanion(QStringLiteral(".KN4"), QStringLiteral(".KN04"))
                                   : CompanionFile(QStringLiteral(".KN4"));
    return QFileInfo::exists(name);
}

bool TUAQevraMessage::GetLayerFileName(QString& name)
{
    name = CompanionFile(LongKinds(systemNumber) ? QStringLiteral(".LAYERS")
                                                 : QStringLiteral(".LAYER"));
    return QFileInfo::exists(name);
}

bool TUAQevraMessage::GetGroundFileName(QString& name)
{
    name = CompanionFile(LongKinds(systemNumber) ? QStringLiteral(".GROUND")
                                                 : QStringLiteral(".GLAYER"));
    return QFileInfo::exists(name);
}

// folder may be set while found stays false, which happens when the folder holds no .info of the
// day or of the day before.
void TUAQevraMessage::GetDefaultFolder(const TMyIniFile& settings, bool& found, QString& folder,
                                       const QDateTime& day)
{
    folder.clear();
    found = false;
    const QString templ = settings.ReadString(QStringLiteral("OPTIONS"), QStringLiteral("Src"),
                                              DefaultTemplate(systemNumber));
    if (templ.trimmed().isEmpty())
        return;
    QString candidate = LocalFolder(ExpandDateTemplate(templ, day));
    if (FolderExists(candidate)) {
        folder = candidate;
    } else {
        // The fallback expands the template five days back, then climbs at most three levels. For
        // example, "/a/b/c/" is chopped to "/a/b/c" and cut after its last '/', giving "/a/b/",
        // then "/a/".
        candidate = LocalFolder(ExpandDateTemplate(templ + QLatin1Char('\\'), day.addDays(-5)));
        for (int up = 0; up < 3 && folder.isEmpty(); ++up) {
            if (FolderExists(candidate))
                folder = candidate;
            QString parent = candidate;
            parent.chop(1);
            candidate = parent.left(parent.lastIndexOf(QLatin1Char('/')) + 1);
        }
    }
    if (folder.isEmpty())
        return;
    QString path;
    found =
        FindFileByMask(folder + DayPrefix(day.date()) + QStringLiteral("*.info"), path) ||
        FindFileByMask(folder + DayPrefix(day.date().addDays(-1)) + QStringLiteral("*.info"), path);
}

// compact is set only once a dash is found. In the compact form the fields sit at fixed positions,
// so "-0730" after the date gives hour 7, minute 30.
QDateTime TUAQevraMessage::ParseReleaseName(const QString& fileName, bool& compact) const
{
    const QString name = ExtractNameNoExt(fileName);
    const int dash = name.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return QDateTime();
    const QString datePart = name.left(dash);
    // Surrounding blanks are rejected here, beyond what ParseInteger rejects, and an empty piece
    // throws. A dotted name with no '.' in its time part therefore throws on the minute.
    const auto number = [&](const QString& text) {
        int v = 0;
        if (!ParseInteger(text, v) || text.trimmed() != text)
            throw StationError(QStringLiteral("'%1' - неверное целое число").arg(text));
        return v;
    };
    int year, month, day, hour, minute;
    if (!datePart.contains(QLatin1Char('.'))) {
        compact = true;
        year = number(datePart.mid(0, 4));
        month = number(datePart.mid(4, 2));
        day = number(datePart.mid(6, 2));
        hour = number(name.mid(9, 2));
        minute = number(name.mid(11, 2));
    } else {
        compact = false;
        const int first = datePart.indexOf(QLatin1Char('.'));
        const int last = datePart.lastIndexOf(QLatin1Char('.'));
        day = number(datePart.left(first));
        month = number(datePart.mid(first + 1, last - first - 1));
        year = number(datePart.mid(last + 1));
        const QString timePart = name.mid(dash + 1);
        const int dot = timePart.indexOf(QLatin1Char('.'));
        hour = number(dot < 0 ? timePart : timePart.left(dot));
        minute = number(dot < 0 ? QString() : timePart.mid(dot + 1));
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    // A date or time that does not exist gives an invalid result, which OpenRelease turns into a
    // StationError.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

bool TUAQevraMessage::OpenRelease(const QString& fileName, uint8_t& sondeCode)
{
    // A sonde code of 255 means unknown; ReadInfoSurface replaces it only with a code below 255.
    sondeCode = 255;
    if (QFileInfo(fileName).suffix().compare(QLatin1String("info"), Qt::CaseInsensitive) != 0)
        return false;
    releaseFile = fileName;
    releaseName = ExtractNameNoExt(fileName);
    bool compact = false;
    launchTime = ParseReleaseName(fileName, compact);
    // Only a compact name under a dotted-naming system is refused; a dotted name is accepted for
    // any system.
    if (!launchTime.isValid() || (compact && !CompactNaming()))
        throw StationError(fileName + QStringLiteral(" не могу определить срок!!!"));
    // The nominal time is the launch time to the nearest hour; half past goes up.
    const QDateTime hour(launchTime.date(), QTime(launchTime.time().hour(), 0));
    // For example 07:29 gives 07:00 and 07:30 gives 08:00. At 23:45, addSecs carries the result to
    // 00:00 of the next day.
    nominalTime = launchTime.time().minute() >= 30 ? hour.addSecs(3600) : hour;
    // layerPeriod is counted in days: 0.5 adds 43200000 ms, which is 12 hours.
    layerTime = layerFlag ? nominalTime.addMSecs(qint64(std::llround(layerPeriod * 86400000.0)))
                          : nominalTime;
    if (systemNumber != 0)
        ReadInfoSurface(fileName, sondeCode);
    return true;
}

// An unreadable file returns silently and leaves every value as it was.
void TUAQevraMessage::ReadInfoSurface(const QString& infoFile, uint8_t& sondeCode)
{
    QStringList lines;
    try {
        lines = ReadLines(infoFile);
    } catch (const InOutError&) {
        return;
    }
    // A line with the key counts as handled even when its number is malformed; v is set only when
    // the number parses, so a later line with the same key can still fill it.
    const auto value = [](const QString& line, const QString& key, double& v) {
        if (!line.startsWith(key))
            return false;
        double parsed = 0;
        if (ParseNumber(line.mid(key.size()).trimmed(), parsed))
            v = parsed;
        return true;
    };
    for (const QString& line : lines) {
        if (sondeCode == 255 && line.startsWith(QLatin1String("RadioZondType:"))) {
            // A code that does not fit a byte stays unknown rather than wrapping to another sonde.
            int code = 0;
            // line.mid(14) skips the "RadioZondType:" key, which is 14 characters long.
            if (ParseInteger(line.mid(14).trimmed(), code) && code >= 0 && code < 255)
                sondeCode = uint8_t(code);
            continue;
        }
        if (IsMissing(surfacePressure) &&
            value(line, QStringLiteral("OnGroundPressure:"), surfacePressure))
            continue;
        if (IsMissing(surfaceWindDir) &&
            value(line, QStringLiteral("OnGroundWindDirection:"), surfaceWindDir))
            continue;
        if (IsMissing(surfaceWindSpeed) &&
            value(line, QStringLiteral("OnGroundWindVelocity:"), surfaceWindSpeed))
            continue;
        if (IsMissing(infoStationHeight))
            value(line, QStringLiteral("StationHeightAboveSeaLevel:"), infoStationHeight);
    }
}

bool TUAQevraMessage::LoadData()
{
    // The shear count is reset here so that records from an earlier load do not remain.
    shearCount = 0;
    bool result = false;
    switch (systemNumber) {
    case 1:
    case 3:
    case 5:
    case 12:
        result = ReadProfFile();
        break;
    case 0:
    case 2:
    case 4:
    case 6:
    case 7:
        result = ReadTae3Release();
        break;
    // For any other system the result stays false, yet FitLevels and ReadTempSpecials still run.
    default:
        break;
    }
    // A long flight's profile may hold more levels than the message: it is thinned before the
    // TEMP text's groups are tied to its levels.
    FitLevels();
    // The return value of ReadTempSpecials is not used, so only the level reader decides the
    // result.
    ReadTempSpecials();
    return result;
}

bool TUAQevraMessage::Unattended() const
{
    // With no prompts set this is false. Ask then answers with the default, so a cut table is not
    // refused and bad lines are dropped.
    return questions && questions->Unattended();
}

QStringList TUAQevraMessage::ReadTable(const QString& file) const
{
    bool cut = false;
    const QStringList lines = ReadLines(file, &cut);
    // The cut line stays in the list, so lines.size() is its 1-based line number.
    if (cut && Unattended())
        throw StationError(
            QStringLiteral("%1, строка %2: файл обрезан - последняя строка без конца строки")
                .arg(file)
                .arg(lines.size()));
    return lines;
}

int TUAQevraMessage::Ask(const QString& text, const QStringList& buttons, int defaultButton,
                         int cancelButton)
{
    if (!questions)
        return defaultButton;
    return questions->Ask(QStringLiteral("Запрос ") + releaseFile, text, buttons, defaultButton,
                          cancelButton);
}

int TUAQevraMessage::AskReadError(const QString& head, const QString& body, const QString& file,
                                  int lineNumber)
{
    // Going on would send a message with levels left out: without an observer the load fails.
    if (Unattended())
        throw StationError(
            QStringLiteral("%1 %2, строка %3:\r%4").arg(head, file).arg(lineNumber).arg(body));
    // The default button is 1 (continue) and the cancel button is 3.
    return Ask(
        head + QLatin1Char('\r') + body + QStringLiteral("\rПродолжить ввод?"),
        {QStringLiteral("Продолжить"), QStringLiteral("Прервать"), QStringLiteral("Отменить")}, 1,
        3);
}

bool TUAQevraMessage::ReadRows(const QStringList& lines, int first, const QString& file,
                               const QString& head, bool simplify, const TRowReader& read)
{
    // End and answer 2 both stop reading and return true. Any answer other than 1 or 2, including
    // 3, cancels with false. n + 1 is the 1-based line number shown.
    for (int n = first; n < lines.size(); ++n) {
        const TRowRead row = read(n, lines[n]);
        if (row == TRowRead::End)
            break;
        if (row == TRowRead::Next)
            continue;
        const int answer =
            AskReadError(head, simplify ? lines[n].simplified() : lines[n], file, n + 1);
        if (answer == 1)
            continue;
        if (answer == 2)
            break;
        return false;
    }
    return true;
}

bool TUAQevraMessage::ReadLevelRows(const QStringList& lines, int first, const QString& file,
                                    const QString& head, bool simplify, const TRowReader& read)
{
    if (!ReadRows(lines, first, file, head, simplify, read))
        return false;
    MergeSurfaceStandard();
    return true;
}

void TUAQevraMessage::CheckWind(double& dir, double& speed, bool roundDirection)
{
    // The order of checks matters. A speed that rounds to 0 gives calm direction 0 before the
    // north rule is tried. With rounding, 0.4° at 5 m/s becomes 360; without rounding it stays
    // 0.4.
    if (IsMissing(dir) || IsMissing(speed) || dir < 0 || speed < 0)
        dir = speed = MissingValue;
    else if (RoundInt(speed) == 0)
        dir = 0;
    else if (roundDirection ? RoundInt(dir) == 0 : dir == 0)
        dir = 360;
}

void TUAQevraMessage::FillLevel(tMsgLevel& level, double h, double p, double t, double u,
                                double dir, double speed, double td)
{
    level.time = float(MissingValue);
    level.dLat = level.dLon = MissingValue;
    level.height = float(h);
    level.pressure = float(p);
    level.temperature = float(t);
    level.humidity = float(u);
    level.windDir = float(dir);
    level.windSpeed = float(speed);
    // This field holds the difference t − td, not td: t = 10 and td = 7 give 3.
    level.dewPoint = IsMissing(t) || IsMissing(td) ? float(MissingValue) : float(t - td);
}

bool TUAQevraMessage::GoOnWithoutPoints(const QString& kind)
{
    // The default is button 2, so without prompts the answer is to cancel.
    return Ask(QStringLiteral("Нет файла особых точек %1!\rОсобые точки ветра могут быть учтены не "
                              "полностью")
                   .arg(kind),
               {QStringLiteral("Продолжить"), QStringLiteral("Отменить формирование BUFR")}, 2,
               0) == 1;
}

void TUAQevraMessage::TakeSurfaceWind(double p, double& dir, double& speed) const
{
    // The tolerance is 0.11 hPa, so 1000.1 matches a surface pressure of 1000.0. The speed is
    // taken along with the direction even when the level had a speed of its own.
    if (IsMissing(dir) && !IsMissing(surfacePressure) && std::fabs(p - surfacePressure) < 0.11) {
        dir = surfaceWindDir;
        speed = surfaceWindSpeed;
    }
}

void TUAQevraMessage::PlaceLevel(tMsgLevel& level, double range, double elevation,
                                 double azimuth) const
{
    constexpr double degToRad = M_PI / 180;
    double lat = 0, lon = 0;
    // The horizontal distance is slant range times the cosine of elevation, passed as range/1000:
    // 10000 m at 60° gives 5.
    DestinationPoint(stationLat, stationLon, range / 1000 * std::cos(elevation * degToRad), azimuth,
                     lat, lon);
    level.dLat = lat - stationLat;
    level.dLon = lon - stationLon;
}

bool TUAQevraMessage::ReadGroundCompanion(const QString& kind)
{
    const QString ground = CompanionFile(QLatin1Char('.') + kind);
    // The default is 1 (continue), so without prompts the load goes on without the ground layer. A
    // file that exists but fails to read throws instead.
    if (!QFileInfo::exists(ground))
        return Ask(QStringLiteral("Нет файла ПРИЗЕМНЫЙ СЛОЙ ") + kind +
                       QStringLiteral("!\rПродолжить формирование BUFR без данных ПРИЗЕМНЫЙ СЛОЙ?"),
                   {QStringLiteral("Продолжить"), QStringLiteral("Отменить")}, 1, 0) == 1;
    if (!ReadGroundLayer(ground))
        throw StationError(QStringLiteral("Ошибка чтения ") + kind + QLatin1Char('!'));
    return true;
}

// The slot is returned without advancing levelCount; the caller counts the level once it keeps it.
tMsgLevel& TUAQevraMessage::NextLevel()
{
    if (levelCount == MaxReadLevels)
        throw StationError(
            QStringLiteral("Слишком много уровней: больше %1 строк в таблице выпуска")
                .arg(MaxReadLevels));
    if (levelCount >= int(levels.size()))
        levels.resize(levels.size() + MaxMsgLevels);
    return levels[levelCount];
}

void TUAQevraMessage::MarkStandardSurface(tMsgLevel& level, int& k)
{
    if (IsMissing(level.pressure))
        return;
    // Pressures are compared in hundredths of a hPa: the level is rounded and the standard value
    // is truncated by the long cast.
    const long p = RoundInt(double(level.pressure) * 100);
    // Standard values above p are skipped. k only moves forward, so levels must come in falling
    // pressure, and a matched standard is passed so it is never marked twice.
    while (k<StandardPressureCount&& long(StandardPressures[k] * 100)> p)
        ++k;
    if (k < StandardPressureCount && long(StandardPressures[k] * 100) == p) {
        level.flags |= LevelFlags::StandardLevel;
        ++k;
    }
}

void TUAQevraMessage::MergeSurfaceStandard()
{
    int surface = 0;
    // The first level flagged Surface is used. With no such level, or a missing pressure, nothing
    // changes.
    while (surface < levelCount && !(levels[surface].flags & LevelFlags::Surface))
        ++surface;
    if (surface == levelCount || IsMissing(levels[surface].pressure))
        return;
    const long p = RoundInt(double(levels[surface].pressure) * 100);
    if (std::none_of(std::begin(StandardPressures), std::end(StandardPressures),
                     [p](double s) { return long(s * 100) == p; }))
        return;
    levels[surface].flags |= LevelFlags::StandardLevel;
    // The levels are compacted in place and keep their order. A surface at pressure P plus an
    // extrapolated standard level at P with no temperature leaves one level fewer.
    int kept = 0;
    for (int i = 0; i < levelCount; ++i) {
        const tMsgLevel& l = levels[i];
        const bool extrapolated = i != surface && (l.flags & LevelFlags::StandardLevel) &&
                                  IsMissing(l.temperature) && !IsMissing(l.pressure) &&
                                  RoundInt(double(l.pressure) * 100) == p;
        if (!extrapolated)
            levels[kept++] = l;
    }
    levelCount = uint16_t(kept);
}
