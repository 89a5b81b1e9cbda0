/*
 * Reads and writes launch descriptions, text files of "key:\tvalue" lines with CRLF ends,
 * converted by FromCp1251 and ToCp1251. Reading runs ReadTextLines, then ParseInfoLines, which
 * fills a tInfoRec through a table of setters and keeps each value's text; ReadInfoFile then
 * compares the start with the file name and collects the lines outside the generator's limits.
 * Parse errors travel as exceptions and only ReadInfoFile turns them into prompts. Writing either
 * rewrites the lines of an existing file or builds a fresh one, both from the ordered list given
 * by knownValues, and FiniteText refuses any value that is not a number.
 */
#include "InfoFile.h"

#include "CorrectorPrompts.h"
#include "InfoLimits.h"
#include "MiscLib.h"
#include "StationError.h"
#include "StreamIO.h"
#include "TextReader.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Keys are matched exactly as spelt here; a line whose key matches none of them lands in
// OtherLines rather than in the record.
const QString kIndex = "StationSynopticIndex";
const QString kLatitude = "StationLattitude";
const QString kLongitude = "StationLongitude";
const QString kRadarExcess = "RadarAboveStationExeeding";
const QString kHeight = "StationHeightAboveSeaLevel";
const QString kPressure = "OnGroundPressure";
const QString kWindDirection = "OnGroundWindDirection";
const QString kWindSpeed = "OnGroundWindVelocity";
const QString kTempError = "OnGroundTemperatureError";
const QString kHumError = "OnGroundHumidityError";
const QString kClouds = "NebulosityCode";
const QString kSondeCode = "RadioZondType";
const QString kYear = "StartYear";
const QString kMonth = "StartMonth";
const QString kDay = "StartDay";
const QString kHour = "StartHour";
const QString kMinute = "StartMinute";

// Malformed numbers are not reported: the value keeps its default. A number beyond single
// precision is a read error: kept, it would be written back as no number at all.
void setReal(const QString& Text, float& Value)
{
    double v;
    if (!StrToFloatOk(Text, v))
        return;
    // Written as a negated <= so that NaN, for which every comparison is false, is refused too:
    // "1e39" throws, while "abc" only leaves the default.
    if (!(std::fabs(v) <= double(std::numeric_limits<float>::max())))
        throw OutOfRangeError(ToCp1251(Text.trimmed()));
    Value = float(v);
}

void setReal(const QString& Text, double& Value)
{
    // A failed conversion is ignored here too, and no range check is needed because the value
    // stays in double precision.
    StrToFloatOk(Text, Value);
}

void setInteger(const QString& Text, int32_t& Value)
{
    bool ok = false;
    // The text is trimmed first: " 42 " gives 42, while "4.2" fails and keeps the old value.
    const int v = Text.trimmed().toInt(&ok);
    if (ok)
        Value = v;
}

uint16_t startField(const QHash<QString, QString>& Texts, const QString& Key)
{
    bool ok = false;
    // A missing key gives empty text, which fails toUInt and throws, so all five start keys are
    // required; anything above 65535 would not fit the uint16_t field.
    const uint v = Texts.value(Key).trimmed().toUInt(&ok);
    if (!ok || v > 65535)
        throw RangeError(Key + ": " + Texts.value(Key));
    return uint16_t(v);
}

// The value lines of the known keys in the order of a fresh file, the radiosonde code and the
// radar excess last (each only when present).
struct KeyValue {
    QString Key;
    QString Value;
};

QList<KeyValue> knownValues(const tInfoRec& Rec, const TInfoWriteOptions& Options)
{
    // WestLongitude forces the sign, not a flip: 37.6 and -37.6 both become -37.6.
    const double longitude =
        Options.WestLongitude ? -std::fabs(double(Rec.Longitude)) : double(Rec.Longitude);
    QDateTime start = Rec.Start();
    // The offset is subtracted: a start of 10:00 with OffsetHours 3 is written as 07:00.
    if (Options.OffsetHours != 0)
        start = start.addSecs(-3600LL * Options.OffsetHours);
    // This order is the line order of a fresh file; each value has its own number of decimals, one
    // for pressure and none for height.
    return {{kIndex, QString::number(Rec.StationIndex)},
            {kLongitude, FiniteText(longitude, 3)},
            {kLatitude, FiniteText(Rec.Latitude, 3)},
            {kHeight, FiniteText(Rec.Height, 0)},
            {kPressure, FiniteText(Rec.Pressure, 1)},
            {kWindDirection, FiniteText(Rec.WindDirection, 0)},
            {kWindSpeed, FiniteText(Rec.WindSpeed, 0)},
            {kHumError, FiniteText(Rec.HumError, 1)},
            {kTempError, FiniteText(Rec.TempError, 2)},
            {kYear, QString::number(start.date().year())},
            {kMonth, QString::number(start.date().month())},
            {kDay, QString::number(start.date().day())},
            {kHour, QString::number(start.time().hour())},
            {kMinute, QString::number(start.time().minute())},
            {kClouds, Rec.Clouds}};
}

QString valueLine(const QString& Key, const QString& Value)
{
    return Key + ":\t" + Value;
}

bool startsWithKey(const QString& Line, const QString& Key)
{
    if (!Line.startsWith(Key))
        return false;
    // A separator is required after the key, so a line "StartHourX:\t5" is not taken for
    // StartHour.
    const QChar separator = Line.size() > Key.size() ? Line[Key.size()] : QChar();
    return separator == ':' || separator == '\t';
}

} // namespace

QDateTime tInfoRec::Start() const
{
    // Built in UTC, so no local-time shift can make a real start invalid; a bad field such as
    // month 13 still gives an invalid QDateTime.
    return QDateTime(QDate(StartYear, StartMonth, StartDay), QTime(StartHour, StartMinute),
                     Qt::UTC);
}

void tInfoRec::SetStart(const QDateTime& Value)
{
    // Seconds are not stored, so they are dropped.
    StartYear = uint16_t(Value.date().year());
    StartMonth = uint16_t(Value.date().month());
    StartDay = uint16_t(Value.date().day());
    StartHour = uint16_t(Value.time().hour());
    StartMinute = uint16_t(Value.time().minute());
}

bool IsUneditedCopyName(const QString& Path)
{
    // completeBaseName strips only the last extension: "X.org.tu" gives "X.org", so copies with
    // any extension are recognised.
    return QFileInfo(Path).completeBaseName().endsWith(".org", Qt::CaseInsensitive);
}

QDateTime DateTimeFromFileName(const QString& Path)
{
    QString name = ExtractNameNoExt(Path);
    // Stripped so that an unedited copy yields the same time as its launch.
    if (name.endsWith(".org", Qt::CaseInsensitive))
        name.chop(4);
    const int dash = name.indexOf('-');
    // A name without a dash is simply not a launch name: the result is invalid and ReadInfoFile
    // skips the check, while a dashed name that fails to parse throws.
    if (dash < 0)
        return QDateTime();
    const QString date = name.left(dash);
    const RangeError notALaunchName(QString::fromUtf8("Имя «%1» не является именем выпуска вида "
                                                      "ггггммдд-ччмм или д.м.гггг-ч.м")
                                        .arg(name));
    auto number = [&](const QString& Text) {
        bool ok = false;
        const int v = Text.toInt(&ok);
        if (!ok)
            throw notALaunchName;
        return v;
    };
    int year, month, day, hour, minute;
    // With no dot in the date part the compact form is read at fixed places: year at 0–3, month
    // 4–5, day 6–7, hour 9–10 and minute 11–12. The dotted form is split at the first and last dot
    // and at the dot of the time.
    if (!date.contains('.')) {
        year = number(name.mid(0, 4));
        month = number(name.mid(4, 2));
        day = number(name.mid(6, 2));
        hour = number(name.mid(9, 2));
        minute = number(name.mid(11, 2));
    } else {
        const int first = date.indexOf('.'), last = date.lastIndexOf('.');
        day = number(date.left(first));
        month = number(date.mid(first + 1, last - first - 1));
        year = number(date.mid(last + 1));
        const QString time = name.mid(dash + 1);
        const int dot = time.indexOf('.');
        hour = number(time.left(dot));
        // A time without a dot gives an empty minute text, which fails toInt and throws.
        minute = number(dot < 0 ? QString() : time.mid(dot + 1));
    }
    const QDateTime result(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    // QDate and QTime turn out-of-range parts such as hour 25 into an invalid result, which throws
    // here.
    if (!result.isValid())
        throw notALaunchName;
    return result;
}

bool SplitInfoLine(const QString& Line, QString& Key, QString& Value)
{
    // ":\t" is preferred, with a tab alone as the fallback; a line like "Key: value" with no tab
    // does not split and is kept whole in OtherLines.
    int split = Line.indexOf(":\t");
    int valueAt = split + 2;
    if (split < 0) {
        split = Line.indexOf('\t');
        valueAt = split + 1;
    }
    if (split < 0)
        return false;
    Key = Line.left(split);
    Value = Line.mid(valueAt);
    return true;
}

void ParseInfoLines(const QStringList& Lines, tInfoRec& Rec, QHash<QString, QString>* ValueTexts)
{
    // Reset first, so a key missing from the file leaves the record's default and not a value from
    // an earlier parse.
    Rec = tInfoRec();
    QHash<QString, QString> texts;
    // The start keys do nothing here: they are only recorded in texts and read after the loop, so
    // their order in the file does not matter.
    const QHash<QString, std::function<void(const QString&)>> setters = {
        {kIndex, [&](const QString& v) { setInteger(v, Rec.StationIndex); }},
        {kLatitude, [&](const QString& v) { setReal(v, Rec.Latitude); }},
        {kLongitude, [&](const QString& v) { setReal(v, Rec.Longitude); }},
        {kRadarExcess, [&](const QString& v) { setReal(v, Rec.RadarExcess); }},
        {kHeight, [&](const QString& v) { setReal(v, Rec.Height); }},
        {kPressure, [&](const QString& v) { setReal(v, Rec.Pressure); }},
        {kWindDirection, [&](const QString& v) { setReal(v, Rec.WindDirection); }},
        {kWindSpeed, [&](const QString& v) { setReal(v, Rec.WindSpeed); }},
        {kTempError, [&](const QString& v) { setReal(v, Rec.TempError); }},
        {kHumError, [&](const QString& v) { setReal(v, Rec.HumError); }},
        {kClouds, [&](const QString& v) { Rec.Clouds = v.left(5); }},
        {kSondeCode, [&](const QString& v) { setInteger(v, Rec.RadiosondeCode); }},
        {kYear, [](const QString&) {}},
        {kMonth, [](const QString&) {}},
        {kDay, [](const QString&) {}},
        {kHour, [](const QString&) {}},
        {kMinute, [](const QString&) {}},
    };
    for (int i = 0; i < Lines.size(); ++i) {
        const QString& line = Lines[i];
        QString key, value;
        if (!SplitInfoLine(line, key, value)) {
            if (!line.isEmpty())
                Rec.OtherLines << line;
            continue;
        }
        const auto setter = setters.constFind(key);
        if (setter == setters.constEnd()) {
            // An unknown key with an empty value is dropped rather than kept.
            if (!value.isEmpty())
                Rec.OtherLines << line;
            continue;
        }
        try {
            (*setter)(value);
        } catch (const TextReadError& e) {
            // The error gets a one-based line number in front of its own message.
            throw TextReadError(QString::fromUtf8("строка %1: ").arg(i + 1) + e.message());
        }
        // A repeated key overwrites both the value and its text, so the last line wins.
        texts.insert(key, value);
    }
    Rec.StartYear = startField(texts, kYear);
    Rec.StartMonth = startField(texts, kMonth);
    Rec.StartDay = startField(texts, kDay);
    Rec.StartHour = startField(texts, kHour);
    Rec.StartMinute = startField(texts, kMinute);
    // Fields that each pass startField can still form no date, such as month 13.
    if (!Rec.Start().isValid())
        throw RangeError(QString::fromUtf8("Недопустимая дата выпуска"));
    // The texts are handed out only after the whole parse succeeded, so a failed parse leaves
    // ValueTexts as it was even though Rec has been reset.
    if (ValueTexts)
        *ValueTexts = texts;
}

QStringList ReadTextLines(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(
            QString::fromUtf8("Нет доступа к файлу %1: %2").arg(Path, file.errorString()));
    TTextFile text;
    text.AssignTextStream(&file);
    text.Reset();
    QStringList lines;
    while (!text.Eof()) {
        QByteArray line = text.ReadLn();
        if (lines.isEmpty() && line.startsWith("\xEF\xBB\xBF")) // a byte-order mark is no text
            line.remove(0, 3);
        lines << FromCp1251(line);
    }
    text.Close();
    return lines;
}

QString FiniteText(double Value, int Decimals)
{
    // Infinity and NaN are refused, so such a value can never be written as text that is not a
    // number.
    if (!std::isfinite(Value))
        throw RangeError(QString::fromUtf8("значение %1 не число и не может быть записано")
                             .arg(QString::number(Value)));
    return FloatToStrTrim(Value, 0, Decimals);
}

QByteArray LinesToFileText(const QStringList& Lines)
{
    QString text;
    // Every line, the last included, ends with CRLF.
    for (const QString& line : Lines)
        text += line + "\r\n";
    return ToCp1251(text);
}

bool ReadInfoFile(const QString& Path, tInfoRec& Rec, QHash<QString, QString>* ValueTexts,
                  TCorrectorPrompts& Prompts, QStringList* Faults)
{
    QStringList lines;
    try {
        lines = ReadTextLines(Path);
        ParseInfoLines(lines, Rec, ValueTexts);
    } catch (const TextReadError& e) {
        Prompts.ShowMessage(QString::fromUtf8("Info-файл ошибка!\r") + Path + ", " + e.message());
        return false;
    } catch (const StationError&) {
        Prompts.ShowMessage(QString::fromUtf8("Info-файл ошибка!"));
        return false;
    }
    QDateTime named;
    try {
        named = DateTimeFromFileName(Path);
    } catch (const RangeError& e) {
        Prompts.ShowMessage(e.message() + "!");
        return false;
    }
    // Only a name time more than a minute after the start warns: a start at 12:00 with a name at
    // 12:02 warns, one at 11:58 does not.
    if (named.isValid() && Rec.Start().secsTo(named) > 60)
        Prompts.ShowMessage(QString::fromUtf8("Info-файл имя?!"));
    if (Faults)
        *Faults = InfoValuesOutOfLimits(lines);
    return true;
}

QStringList RewriteInfoLines(const QStringList& Lines, const tInfoRec& Rec,
                             const TInfoWriteOptions& Options)
{
    QList<KeyValue> values = knownValues(Rec, Options);
    // The optional values are replaced only when set: with code 0, a code line in the file stays
    // as it was.
    if (Rec.RadiosondeCode > 0)
        values.append({kSondeCode, QString::number(Rec.RadiosondeCode)});
    if (Rec.RadarExcess > -99)
        values.append({kRadarExcess, FiniteText(Rec.RadarExcess, 0)});
    QStringList result;
    // Lines without a known key pass unchanged, and no line is ever added, so a known key missing
    // from the file stays missing.
    for (const QString& line : Lines) {
        QString written = line;
        for (const KeyValue& kv : values) {
            if (startsWithKey(line, kv.Key)) {
                written = valueLine(kv.Key, kv.Value);
                break;
            }
        }
        result << written;
    }
    return result;
}

QStringList FreshInfoLines(const tInfoRec& Rec, const TInfoWriteOptions& Options)
{
    QStringList result;
    for (const KeyValue& kv : knownValues(Rec, Options))
        result << valueLine(kv.Key, kv.Value);
    if (Rec.RadiosondeCode > 0)
        result << valueLine(kSondeCode, QString::number(Rec.RadiosondeCode));
    // The kept unknown lines go between the radiosonde code and the radar excess.
    result << Rec.OtherLines;
    if (Rec.RadarExcess > -99)
        result << valueLine(kRadarExcess, FiniteText(Rec.RadarExcess, 0));
    return result;
}
