// The text-table loaders of the radar systems: ТАЭ-3 tables, profile and raw-data tables, .tu
// and .crd files, the Вектор-М telemetry periods and the SR10 tables.
#include "Archive.h"
#include "ArchiveFields.h"
#include "ArchiveInput.h"
#include "MiscLib.h"

#include <cctype>
#include <cmath>

namespace {

const float LevelMissing = -999;
const float ProfMissing = -9999;

QByteArray trimRight(QByteArray Text)
{
    while (!Text.isEmpty() && (Text.back() == ' ' || Text.back() == '\t'))
        Text.chop(1);
    return Text;
}

bool isDigit(char C)
{
    return std::isdigit(static_cast<unsigned char>(C)) != 0;
}

// The character at 1-based Position of Line, or 0 past its end.
char charAt(const QByteArray& Line, int Position)
{
    return Position >= 1 && Position <= Line.size() ? Line[Position - 1] : '\0';
}

} // namespace

bool TArchive::LoadTAE(const QString& Name, bool Primary)
{
    tMyBaseArray& levels = Primary ? PrimLevels : SecLevels;
    levels.Clear();
    TArchiveInput in(Name);
    if (!in.SkipToLineWith("TD")) {
        message(QStringLiteral("Заголовок ТАЭ?!"));
        return false;
    }
    WindTopStore windTop(Primary ? PrimWindTop : SecWindTop);
    while (!in.Eof()) {
        TLineScanner line(in.ReadLn());
        line.ReadChars(7);
        if (line.SeekEoln())
            continue;
        double height = 0, pressure = 0;
        try {
            height = line.ReadReal();
            pressure = line.ReadReal();
        } catch (const TextReadError&) {
            if (!in.Eof())
                message(QStringLiteral("!Ошибка чтения!"));
            continue;
        }
        const QByteArray temperature = line.ReadChars(7).trimmed();
        if (temperature.isEmpty() || temperature.contains('/'))
            continue;
        tLevelRow row;
        row.Temperature = float(ParseReal(temperature));
        row.Height = float(height * 1000);
        row.Pressure = float(pressure);

        // The rest: humidity, direction, speed, dew-point deficit. The radar systems print a
        // humidity of 100 one character wider, shifting the wind by one; the telegram
        // generator prints every humidity in the first four characters.
        const QByteArray rest = trimRight(line.Rest());
        const int k = charAt(rest, 5) == '0' ? 1 : 0;
        try {
            row.Humidity = FieldOr(Columns(rest, 1, 4 + k), LevelMissing);
            row.WindDirection = FieldOr(rest.mid(4 + k, 5), LevelMissing);
            row.WindSpeed = FieldOr(rest.mid(9 + k, 6), LevelMissing);
        } catch (const TextReadError&) {
            break;
        }
        if ((rest.size() > 22 && isDigit(rest[22])) || row.WindSpeed > 300)
            row.WindSpeed = LevelMissing;
        const int index = levels.Add(row);
        if (HasWind(row))
            windTop.Top = index;
    }
    return levels.Count() > 0;
}

bool TArchive::LoadTAEAlt(const QString& Name, bool Primary)
{
    tMyBaseArray& levels = Primary ? PrimLevels : SecLevels;
    levels.Clear();
    TArchiveInput in(Name);
    if (!in.SkipToLineWith("H      P     T  U   D    V   TD")) {
        message(QStringLiteral("Заголовок ТАЭ?!"));
        return false;
    }
    WindTopStore windTop(Primary ? PrimWindTop : SecWindTop);
    while (!in.Eof()) {
        TLineScanner line(in.ReadLn());
        line.ReadChars(3);
        if (line.SeekEoln())
            continue;
        double height = 0;
        try {
            height = line.ReadReal();
        } catch (const TextReadError&) {
            if (!in.Eof())
                message(QStringLiteral("!Ошибка чтения!"));
            break;
        }
        const QByteArray pressure = line.ReadChars(7).trimmed();
        const QByteArray temperature = line.ReadChars(6).trimmed();
        if (pressure.isEmpty() || temperature.isEmpty())
            continue;
        tLevelRow row;
        row.Pressure = float(ParseReal(pressure));
        row.Temperature = float(ParseReal(temperature));
        row.Height = float(height * 1000);
        const QByteArray rest = line.Rest();
        const int k = charAt(rest, 4) == '0' ? 1 : 0;
        row.Humidity = FieldOr(rest.mid(k, k + 3).trimmed().left(3), LevelMissing);
        row.WindDirection = FieldOr(rest.mid(3 + k, 4), LevelMissing);
        row.WindSpeed = FieldOr(rest.mid(7 + k, 5), LevelMissing);
        const int index = levels.Add(row);
        if (HasWind(row))
            windTop.Top = index;
    }
    return levels.Count() > 0;
}

bool TArchive::LoadProf(const QString& Name, bool ProfileMode)
{
    PrimProf.Clear();
    TArchiveInput in(Name);
    if (ProfileMode)
        readProfile(in);
    else
        readRawTable(in);
    return true;
}

namespace {

// Width shift of a profile row. Rows with a decimal time are shifted by where their '.'
// stands, while that is the 3rd, 4th or 5th character; after a row with its '.' elsewhere
// the shift stays. Rows with a whole-second time are shifted by how far the time reaches
// beyond its four characters (10000 s and more take five).
int widthShift(const QByteArray& Line, int Shift, bool& Detecting)
{
    int end = 0;
    while (end < Line.size() && Line[end] == ' ')
        ++end;
    const int start = end;
    while (end < Line.size() && Line[end] != ' ' && Line[end] != '\t')
        ++end;
    if (!Line.mid(start, end - start).contains('.'))
        return qMax(0, end - 4);
    if (!Detecting)
        return Shift;
    for (int s = 0; s < 3; ++s)
        if (charAt(Line, 3 + s) == '.')
            return s;
    Detecting = false;
    return Shift;
}

// Special-point marks of a profile row from the text after its columns. A letter counts
// unless its rejected form ("uR", "dR", "tR") is there too; "vR" marks a maximum-wind
// candidate, not a rejected speed, so it leaves a "V" standing. The first "TR" is the
// tropopause mark, not a temperature point.
int16_t profileMarks(QByteArray Marks)
{
    int16_t bits = 0;
    if (Marks.contains("UI") || (Marks.contains('U') && !Marks.contains("uR")))
        bits |= pmHumidity;
    if (Marks.contains("DI") || (Marks.contains('D') && !Marks.contains("dR")))
        bits |= pmDirection;
    if (Marks.contains('V'))
        bits |= pmSpeed;
    const int tropopause = Marks.indexOf("TR");
    if (tropopause >= 0)
        Marks.remove(tropopause, 2);
    if (Marks.contains("TI") || (Marks.contains('T') && !Marks.contains("tR")))
        bits |= pmTemperature;
    return bits;
}

} // namespace

void TArchive::readProfile(TArchiveInput& In)
{
    if (!In.SkipToLineWith("t      d     h       P      E      A      D     V      T  U   TD  SP"))
        return;
    float launchHeight = ProfMissing;
    int s = 0;
    bool detecting = true;
    while (true) {
        QByteArray line;
        try {
            if (In.Eof())
                break;
            line = In.ReadLn();
        } catch (const StationError&) {
            message(QStringLiteral("!Ошибка ввода prof!"));
            break;
        }
        try {
            s = widthShift(line, s, detecting);
            const auto col = [&](int From, int To) { return Columns(line, From + s, To + s); };
            tProfRow row;
            row.Time = SlashedOr(Columns(line, 1, 4 + s), ProfMissing);
            const QByteArray range = col(5, 11), height = col(12, 17);
            row.SlantRange = range.contains('/') ? ProfMissing : WholeField(range);
            row.Height = height.contains('/') ? ProfMissing : WholeField(height);
            row.Elevation = SlashedOr(col(26, 32), ProfMissing);
            row.Azimuth = SlashedOr(col(33, 39), ProfMissing);
            row.WindDirection = SlashedOr(col(40, 46), ProfMissing);
            row.WindSpeed = SlashedOr(col(47, 52), ProfMissing);
            row.Temperature = SlashedOr(col(53, 59), ProfMissing);
            const int k = charAt(line, 63 + s) == '0' ? 1 : 0;
            row.Humidity = SlashedOr(col(60 + k, 62 + k), ProfMissing);

            row.HeightAboveStation = ProfMissing;
            const bool launchRow = row.Time > -9990 && std::lround(10 * row.Time) == 0;
            if (launchRow) {
                launchHeight = row.Height;
                row.HeightAboveStation = 0;
            } else if (row.Time > -9990 && launchHeight > -9990 && row.Height > -9990) {
                row.HeightAboveStation = row.Height - launchHeight;
            }
            row.Marks = launchRow ? pmLaunch : 0;
            if (line.size() > 68 + s + k)
                row.Marks |= profileMarks(line.mid(68 + s + k));
            PrimProf.Add(row);
        } catch (const StationError&) {
            if (In.Eof())
                break;
            message(QStringLiteral("!Ошибка чтения prof!") + "\n" + FromCp1251(line));
        }
    }
}

void TArchive::readRawTable(TArchiveInput& In)
{
    QByteArray line;
    if (!In.SkipToLineWith(ToCp1251(QStringLiteral("УРОВНЕМ МОРЯ")), &line))
        return;
    const float launchHeight = NumberOr(line.mid(line.lastIndexOf(':') + 1), 0);
    if (!In.SkipToLineWith("U"))
        return;
    TTextFile& text = In.Text();
    while (!SeekEof(text)) {
        tProfRow row;
        row.Time = float(ReadReal(text));
        TLineScanner rest(In.ReadLn());
        row.Height = NumberOr(rest.ReadChars(6), ProfMissing);
        row.HeightAboveStation = row.Height > -9990 ? row.Height - launchHeight : ProfMissing;
        row.SlantRange = NumberOr(rest.ReadChars(7), ProfMissing);
        row.Elevation = NumberOr(rest.ReadChars(7), ProfMissing);
        row.Azimuth = NumberOr(rest.ReadChars(7), ProfMissing);
        row.Temperature = NumberOr(rest.ReadChars(6), ProfMissing);
        row.Humidity = NumberOr(rest.Rest(), ProfMissing);
        row.WindDirection = row.WindSpeed = ProfMissing;
        row.Marks = pmRawRow;
        PrimProf.Add(row);
    }
}

bool TArchive::LoadTU(const QString& Name, bool Primary)
{
    tMyBaseArray& samples = Primary ? PrimTU : SecTU;
    samples.Clear();
    TArchiveInput in(Name);
    while (!SeekEof(in.Text())) {
        TLineScanner line(in.ReadLn());
        tTURow row;
        row.Time = float(line.ReadReal());
        row.Temperature = float(line.ReadReal());
        row.Humidity = float(line.ReadReal());
        samples.Add(row);
    }
    return true;
}

bool TArchive::LoadCRD(const QString& Name, bool Primary)
{
    tMyBaseArray& samples = Primary ? PrimCRD : SecCRD;
    samples.Clear();
    TArchiveInput in(Name);
    while (!SeekEof(in.Text())) {
        TLineScanner line(in.ReadLn());
        tCRDRow row;
        row.Time = float(line.ReadReal());
        row.SlantRange = float(line.ReadReal());
        row.Azimuth = float(line.ReadReal() * DegreesPerRadian);
        row.Elevation = float(line.ReadReal() * DegreesPerRadian);
        samples.Add(row);
    }
    return true;
}

namespace {

// "hh:mm:ss" as a fraction of a day; TextReadError on anything else.
double clockTime(const QByteArray& Text)
{
    const QList<QByteArray> parts = Text.trimmed().split(':');
    if (parts.size() != 3)
        throw TextReadError(
            QStringLiteral("Ошибка чтения времени \"%1\"").arg(QString::fromLatin1(Text)));
    const int h = ParseInteger(parts[0]), m = ParseInteger(parts[1]), s = ParseInteger(parts[2]);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        throw TextReadError(
            QStringLiteral("Ошибка чтения времени \"%1\"").arg(QString::fromLatin1(Text)));
    return (h * 3600 + m * 60 + s) / 86400.0;
}

// The four periods in file order Tr, Tt1, Tu, Tt2, scaled; false when all are 0.
bool readPeriods(TLineScanner& Line, double Scale, tTDRow& Row)
{
    const double tr = Line.ReadReal(), tt1 = Line.ReadReal(), tu = Line.ReadReal(),
                 tt2 = Line.ReadReal();
    if (tr == 0 && tt1 == 0 && tu == 0 && tt2 == 0)
        return false;
    Row.Tr = float(tr * Scale);
    Row.Tt1 = float(tt1 * Scale);
    Row.Tt2 = float(tt2 * Scale);
    Row.Tu = float(tu * Scale);
    return true;
}

} // namespace

bool TArchive::LoadTD(const QString& Name)
{
    PrimTD.Clear();
    TArchiveInput in(Name);
    while (!SeekEof(in.Text())) {
        const QByteArray line = in.ReadLn();
        tTDRow row;
        row.Time = clockTime(line.left(8));
        TLineScanner periods(line.mid(8));
        if (readPeriods(periods, 0.8, row))
            PrimTD.Add(row);
    }
    return true;
}

bool TArchive::LoadCD(const QString& Name)
{
    PrimTD.Clear();
    TArchiveInput in(Name);
    while (!SeekEof(in.Text())) {
        const QByteArray line = in.ReadLn().trimmed();
        if (!line.startsWith('T'))
            continue;
        TLineScanner numbers(line.mid(1));
        tTDRow row;
        row.Time = numbers.ReadReal();
        if (readPeriods(numbers, 1, row) && row.Time != 0)
            PrimTD.Add(row);
    }
    return true;
}

bool TArchive::readSR10(const QString& Name, const QByteArray& Header, const QString& HeaderMessage,
                        int ColumnCount, tMyBaseArray& Rows)
{
    Rows.Clear();
    TArchiveInput in(Name);
    if (in.Eof() || !in.ReadLn().contains(Header)) {
        message(HeaderMessage);
        return false;
    }
    const bool cor = ColumnCount == 16;
    std::vector<double> v(ColumnCount);
    while (true) {
        try {
            if (in.Eof())
                break;
            TLineScanner line(in.ReadLn());
            if (line.SeekEoln())
                continue;
            v[0] = line.ReadReal();
            if (cor && v[0] > 900000)
                break;
            for (int i = 1; i < ColumnCount; ++i)
                v[i] = line.ReadReal();
        } catch (const TextReadError&) {
            if (!in.Eof())
                message(QStringLiteral("!Ошибка чтения!"));
            continue;
        } catch (const StationError&) {
            message(QStringLiteral("!Неизвестная ошибка!"));
            break;
        }
        tLevelRow row;
        row.Time = float(v[0]);
        row.Height = float(v[1]);
        if (cor) {
            row.Latitude = float(v[2] * DegreesPerRadian);
            row.Longitude = float(v[3] * DegreesPerRadian);
            row.Extra48 = float(v[6]);
            row.WindSpeed = float(v[7]);
            row.WindDirection = float(v[8]);
            row.Temperature = float(v[12]);
            row.Humidity = float(v[14]);
            row.Pressure = float(v[15]);
        } else {
            row.Pressure = float(v[2]);
            row.Temperature = float(v[3]);
            row.Humidity = float(v[4]);
            row.WindSpeed = float(v[6]);
            row.WindDirection = float(v[7]);
            row.Latitude = float(v[10]);
            row.Longitude = float(v[11]);
        }
        Rows.Add(row);
    }
    return Rows.Count() > 0;
}

bool TArchive::LoadCOR(const QString& Name, bool Primary)
{
    return readSR10(Name, "Temps\tAltitude", QStringLiteral("Заголовок COR?!"), 16,
                    Primary ? PrimCOR : SecCOR);
}

bool TArchive::LoadFTR(const QString& Name, bool Primary)
{
    return readSR10(Name, "ftr_time\tftr_alt\tftr_pres", QStringLiteral("Заголовок FTR?!"), 12,
                    Primary ? PrimFTR : SecFTR);
}
