#include "base/UAuxUtils.h"

#include "MATHAUX.h"
#include "MiscLib.h"
#include "StationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

struct LogState {
    bool on = false;
    QString fileName;
};
LogState& logState()
{
    static LogState state;
    return state;
}

struct StartValues {
    QString release;
    bool batchFirst = false;
    bool batchSecond = false;
    int termination = 0;
};
StartValues& startValues()
{
    static StartValues values;
    return values;
}

// The day number in the runtime's scientific form: " 4.53921234567890E+0004" (23 characters).
QString dayNumberStamp(double days)
{
    if (days == 0)
        return QStringLiteral(" 0.00000000000000E+0000");
    const int exponent = int(std::floor(std::log10(std::fabs(days))));
    double mantissa = days / std::pow(10.0, exponent);
    return QString::asprintf("%c%.14fE%c%04d", days < 0 ? '-' : ' ', std::fabs(mantissa),
                             exponent < 0 ? '-' : '+', std::abs(exponent));
}

bool appendLine(const QString& fileName, const QString& line)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = ToCp1251(line) + "\r\n";
    return file.write(bytes) == bytes.size();
}

} // namespace

bool OpenLog(const QString& FileName)
{
    if (!appendLine(FileName, dayNumberStamp(DateTimeToDayNumber(QDateTime::currentDateTime()))))
        return false;
    logState().on = true;
    logState().fileName = FileName;
    return true;
}

void WriteLog(const QString& Line)
{
    if (logState().on)
        appendLine(logState().fileName, Line);
}

bool LogEnabled()
{
    return logState().on;
}

bool CopyFileTo(const QString& Source, const QString& Target)
{
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly))
        throw InOutError(
            QStringLiteral("Ошибка открытия файла %1: %2").arg(Source, in.errorString()));
    SaveFileAtomic(Target, in.readAll());
    return true;
}

int CompareDateTimeSec(const QDateTime& A, const QDateTime& B)
{
    const int64_t a = RoundHalfEven(DateTimeToDayNumber(A) * 86400.0);
    const int64_t b = RoundHalfEven(DateTimeToDayNumber(B) * 86400.0);
    return a < b ? -1 : a > b ? 1 : 0;
}

bool FindFileByMask(const QString& Mask, QString& Path)
{
    const int cut =
        std::max(Mask.lastIndexOf(QLatin1Char('/')), Mask.lastIndexOf(QLatin1Char('\\')));
    const QString folder = Mask.left(cut + 1);
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names = dir.entryList(
        QStringList{Mask.mid(cut + 1)},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (names.isEmpty())
        return false;
    Path = folder + names.first();
    return true;
}

void SetStartRelease(const QString& Path)
{
    startValues().release = Path;
}
QString GetStartRelease()
{
    return startValues().release;
}
void SetBatchFirst(bool On)
{
    startValues().batchFirst = On;
}
bool BatchFirst()
{
    return startValues().batchFirst;
}
void SetBatchSecond(bool On)
{
    startValues().batchSecond = On;
}
bool BatchSecond()
{
    return startValues().batchSecond;
}
void SetStartTermination(int Reason)
{
    startValues().termination = Reason;
}
int StartTermination()
{
    return startValues().termination;
}

QString StripBlanks(const QString& Text)
{
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    QString out;
    for (QChar c : Text)
        if (c.unicode() > 32 && !unsafe.contains(c))
            out += c;
    return out;
}

double NormalizeAngle360(double Angle)
{
    return Angle >= 0 ? Angle : Angle + 360.0;
}

QString TranslitCyrillic(const QString& Text)
{
    static const QString lower = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщьыъэюя");
    static const QString upper = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЫЪЭЮЯ");
    static const char* const lowerLatin[] = {
        "a", "b", "v", "g", "d", "e", "yo", "zh", "z",  "i",  "j", "k", "l", "m", "n",  "o", "p",
        "r", "s", "t", "u", "f", "x", "c",  "ch", "sh", "sc", "'", "y", "'", "e", "yu", "ya"};
    static const char* const upperLatin[] = {
        "A", "B", "V", "G", "D", "E", "Yo", "Zh", "Z",  "I",  "J", "K", "L", "M", "N",  "O", "P",
        "R", "S", "T", "U", "F", "X", "C",  "Ch", "Sh", "Sc", "'", "Y", "'", "E", "Yu", "Ya"};
    QString out;
    for (QChar c : Text) {
        if (const int i = lower.indexOf(c); i >= 0)
            out += QLatin1String(lowerLatin[i]);
        else if (const int j = upper.indexOf(c); j >= 0)
            out += QLatin1String(upperLatin[j]);
        else
            out += c;
    }
    return out;
}

QString ObserverId(const QString& Initials)
{
    QString out;
    for (QChar c : Initials.left(3)) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
        out += TranslitCyrillic(QString(c));
        if (out.size() == 4)
            break;
    }
    return out;
}

QString DecodeHexEscapes(const QString& Text)
{
    if (Text.size() < 4)
        return Text;
    auto hex = [](QChar c) {
        const ushort u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    };
    QString out;
    int i = 0;
    while (i < Text.size()) {
        if (Text[i] == QLatin1Char('#') && i + 3 < Text.size() && Text[i + 1] == QLatin1Char('$') &&
            hex(Text[i + 2]) && hex(Text[i + 3])) {
            const char code = char(Text.mid(i + 2, 2).toInt(nullptr, 16));
            out += FromCp1251(QByteArray(1, code));
            i += 4;
        } else {
            out += Text[i++];
        }
    }
    return out;
}

namespace {

const char* const kLongMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kShortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kLongDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

// Entry Number (from 1) of a month or weekday name table; empty for the 0 an invalid date gives.
QString nameOf(const char* const* names, int number)
{
    return number >= 1 ? QString(QLatin1String(names[number - 1])) : QString();
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// Time formatted by the date-time format rules of the station's templates.
QString formatDateTime(const QString& format, const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    QString out;
    QChar lastLetter;
    int i = 0;
    while (i < format.size()) {
        const QChar c = format[i].toUpper();
        int count = 1;
        while (i + count < format.size() && format[i + count].toUpper() == c)
            ++count;
        QChar token = c;
        if (c.isLetter()) {
            if (c == QLatin1Char('M') && lastLetter == QLatin1Char('H'))
                token = QLatin1Char('N');
            lastLetter = token;
        }
        switch (token.unicode()) {
        case 'Y':
            out += count >= 3 ? QString::number(d.year()).rightJustified(4, QLatin1Char('0'))
                              : twoDigits(d.year() % 100);
            break;
        case 'M':
            out += count == 1   ? QString::number(d.month())
                   : count == 2 ? twoDigits(d.month())
                   : count == 3 ? nameOf(kShortMonths, d.month())
                                : nameOf(kLongMonths, d.month());
            break;
        case 'D':
            out += count == 1   ? QString::number(d.day())
                   : count == 2 ? twoDigits(d.day())
                   : count == 3 ? nameOf(kShortDays, d.dayOfWeek())
                                : nameOf(kLongDays, d.dayOfWeek());
            break;
        case 'H':
            out += count == 1 ? QString::number(t.hour()) : twoDigits(t.hour());
            break;
        case 'N':
            out += count == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            break;
        case 'S':
            out += count == 1 ? QString::number(t.second()) : twoDigits(t.second());
            break;
        default:
            out += format.mid(i, count);
            break;
        }
        i += count;
    }
    return out;
}

} // namespace

QString ExpandDateTemplate(const QString& Template, const QDateTime& Time)
{
    QString text = Template;
    // Every pass removes one "}" (the formatted part holds none), so the loop always ends.
    while (text.contains(QLatin1Char('{'))) {
        const int open = text.indexOf(QLatin1Char('{'));
        const int close = text.indexOf(QLatin1Char('}'));
        if (close < 0 || close <= open + 1)
            break;
        text.replace(open, close - open + 1,
                     formatDateTime(text.mid(open + 1, close - open - 1), Time));
    }
    return text;
}

QString ExpandBBBTemplate(const QString& Template, const QString& Head, const QString& BBB,
                          const QString& Tail)
{
    static const char* const markers[] = {"<BBB>", "<BBX>", "<BBR>", "<BRX>"};
    for (int m = 0; m < 4; ++m) {
        const int at = Template.indexOf(QLatin1String(markers[m]));
        if (at < 0)
            continue;
        QString text = Template;
        text.remove(at, 5);
        if (BBB.isEmpty())
            return text;
        const bool retard = BBB.startsWith(QLatin1Char('R'));
        QString v;
        switch (m) {
        case 0:
            v = BBB;
            break;
        case 1:
            v = retard ? QStringLiteral("RTD") : QStringLiteral("COR");
            break;
        case 2:
            v = retard ? QStringLiteral("РРА") : QStringLiteral("ЦЦА");
            // The third letter follows BBB's: A gives А, B gives Б, ... (CP1251 code + 127).
            if (BBB.size() >= 3 && BBB[2].unicode() >= 0x41 && BBB[2].unicode() <= 0x80)
                v[2] = FromCp1251(QByteArray(1, char(BBB[2].unicode() + 127)))[0];
            break;
        default:
            v = retard ? QStringLiteral("РТД") : QStringLiteral("ЦОР");
            break;
        }
        return text.insert(at, Head + v + Tail);
    }
    return Template;
}
