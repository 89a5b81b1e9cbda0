/*
 * File, string and date helpers over Qt: wildcard file sizes, 1-based string positions, number
 * formatting and parsing, CP1251 conversion, line reads, case-insensitive path lookup, settings
 * paths, atomic saves and day-number dates. The line readers pull octets one by one through
 * TTextFile::ReadChar, so the file must already be open for input, and they decode only once the
 * whole line is gathered.
 */
#include "MiscLib.h"

#include "StationError.h"
#include "StreamIO.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextCodec>
#include <algorithm>
#include <cmath>

namespace {

QTextCodec *cp1251()
{
    // A function-local static, so the codec lookup runs once, on the first conversion.
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    return codec;
}

QString fileNamePart(const QString &Path)
{
    // Both separators count; with neither, cut is -1 and the whole path is the name.
    const int cut = std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    return Path.mid(cut + 1);
}

} // namespace

qint64 FileSizeByName(const QString &Path)
{
    const QFileInfo info(Path);
    QDir dir = info.dir();
    // The file-name part acts as a name filter, so * and ? match; the name sort decides which
    // match comes first.
    const QStringList names = dir.entryList(QStringList{info.fileName()},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (names.isEmpty())
        return -1;
    return QFileInfo(dir.filePath(names.first())).size();
}

QString ExtractNameNoExt(const QString &Path)
{
    const QString name = fileNamePart(Path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.b.txt" gives "a.b"; a name whose only dot is its first character, such as ".cfg", gives
    // an empty string.
    return dot < 0 ? name : name.left(dot);
}

int LastPos(const QString &SubStr, const QString &S)
{
    const int at = SubStr.isEmpty() ? -1 : S.lastIndexOf(SubStr);
    // An empty SubStr counts as absent: in "abcabc", "bc" gives 5, while "x" or "" gives 7.
    return at < 0 ? S.size() + 1 : at + 1;
}

int LastCharPos(QChar Ch, const QString &S)
{
    return S.lastIndexOf(Ch) + 1;
}

QString FloatToStrPadded(double Value, int Width, int Decimals)
{
    return QString::asprintf("%*.*f", Width, Decimals, Value);
}

QString FloatToStrTrim(double Value, int Width, int Decimals)
{
    return FloatToStrPadded(Value, Width, Decimals).trimmed();
}

bool StrToFloatOk(const QString &S, double &Value)
{
    bool ok = false;
    const double v = S.trimmed().toDouble(&ok); // QString::toDouble always uses the C locale
    if (!ok || !std::isfinite(v))
        return false;
    Value = v;
    return true;
}

bool StrToSmallIntOk(const QString &S, int16_t &Value)
{
    bool ok = false;
    const int v = S.trimmed().toInt(&ok, 10);
    if (!ok || v < -32768 || v > 32767)
        return false;
    Value = int16_t(v);
    return true;
}

QString IntToFixedWidth(int Value, int Width)
{
    QString text = QString::number(Value);
    // -5 in width 4 gives "00-5"; 12345 in width 3 gives "///".
    if (text.size() > Width)
        return QString(Width, QLatin1Char('/'));
    return text.rightJustified(Width, QLatin1Char('0'));
}

bool SplitString(const QString &S, QChar Delim, QStringList &List)
{
    List.clear();
    if (S.isEmpty())
        return true;
    List = S.split(Delim);
    // Only one trailing empty piece is dropped: "a,b," gives a and b, while ",," gives two empty
    // pieces.
    if (S.endsWith(Delim))
        List.removeLast();
    return true;
}

void SkipLine(TTextFile &F)
{
    char c;
    while (F.ReadChar(c) && c != '\n') {
    }
}

void ReadLineLF(TTextFile &F, QString &S)
{
    QByteArray line;
    char c;
    while (F.ReadChar(c) && c != '\n')
        line.append(c);
    S = FromCp1251(line);
}

QByteArray ToCp1251(const QString &Text)
{
    return cp1251()->fromUnicode(Text);
}

QString FromCp1251(const QByteArray &Bytes)
{
    return cp1251()->toUnicode(Bytes);
}

QString ResolvePathNoCase(const QString &Path)
{
    const QFileInfo info(Path);
    if (info.exists())
        return Path;
    const QDir dir = info.dir();
    // No entry has the exact name, so every entry of the folder is compared ignoring case, and the
    // first one listed wins.
    const QStringList names = dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return Path;
}

QString ProgramSettingsPath(const QString &Extension)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString name = program.completeBaseName() + Extension;
    if (QFileInfo(program.absolutePath()).isWritable())
        return program.absoluteDir().filePath(name);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

void SaveFileAtomic(const QString &Path, const QByteArray &Content)
{
    QSaveFile file(Path);
    // Unbuffered, every write reaches the system at once, so commit() cannot miss an error that a
    // later flush would show (a full disk) and put the cut file in place of the old one. A write
    // cut short is continued: the system gives its reason ("No space left on device") only for a
    // write that stores nothing at all.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 done = 0; written && done < Content.size();) {
        const qint64 n = file.write(Content.constData() + done, Content.size() - done);
        written = n > 0;
        done += n;
    }
    // Without commit, the save file discards its temporary file, so the old file is left
    // untouched.
    if (!written || !file.commit())
        throw InOutError(QStringLiteral("Ошибка записи файла %1: %2").arg(Path, file.errorString()));
}

namespace {
const qint64 kDayZero = QDate(1899, 12, 30).toJulianDay();
} // namespace

double DateTimeToDayNumber(const QDateTime &Value)
{
    // Example: 31.12.1899 18:00 is 1 day after the zero day plus 0.75, giving 1.75.
    const qint64 days = Value.date().toJulianDay() - kDayZero;
    const double fraction = Value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the zero day the fraction counts away from zero (-1.25 is 29.12.1899 06:00).
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DayNumberToDateTime(double Days)
{
    const double whole = std::trunc(Days);
    // The fraction is read as a distance from the whole part in either direction, matching the
    // encoding: -1.25 gives day -1, that is 29.12.1899, plus 6 hours.
    const qint64 ms = qint64(std::llround(std::fabs(Days - whole) * 86400000.0));
    QDate date = QDate::fromJulianDay(kDayZero + qint64(whole));
    return QDateTime(date, QTime(0, 0)).addMSecs(ms);
}
