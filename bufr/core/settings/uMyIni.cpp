/*
 * Keeps an INI file as a list of text lines, decoded from CP1251 with CR LF turned into LF, and
 * answers each lookup by scanning those lines. Every search begins in findSection or ReadSections,
 * which call refresh so the lines are reloaded whenever the file's size or modification time
 * differs from the recorded pair; findKey and valueOf then use those same lines, so findSection
 * must run first. Writes edit the line list in place, and save writes all of it back with CR LF
 * endings and records the new size and time, so the next refresh does not reload the file just
 * written.
 */
#include "settings/uMyIni.h"

#include "MiscLib.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Takes the text between '[' and the first ']', trimmed; anything after ']' is ignored, so "
// [FM35] ;x" gives "FM35". Without either bracket the result is empty.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const int close = t.indexOf(QLatin1Char(']'));
    return close < 0 ? QString() : t.mid(1, close - 1).trimmed();
}

// A trimmed line is a header when it starts with '[' and has a ']' anywhere; every scan stops at
// such a line, so it ends the previous section.
bool isSectionLine(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'));
}

// The key of a "key=value" line; empty for comments and other lines.
QString keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')) || isSectionLine(line))
        return QString();
    const int eq = t.indexOf(QLatin1Char('='));
    // A line that starts with '=' (eq is 0) has no key, as does a line without '='.
    return eq <= 0 ? QString() : t.left(eq).trimmed();
}

// Everything after the first '=' is the value; quotes are removed only when the first and last
// characters are the same quote, so "\"abc'" is kept whole and a lone quote stays.
QString valueOf(const QString& line)
{
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// Expects "d.m.y"; a year of one or two digits gets 2000 added, so "12.05.24" gives 12 May 2024,
// while "12.05.024" stays year 24. Dates such as 31.02 fail through isValid.
bool parseDate(const QString& text, QDate& date)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    bool okD, okM, okY;
    const int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM);
    int y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY)
        return false;
    if (parts[2].size() <= 2)
        y += 2000;
    date = QDate(y, m, d);
    return date.isValid();
}

// Accepts "h:m" or "h:m:s", seconds defaulting to 0; "6:00" gives 06:00:00, and "25:00" fails
// through isValid.
bool parseTime(const QString& text, QTime& time)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok;
        v[i] = parts[i].toInt(&ok);
        if (!ok)
            return false;
    }
    time = QTime(v[0], v[1], v[2]);
    return time.isValid();
}

} // namespace

// The members start at size -1 and a null time, the same pair refresh derives for a missing file,
// so a file that does not exist is never opened and the lines stay empty.
TMyIniFile::TMyIniFile(const QString& FileName) : m_fileName(FileName)
{
    refresh();
}

void TMyIniFile::refresh() const
{
    const QFileInfo info(m_fileName);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
    if (size == m_size && stamp == m_stamp)
        return;
    // The lines are dropped before the open, so a file that exists but cannot be opened reads as
    // empty; its size and time are still recorded, so it is retried only after it changes.
    m_lines.clear();
    m_size = size;
    m_stamp = stamp;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = FromCp1251(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = text.split(QLatin1Char('\n'));
    // A final line ending leaves an empty last element; without its removal save would add one
    // more blank line at the end each time the file is rewritten.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

// The first header with a matching name wins; a later section of the same name is never searched.
int TMyIniFile::findSection(const QString& Section) const
{
    refresh();
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i]) &&
            sectionName(m_lines[i]).compare(Section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TMyIniFile::findKey(int SectionLine, const QString& Ident) const
{
    // The scan stops at the next header, and the first matching key wins. An empty Ident is
    // refused because comment and blank lines also have an empty key and would otherwise match.
    for (int i = SectionLine + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i)
        if (keyOf(m_lines[i]).compare(Ident, Qt::CaseInsensitive) == 0 && !Ident.isEmpty())
            return i;
    return -1;
}

bool TMyIniFile::rawValue(const QString& Section, const QString& Ident, QString& Value) const
{
    const int s = findSection(Section);
    const int k = s < 0 ? -1 : findKey(s, Ident);
    if (k < 0)
        return false;
    Value = valueOf(m_lines[k]);
    return true;
}

bool TMyIniFile::SectionExists(const QString& Section) const
{
    return findSection(Section) >= 0;
}

bool TMyIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    QString v;
    return rawValue(Section, Ident, v);
}

QStringList TMyIniFile::ReadSections() const
{
    refresh();
    QStringList out;
    for (const QString& line : m_lines)
        if (isSectionLine(line))
            out << sectionName(line);
    return out;
}

QStringList TMyIniFile::ReadSection(const QString& Section) const
{
    QStringList out;
    const int s = findSection(Section);
    // The s >= 0 test gives an empty list for a missing section; comments and blank lines are
    // skipped, and duplicate keys are listed each time.
    for (int i = s + 1; s >= 0 && i < m_lines.size() && !isSectionLine(m_lines[i]); ++i)
        if (!keyOf(m_lines[i]).isEmpty())
            out << keyOf(m_lines[i]);
    return out;
}

QString TMyIniFile::ReadString(const QString& Section, const QString& Ident,
                               const QString& Default) const
{
    QString v;
    return rawValue(Section, Ident, v) ? v : Default;
}

// A sign is taken first, then a "0x" or "$" hex form or plain decimal. "$FFFFFFFF" gives -1
// through the 32-bit cast, "-0x10" gives -16, and "-+5" fails because no digit follows the sign.
// The range test comes after negation, so "-$80000000" fails.
bool TMyIniFile::ParseInteger(const QString& Text, int& Value)
{
    QString t = Text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    bool ok = false;
    qint64 v;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || t.startsWith(QLatin1Char('$'))) {
        // A sign after the hex prefix is refused, so "0x-1" fails.
        const QString digits = t.mid(t.front() == QLatin1Char('$') ? 1 : 2);
        const quint64 u = digits.isEmpty() || digits.front() == QLatin1Char('+') ||
                                  digits.front() == QLatin1Char('-')
                              ? 0
                              : digits.toULongLong(&ok, 16);
        if (!ok || u > 0xFFFFFFFFull)
            return false;
        v = qint64(int32_t(uint32_t(u))); // eight hex digits may give a negative number
    } else {
        if (t.isEmpty() || !t.front().isDigit())
            return false;
        v = t.toLongLong(&ok, 10);
        if (!ok)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    Value = int(v);
    return true;
}

int TMyIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    QString text;
    int v;
    // A missing key and unparsable text both give Default.
    return rawValue(Section, Ident, text) && ParseInteger(text, v) ? v : Default;
}

bool TMyIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    // Any nonzero integer is true, so "2" reads true; text such as "yes" does not parse and gives
    // Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

double TMyIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const
{
    QString text;
    double v = Default;
    if (rawValue(Section, Ident, text))
        StrToFloatOk(text, v);
    return v;
}

bool TMyIniFile::ParseDateTime(const QString& Text, QDateTime& Value)
{
    // One or two space-separated parts; a date alone reads as midnight, so "12.05.2024 06:00"
    // gives 06:00:00 that day.
    const QStringList parts = Text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    QDate date;
    QTime time(0, 0);
    if (!parseDate(parts[0], date) || (parts.size() == 2 && !parseTime(parts[1], time)))
        return false;
    Value = QDateTime(date, time);
    return true;
}

QString TMyIniFile::FormatDateTime(const QDateTime& Value)
{
    // Midnight is written as the date alone, which ParseDateTime reads back as midnight, so the
    // value survives a round trip apart from milliseconds.
    if (Value.time() == QTime(0, 0))
        return Value.toString(QStringLiteral("dd.MM.yyyy"));
    return Value.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QDate TMyIniFile::ReadDate(const QString& Section, const QString& Ident, const QDate& Default) const
{
    QString text;
    QDate v;
    return rawValue(Section, Ident, text) && parseDate(text.trimmed(), v) ? v : Default;
}

QDateTime TMyIniFile::ReadDateTime(const QString& Section, const QString& Ident,
                                   const QDateTime& Default) const
{
    QString text;
    QDateTime v;
    return rawValue(Section, Ident, text) && ParseDateTime(text, v) ? v : Default;
}

QTime TMyIniFile::ReadTime(const QString& Section, const QString& Ident, const QTime& Default) const
{
    QString text;
    QTime v;
    return rawValue(Section, Ident, text) && parseTime(text.trimmed(), v) ? v : Default;
}

void TMyIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    const QString line = Ident + QLatin1Char('=') + Value;
    // findSection refreshes first, so the edit applies to the lines currently on disk before save
    // rewrites them. A missing section is appended at the end with its key.
    int s = findSection(Section);
    if (s < 0) {
        m_lines << QLatin1Char('[') + Section + QLatin1Char(']') << line;
    } else if (const int k = findKey(s, Ident); k >= 0) {
        // The existing line keeps its position and the key's stored spelling; any quotes or blanks
        // around the old value are dropped.
        m_lines[k] = keyOf(m_lines[k]) + QLatin1Char('=') + Value;
    } else {
        // After the section's last non-blank line.
        int at = s + 1;
        // Blank lines before the next header stay after the new key: in "[A]", "x=1", "", "[B]"
        // the new line goes to index 2.
        for (int i = s + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i)
            if (!m_lines[i].trimmed().isEmpty())
                at = i + 1;
        m_lines.insert(at, line);
    }
    save();
}

void TMyIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TMyIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMyIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value)
{
    WriteString(Section, Ident, QString::number(Value, 'g', 15));
}

void TMyIniFile::WriteDate(const QString& Section, const QString& Ident, const QDate& Value)
{
    WriteString(Section, Ident, Value.toString(QStringLiteral("dd.MM.yyyy")));
}

void TMyIniFile::WriteDateTime(const QString& Section, const QString& Ident, const QDateTime& Value)
{
    WriteString(Section, Ident, FormatDateTime(Value));
}

void TMyIniFile::WriteTime(const QString& Section, const QString& Ident, const QTime& Value)
{
    WriteString(Section, Ident, Value.toString(QStringLiteral("hh:mm:ss")));
}

void TMyIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    const int s = findSection(Section);
    const int k = s < 0 ? -1 : findKey(s, Ident);
    if (k < 0)
        return;
    // Only the first matching line is removed; a later duplicate of the key would then be the one
    // the next read finds.
    m_lines.removeAt(k);
    save();
}

void TMyIniFile::EraseSection(const QString& Section)
{
    const int s = findSection(Section);
    if (s < 0)
        return;
    // Removes the header and every line up to the next header, comments and blank lines included.
    int end = s + 1;
    while (end < m_lines.size() && !isSectionLine(m_lines[end]))
        ++end;
    m_lines.erase(m_lines.begin() + s, m_lines.begin() + end);
    save();
}

void TMyIniFile::save()
{
    // An empty list writes an empty file; otherwise every line, the last included, ends with CR
    // LF.
    QString text = m_lines.join(QLatin1String("\r\n"));
    if (!m_lines.isEmpty())
        text += QLatin1String("\r\n");
    SaveFileAtomic(m_fileName, ToCp1251(text));
    // Recording the written file's size and time keeps the next refresh from reloading the lines
    // just saved.
    const QFileInfo info(m_fileName);
    m_size = info.size();
    m_stamp = info.lastModified();
}

QString UpperAscii(const QString& Text)
{
    QString out = Text;
    // Only 'a' to 'z' shift by 32, so "abЯ1" gives "ABЯ1".
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

void TMyIniFile::ReadObservers(QStringList& List) const
{
    List.clear();
    const QString smena = QStringLiteral("SMENA");
    // llabs on a 64-bit value keeps the absolute value of the smallest int from overflowing.
    const qint64 n = std::llabs(qint64(ReadInteger(smena, QStringLiteral("N"), 0)));
    // Only the keys present can give a name, so they are looked at instead of counting up to
    // N, which a damaged file may set to billions.
    std::vector<int> indices;
    for (const QString& key : ReadSection(smena)) {
        if (!key.startsWith(smena, Qt::CaseInsensitive))
            continue;
        const QString digits = key.mid(smena.size());
        bool ok = false;
        const int i = digits.toInt(&ok);
        // Only canonical indices below N count: "smena07" fails the digits test. With N=2, keys
        // smena1=abcde, SMENA0=x and smena5=y give ["X", "ABCD"].
        if (ok && i >= 0 && i < n && digits == QString::number(i))
            indices.push_back(i);
    }
    std::sort(indices.begin(), indices.end());
    // Keys differing only in case give the same index twice, and the case-insensitive lookup below
    // would read the first of them both times, so duplicates are dropped.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (int i : indices) {
        const QString v = ReadString(smena, QStringLiteral("smena%1").arg(i), QString());
        if (!v.isEmpty())
            List << UpperAscii(v.left(4));
    }
}

void WriteObservers(TMyIniFile& Ini, const QStringList& List)
{
    QStringList wanted;
    for (const QString& name : List)
        wanted << UpperAscii(name).left(4);
    QStringList stored;
    Ini.ReadObservers(stored);
    // N is read with default -1, so a missing N forces a rewrite even for an empty list.
    if (wanted == stored &&
        Ini.ReadInteger(QStringLiteral("SMENA"), QStringLiteral("N"), -1) == wanted.size())
        return;
    // Each WriteString below saves the whole file, so the section is rewritten once per entry plus
    // once for N.
    Ini.EraseSection(QStringLiteral("SMENA"));
    Ini.WriteInteger(QStringLiteral("SMENA"), QStringLiteral("N"), wanted.size());
    for (int i = 0; i < wanted.size(); ++i)
        Ini.WriteString(QStringLiteral("SMENA"), QStringLiteral("smena%1").arg(i), wanted[i]);
}
