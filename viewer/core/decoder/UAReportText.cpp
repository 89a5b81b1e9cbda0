// The Russian listing of a decoded upper-air report and the short texts derived from it.

#include "decoder/UAReport.h"

#include "MiscLib.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace {

// A text field up to its first NUL, in the code page of the suite's files.
QString fieldText(const QByteArray& chars)
{
    // Converts the whole array when it has no NUL, and nothing when the NUL is its first byte.
    const int nul = chars.indexOf('\0');
    return FromCp1251(nul < 0 ? chars : chars.left(nul));
}

// True only for a non-empty array whose every byte is 0xFF, so an empty array gives false.
bool allCode255(const QByteArray& chars)
{
    return !chars.isEmpty() && chars.count('\xFF') == chars.size();
}

// Seventeen letters read by TableLine::flags at index 17 - bit: bit 17 gives "S" and bit 1 gives
// "H"; bit 0 has no letter.
const char* const FlagLetters[] = {"S",  "C",  "R",  "M",  "T", "U", "W", "mt", "tm",
                                   "mu", "um", "mw", "wm", "L", "r", "F", "H"};

// One line of the level or the shear table, built in place: the tables have thousands of
// lines. Numbers come out as FloatToStrPadded writes them; the usual case is done in integers,
// a value near a rounding tie or too large for that goes through FloatToStrPadded itself.
class TableLine {
public:
    // Decimals must be 0 to 4 to index the scale array. Example: -12.34 with width 7 and one
    // decimal gives x = 123.4 and v = 123; the digits are built last-first as "3.21-" and copied
    // back reversed after two blanks, giving "  -12.3".
    void fixed(double value, int width, int decimals)
    {
        static const double scale[] = {1, 10, 100, 1000, 10000};
        const double x = std::fabs(value) * scale[decimals];
        const double whole = std::floor(x);
        // A fraction within 1e-6 of one half, a value of 1e15 or more, and NaN (which fails x <
        // 1e15) all go to FloatToStrPadded, so rounding ties are settled as it settles them.
        if (!(x < 1e15) || std::fabs(x - whole - 0.5) <= 1e-6) {
            text(FloatToStrPadded(value, width, decimals).toLatin1().constData());
            return;
        }
        char digits[24];
        int n = 0;
        // Rounds the remaining cases half up; exact ties were handled above.
        auto v = uint64_t(whole) + (x - whole > 0.5 ? 1 : 0);
        for (int i = 0; i < decimals; ++i, v /= 10)
            digits[n++] = char('0' + v % 10);
        if (decimals > 0)
            digits[n++] = '.';
        // A do-while loop writes at least one integer digit, so 0.5 with one decimal comes out as
        // "0.5", not ".5".
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v > 0);
        if (std::signbit(value))
            digits[n++] = '-';
        // The blanks go first, so the number is right-aligned; a number wider than width gets no
        // blanks and is not cut.
        blanks(width - n);
        while (n > 0 && m_len < Capacity)
            m_buf[m_len++] = digits[--n];
    }
    // The value when present, else blanks and a dash in its width.
    void value(double v, int width, int decimals)
    {
        // A missing value is shown as a dash in the last column of its width.
        if (UAIsMissing(v)) {
            blanks(width - 1);
            text("-");
        } else {
            fixed(v, width, decimals);
        }
    }
    void time(double t)
    {
        // The missing value -1e31 is below -8191, so a missing time shows as a dash in the same
        // five columns that fixed(t, 5, 0) fills.
        if (t < -8191)
            text("    -");
        else
            fixed(t, 5, 0);
    }
    void flags(uint32_t f)
    {
        // 0x3FFFF and above write nothing. Otherwise letters for bits 17 down to 1 are joined with
        // no separator, e.g. 0x20002 gives "SH".
        if (f >= 0x3FFFF)
            return;
        for (int bit = 17; bit >= 1; --bit)
            if (f & (1u << bit))
                text(FlagLetters[17 - bit]);
    }
    void text(const char* t)
    {
        // Text past Capacity is dropped without notice.
        while (*t && m_len < Capacity)
            m_buf[m_len++] = *t++;
    }
    QString str() const { return QString::fromLatin1(m_buf, m_len); }

private:
    void blanks(int n)
    {
        for (; n > 0 && m_len < Capacity; --n)
            m_buf[m_len++] = ' ';
    }

    // Every write checks this bound, so a line never grows past 256 characters.
    static constexpr int Capacity = 256;
    char m_buf[Capacity];
    int m_len = 0;
};

QString dashes(int count)
{
    return QString(count, QLatin1Char('-'));
}

QString paddedOrDash(double value, int width, int decimals, int dashWidth)
{
    // dashWidth can differ from width: the release height uses width 6 but a dash width of 7.
    return UAIsMissing(value) ? QString(dashWidth - 1, QLatin1Char(' ')) + '-'
                              : FloatToStrPadded(value, width, decimals);
}

// A cloud type of 0 20 012 as the cloud line writes it.
QString cloudCode(uint8_t code, int base, int unseen, const char* name)
{
    // 63 is written as not observed. The unseen code gets its own text. Any other code is shown
    // relative to base: CL 35 with base 30 gives "5".
    if (code == 63)
        return QStringLiteral("\"N=/\"");
    if (code == unseen)
        return QStringLiteral("\"N=9|%1=/\"").arg(QLatin1String(name));
    return QString::number(int(code) - base);
}

QString cloudWord(uint8_t significance)
{
    // Covers only these six values of 0 08 002; any other value gives an empty word, leaving just
    // the spaces around it on the cloud line.
    switch (significance) {
    case 0:
        return QStringLiteral("CH");
    case 5:
        return QStringLiteral("9");
    case 7:
        return QStringLiteral("CL");
    case 8:
        return QStringLiteral("CM");
    case 62:
        return QStringLiteral("Ясно");
    case 63:
        return QStringLiteral("/");
    default:
        return QString();
    }
}

} // namespace

QString ByteValueText(uint8_t value, int bits, int width)
{
    // The byte widens to a word, so both functions share one rule.
    return WordValueText(value, bits, width);
}

QString WordValueText(uint16_t value, int bits, int width)
{
    // The all-ones code for bits, or any value above it, counts as missing. With bits 4, the value
    // 15 gives width dashes, and 12 with width 2 gives "12".
    if (uint32_t(value) >= (1u << bits) - 1)
        return dashes(width);
    return IntToFixedWidth(value, width);
}

QString DescriptorLabel(const tDescriptorRefRec& entry)
{
    // F is written unpadded, X in two digits and Y in three, e.g. F 0, X 1, Y 1 gives
    // "Name(001001):".
    return entry.Name + "(" + QString::number(entry.F) + IntToFixedWidth(entry.X, 2) +
           IntToFixedWidth(entry.Y, 3) + "):";
}

QString LevelFlagsText(uint32_t flags)
{
    // Uses the same flag writer as the tables, so this text matches the Flags column.
    TableLine line;
    line.flags(flags);
    return line.str();
}

QString tUAInBound::LevelText(uint16_t index) const
{
    // An index past the end gives an empty string rather than an exception.
    if (index >= Levels.size())
        return QString();
    const tUALevel& l = Levels[index];
    TableLine line;
    line.time(l.Time);
    // Pa to hPa, so 85000 becomes "  850.00" in width 8; the temperatures below go from K to
    // degrees Celsius.
    line.value(UAIsMissing(l.Pressure) ? UAMissing : l.Pressure / 100, 8, 2);
    line.value(UAIsMissing(l.Temperature) ? UAMissing : l.Temperature - 273.15, 7, 1);
    line.value(UAIsMissing(l.DewPoint) ? UAMissing : l.DewPoint - 273.15, 7, 1);
    line.value(l.Height, 6, 0);
    if (!UAIsMissing(l.WindDirection) && !UAIsMissing(l.WindSpeed)) {
        line.fixed(l.WindDirection, 4, 0);
        line.fixed(l.WindSpeed, 6, 1);
    } else {
        // Ten characters, the widths of direction (4) and speed (6), used when either wind value
        // is missing.
        line.text("   -     -");
    }
    line.value(l.DLat, 8, 4);
    line.value(l.DLon, 9, 4);
    line.text(" ");
    line.flags(l.Flags);
    return line.str();
}

QString tUAInBound::ShearLevelText(uint16_t index) const
{
    if (index >= ShearLevels.size())
        return QString();
    const tUAShearLevel& r = ShearLevels[index];
    TableLine line;
    line.time(r.Time);
    // Zero pressure is also shown as a dash.
    line.value(r.Pressure > 0 ? r.Pressure / 100 : UAMissing, 8, 2);
    line.value(r.Height, 6, 0);
    // The float fields widen to double; float(UAMissing) is still at or below -1e30, so missing is
    // recognised.
    line.value(r.ShearBelow, 6, 1);
    line.value(r.ShearAbove, 6, 1);
    line.value(r.DLat, 8, 4);
    line.value(r.DLon, 9, 4);
    line.text(" ");
    line.flags(r.Flags);
    return line.str();
}

QString tUAInBound::StationIdText() const
{
    if (!SourceMessage)
        return QString();
    if (!TemplateFound)
        return QStringLiteral("xxxxx");
    // Block 5 and station 1 give StationIndex 5001, written as "05001".
    if (StationIndex != 0 && BlockNumber <= 99)
        return IntToFixedWidth(StationIndex, 5);
    // Otherwise the character identifier is used, up to its first NUL and at most 10 characters;
    // one containing '/', '|' or ':' falls back to "xxxxx".
    const QString id = fieldText(StationId).left(10);
    if (id.contains('/') || id.contains('|') || id.contains(':'))
        return QStringLiteral("xxxxx");
    return id;
}

QString tUAInBound::LaunchTimeText() const
{
    if (!SourceMessage || !TemplateFound)
        return QString();
    // 4095 is the 12-bit missing year. A valid template time is written as YYYYMMDDhhmmss with no
    // separators; otherwise the Section 1 date and time are used.
    if (LaunchYear < 4095 && QDate::isValid(LaunchYear, LaunchMonth, LaunchDay) &&
        QTime::isValid(LaunchHour, LaunchMinute, LaunchSecond))
        return WordValueText(LaunchYear, 12, 4) + ByteValueText(LaunchMonth, 4, 2) +
               ByteValueText(LaunchDay, 6, 2) + ByteValueText(LaunchHour, 5, 2) +
               ByteValueText(LaunchMinute, 6, 2) + ByteValueText(LaunchSecond, 6, 2);
    return SourceMessage->Section1.DateTimeText();
}

void tUAInBound::templateText(QStringList& out) const
{
    const auto n = [](int64_t v) { return QString::number(v); };
    // The station line joins the numeric index, when positive, with the character identifier
    // unless that is empty or all 0xFF; it shows "?" when neither is present.
    QString station = StationIndex > 0 ? IntToFixedWidth(StationIndex, 5) : QString();
    const QString id = fieldText(StationId);
    if (!id.isEmpty() && !allCode255(StationId))
        station = station.isEmpty() ? id : station + " " + id;
    out << QStringLiteral("Станция(001001 001002 001011):") +
               (station.isEmpty() ? QStringLiteral("?") : station);

    out << QStringLiteral("Время выпуска(004001 004002 004003 004004 004005):") +
               ByteValueText(TimeSignificance, 5, 3) + " " + WordValueText(LaunchYear, 12, 4) +
               "-" + ByteValueText(LaunchMonth, 4, 2) + "-" + ByteValueText(LaunchDay, 6, 2) + " " +
               ByteValueText(LaunchHour, 5, 2) + ":" + ByteValueText(LaunchMinute, 6, 2) + ":" +
               ByteValueText(LaunchSecond, 6, 2);

    QString position = QStringLiteral("Координаты(005001 006001 007030 007031 007007 033024):") +
                       paddedOrDash(Latitude, 9, 5, 9) + paddedOrDash(Longitude, 11, 5, 11) +
                       paddedOrDash(GroundHeight, 7, 1, 7) +
                       paddedOrDash(BarometerHeight, 7, 1, 7) +
                       paddedOrDash(ReleaseHeight, 6, 0, 7);
    // The quality mark is 4 bits wide, so 15 (missing) and above are left out.
    if (QualityMark < 15)
        position += " " + n(QualityMark);
    out << position;

    out << QStringLiteral("Оборудование(002011 002013 002014 002003):") +
               ByteValueText(SondeType, 8, 3) + " " + ByteValueText(SolarIRCorrection, 4, 2) + " " +
               ByteValueText(TrackingTechnique, 7, 3) + " " +
               ByteValueText(MeasuringEquipment, 4, 2);

    if (!UAIsMissing(SeaTemperature))
        out << QStringLiteral("Температура водной поверхности(022043):") +
                   FloatToStrPadded(SeaTemperature - 273.15, 7, 2);

    // Only template 3 09 052 carries the cloud group. An amount of 15 and a negative base are
    // shown as "/".
    if (TemplateY == 52)
        out << QStringLiteral("Облачность(008002):") + ByteValueText(CloudSignificance, 6, 2) +
                   " " + cloudWord(CloudSignificance) + " Nh(020011):" +
                   (CloudAmount == 15 ? QStringLiteral("/") : IntToFixedWidth(CloudAmount, 2)) +
                   " h(020013):" +
                   (CloudBase < 0 ? QStringLiteral("/") : FloatToStrPadded(CloudBase, 4, 0)) +
                   " CL(020012):" + cloudCode(CloudLow, 30, 62, "CL") +
                   " CM(020012):" + cloudCode(CloudMiddle, 20, 61, "CM") +
                   " CH(020012):" + cloudCode(CloudHigh, 10, 60, "CH");

    out << QStringLiteral("Число уровней с данными(031002):") + n(LevelCount());
    if (LevelCount() > 0) {
        out << dashes(67)
            << QStringLiteral("004086 007004 012101 012103  010- 011- 011-  005015   006015 008042")
            << QStringLiteral("                              009 001   002")
            << QStringLiteral("    t       P      T     Td     H   D     V    dLat     dLon Flags")
            << dashes(67);
        // Reserves room for thousands of level lines before they are appended one by one.
        out.reserve(out.size() + LevelCount() + 64);
        for (uint16_t i = 0; i < LevelCount(); ++i)
            out << LevelText(i);
    }
    out << QStringLiteral("Число уровней со сдвигом ветра(031001):") + n(ShearCount());
    if (ShearCount() > 0) {
        out << dashes(54)
            << QStringLiteral("004086 007004  007-  011-  011-  005015   006015 008042")
            << QStringLiteral("                009   061   062")
            << QStringLiteral("    t       P     H  1км-  1км+    dLat     dLon Flags")
            << dashes(54);
        for (uint16_t i = 0; i < ShearCount(); ++i)
            out << ShearLevelText(i);
    }
}

bool tUAInBound::ReportText(QStringList* lines) const
{
    // Fails only without a list or a decoded message; later cases still return true.
    if (!lines || !SourceMessage)
        return false;
    QStringList& out = *lines;
    const auto n = [](int64_t v) { return QString::number(v); };
    if (!AllKnown)
        out << QStringLiteral("Количество неизвестных дескрипторов:") + n(int64_t(UnknownCount));
    if (!TemplateFound) {
        out << QStringLiteral("Данных 3-09-050, 3-09-051, 3-09-052 или 3-09-053 нет");
        return true;
    }

    // A walk that stopped before the template leaves nothing of it to show.
    if (TemplateDecoded || !Incomplete)
        templateText(out);

    // The metadata, each when present.
    const std::vector<tDescriptorRefRec>& table = UATableB();
    // Finds the table entry by the member pointer held in its variant; with no match it returns
    // the table's first entry.
    const auto entryOf = [&](const auto field) -> const tDescriptorRefRec& {
        for (const tDescriptorRefRec& t : table)
            if (t.Field == tDescriptorRefRec::Target(field))
                return t;
        return table.front();
    };
    const auto code = [&](const auto field) {
        const tDescriptorRefRec& t = entryOf(field);
        const uint32_t v = this->*field;
        // A value at the all-ones code for the entry's width (e.g. 255 for 8 bits) is missing and
        // gets no line.
        if (v < (1u << t.Width) - 1)
            out << DescriptorLabel(t) + n(v);
    };
    // The divisor changes the unit: Frequency in Hz divided by 1e6 gives MHz, so 403000000 is
    // shown as 403.000.
    const auto real = [&](double tUAReport::*field, int width, int decimals, double divisor = 1) {
        if (!UAIsMissing(this->*field))
            out << DescriptorLabel(entryOf(field)) +
                       FloatToStrTrim(this->*field / divisor, width, decimals);
    };
    const auto text = [&](QByteArray tUAReport::*field) {
        if (!(this->*field).isEmpty())
            out << DescriptorLabel(entryOf(field)) + fieldText(this->*field);
    };
    // The metadata lines follow this fixed order, and each line appears only when its value is
    // present.
    code(&tUAReport::AscensionNumber);
    code(&tUAReport::ReleaseNumber);
    text(&tUAReport::ObserverId);
    code(&tUAReport::GroundSystem);
    real(&tUAReport::MetadataHeight, 3, 1);
    real(&tUAReport::AntennaHeight, 3, 1);
    real(&tUAReport::AzimuthCorrection, 5, 2);
    real(&tUAReport::ElevationCorrection, 5, 2);
    code(&tUAReport::Radome);
    code(&tUAReport::GeopotentialMethod);
    text(&tUAReport::SoftwareVersion);
    text(&tUAReport::SerialNumber);
    if (!ShortText.isEmpty())
        out << QStringLiteral("Текстовая информация:") + fieldText(ShortText);
    code(&tUAReport::HumidityCorrection);
    real(&tUAReport::Frequency, 7, 3, 1e6);
    code(&tUAReport::PressureSensor);
    code(&tUAReport::TemperatureSensor);
    code(&tUAReport::HumiditySensor);
    code(&tUAReport::SondeConfiguration);
    code(&tUAReport::SuspensionConfiguration);
    code(&tUAReport::BalloonMaker);
    code(&tUAReport::BalloonType);
    real(&tUAReport::BalloonWeight, 6, 2);
    code(&tUAReport::ShelterType);
    code(&tUAReport::GasType);
    real(&tUAReport::GasAmount, 6, 3);
    real(&tUAReport::TrainLength, 5, 2);
    code(&tUAReport::TerminationReason);
    // A long text starting with code 255 is also left out.
    if (!LongText.isEmpty() && uint8_t(LongText[0]) != 255)
        out << QStringLiteral("Текстовая информация:") + fieldText(LongText);

    // The incomplete mark and its reason come last, after everything the walk managed to read.
    if (Incomplete) {
        out << QStringLiteral("Сообщение декодировано не полностью");
        if (!IncompleteReason.isEmpty())
            out << IncompleteReason;
    }
    return true;
}
