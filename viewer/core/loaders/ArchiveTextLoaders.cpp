// The text-table loaders of the radar systems: ТАЭ-3 tables, profile and raw-data tables, .tu
// and .crd files, the Вектор-М telemetry periods and the SR10 tables.
#include "MiscLib.h"
#include "loaders/Archive.h"
#include "loaders/ArchiveFields.h"
#include "loaders/ArchiveInput.h"

#include <cctype>
#include <cmath>

namespace {

const float LevelMissing = -999;
const float ProfMissing = -9999;

// The kinds of table named when a file is refused as none.
const QString TAEKind = QStringLiteral("ТАЭ-3");
const QString ProfKind = QStringLiteral("профиля (prof)");

// Runs Read over a table; a file that is no table of its kind leaves Rows empty.
template <class F>
void readTable(tMyBaseArray& Rows, F&& Read)
{
    try {
        Read();
    } catch (const TNotATableError&) {
        Rows.Clear();
        throw;
    }
}

QByteArray trimLeft(const QByteArray& Text)
{
    int i = 0;
    while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t'))
        ++i;
    return Text.mid(i);
}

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

// The one warning of a table whose loader drops bad lines and reads on: the error that ended
// the reading (null when none) under ErrorTitle, then the dropped lines under BadLinesTitle.
QString tableWarning(const TArchiveInput& In, const QString& BadLinesTitle,
                     const QString& ErrorTitle, const QString& Error)
{
    const QString badLines = In.BadLinesWarning(BadLinesTitle);
    if (Error.isNull())
        return badLines;
    return ErrorTitle + "\n" + In.FileText(Error) +
           (badLines.isEmpty() ? QString() : "\n" + badLines);
}

// The character at 1-based Position of Line, or 0 past its end.
char charAt(const QByteArray& Line, int Position)
{
    return Position >= 1 && Position <= Line.size() ? Line[Position - 1] : '\0';
}

} // namespace

bool TArchive::LoadTAE(const QString& Name, bool Primary)
{
    return loadTAE(Name, Primary, "TD", &TArchive::readTAE);
}

bool TArchive::LoadTAEAlt(const QString& Name, bool Primary)
{
    return loadTAE(Name, Primary, "H      P     T  U   D    V   TD", &TArchive::readTAEAlt);
}

bool TArchive::loadTAE(const QString& Name, bool Primary, const QByteArray& Header, TAEReader Read)
{
    tMyBaseArray& levels = Primary ? PrimLevels : SecLevels;
    levels.Clear();
    TArchiveInput in(Name, TAEKind);
    if (!in.SkipToLineWith(Header)) {
        message(in.FileText(QStringLiteral("Заголовок ТАЭ?!")));
        return false;
    }
    readTable(levels, [&] { (this->*Read)(in, levels, Primary ? PrimWindTop : SecWindTop); });
    // Only the first layout drops bad lines and reads on; the second stops at one.
    warning(in.BadLinesWarning(QStringLiteral("!Ошибка чтения!")));
    return levels.Count() > 0;
}

void TArchive::readTAE(TArchiveInput& In, tMyBaseArray& Levels, int& WindTop)
{
    WindTopStore windTop(WindTop);
    while (!In.Eof()) {
        TLineScanner line(In.ReadLn());
        line.ReadChars(7);
        if (line.SeekEoln())
            continue;
        tLevelRow row;
        try {
            row.Height = line.ReadSingle(1000);
            row.Pressure = line.ReadSingle();
        } catch (const TextReadError& e) {
            if (!In.Eof())
                In.BadLine(e);
            continue;
        }
        const QByteArray temperature = line.ReadChars(7).trimmed();
        if (temperature.isEmpty() || temperature.contains('/'))
            continue;
        try {
            row.Temperature = ParseSingle(temperature);
        } catch (const TextReadError& e) {
            throw In.LineError(e);
        }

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
        windTop.Add(Levels, row);
        In.RowRead();
    }
}

void TArchive::readTAEAlt(TArchiveInput& In, tMyBaseArray& Levels, int& WindTop)
{
    WindTopStore windTop(WindTop);
    while (!In.Eof()) {
        TLineScanner line(In.ReadLn());
        line.ReadChars(3);
        if (line.SeekEoln())
            continue;
        tLevelRow row;
        try {
            row.Height = line.ReadSingle(1000);
        } catch (const TextReadError& e) {
            // Unlike the first layout, a line without its height ends the table.
            if (!In.Eof())
                warning(QStringLiteral("!Ошибка чтения!") + "\n" + In.LineError(e).message() +
                        "\n" + In.LineText() + "\n" +
                        QStringLiteral("Строки после неё не прочитаны"));
            break;
        }
        const QByteArray pressure = line.ReadChars(7).trimmed();
        const QByteArray temperature = line.ReadChars(6).trimmed();
        if (pressure.isEmpty() || temperature.isEmpty())
            continue;
        try {
            row.Pressure = ParseSingle(pressure);
            row.Temperature = ParseSingle(temperature);
            const QByteArray rest = line.Rest();
            const int k = charAt(rest, 4) == '0' ? 1 : 0;
            row.Humidity = FieldOr(rest.mid(k, k + 3).trimmed().left(3), LevelMissing);
            row.WindDirection = FieldOr(rest.mid(3 + k, 4), LevelMissing);
            row.WindSpeed = FieldOr(rest.mid(7 + k, 5), LevelMissing);
        } catch (const TextReadError& e) {
            throw In.LineError(e);
        }
        windTop.Add(Levels, row);
        In.RowRead();
    }
}

bool TArchive::LoadProf(const QString& Name, bool ProfileMode)
{
    PrimProf.Clear();
    TArchiveInput in(Name, ProfileMode ? ProfKind : QString());
    readTable(PrimProf, [&] {
        if (ProfileMode)
            readProfile(in);
        else
            readRawTable(in);
    });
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
    QString inputError;
    while (true) {
        QByteArray line;
        try {
            if (In.Eof())
                break;
            line = In.ReadLn();
        } catch (const TNotATableError&) {
            throw;
        } catch (const StationError& e) {
            inputError = e.message();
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
            In.RowRead();
        } catch (const StationError& e) {
            if (In.Eof())
                break;
            In.BadLine(e);
        }
    }
    warning(tableWarning(In, QStringLiteral("!Ошибка чтения prof!"),
                         QStringLiteral("!Ошибка ввода prof!"), inputError));
}

void TArchive::readRawTable(TArchiveInput& In)
{
    QByteArray line;
    if (!In.SkipToLineWith(ToCp1251(QStringLiteral("УРОВНЕМ МОРЯ")), &line))
        return;
    const float launchHeight = NumberOr(line.mid(line.lastIndexOf(':') + 1), 0);
    if (!In.SkipToLineWith("U"))
        return;
    while (!In.Eof()) {
        TLineScanner rest(In.ReadLn());
        if (rest.SeekEoln())
            continue;
        tProfRow row;
        try {
            row.Time = rest.ReadSingle();
        } catch (const TextReadError& e) {
            throw In.LineError(e);
        }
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

namespace {

// The rows of a sample file, one from every line that is not empty, into Samples: ReadRow
// fills a row from the line's numbers, a bad number raising the line's read error. Returns the
// warning of a file whose last line has no line end (the radar software was stopped while
// writing it, and the line may hold part of its numbers only): that line is not read. Empty
// when the file is whole.
template <class Row, class F>
QString readSamples(const QString& Name, tMyBaseArray& Samples, F&& ReadRow)
{
    TArchiveInput in(Name);
    while (!in.Eof()) {
        TLineScanner line(in.ReadLn());
        if (line.SeekEoln())
            continue;
        if (in.LineCut())
            return in.FileText(QStringLiteral("последняя строка %1 не закончена (запись файла "
                                              "прервана) и не прочитана")
                                   .arg(in.LineNumber()));
        Row row;
        try {
            ReadRow(line, row);
        } catch (const TextReadError& e) {
            throw in.LineError(e);
        }
        Samples.Add(row);
    }
    return QString();
}

} // namespace

bool TArchive::LoadTU(const QString& Name, bool Primary)
{
    tMyBaseArray& samples = Primary ? PrimTU : SecTU;
    samples.Clear();
    warning(readSamples<tTURow>(Name, samples, [](TLineScanner& Line, tTURow& Row) {
        Row.Time = Line.ReadSingle();
        Row.Temperature = Line.ReadSingle();
        Row.Humidity = Line.ReadSingle();
    }));
    return true;
}

bool TArchive::LoadCRD(const QString& Name, bool Primary)
{
    tMyBaseArray& samples = Primary ? PrimCRD : SecCRD;
    samples.Clear();
    warning(readSamples<tCRDRow>(Name, samples, [](TLineScanner& Line, tCRDRow& Row) {
        Row.Time = Line.ReadSingle();
        Row.SlantRange = Line.ReadSingle();
        Row.Azimuth = Line.ReadSingle(DegreesPerRadian);
        Row.Elevation = Line.ReadSingle(DegreesPerRadian);
    }));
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
    Row.Tr = Line.ReadSingle(Scale);
    Row.Tt1 = Line.ReadSingle(Scale);
    Row.Tu = Line.ReadSingle(Scale);
    Row.Tt2 = Line.ReadSingle(Scale);
    return Row.Tr != 0 || Row.Tt1 != 0 || Row.Tu != 0 || Row.Tt2 != 0;
}

} // namespace

bool TArchive::LoadTD(const QString& Name)
{
    PrimTD.Clear();
    TArchiveInput in(Name);
    while (!in.Eof()) {
        const QByteArray line = trimLeft(in.ReadLn());
        if (line.isEmpty())
            continue;
        tTDRow row;
        bool periods = false;
        try {
            row.Time = clockTime(line.left(8));
            TLineScanner numbers(line.mid(8));
            periods = readPeriods(numbers, 0.8, row);
        } catch (const TextReadError& e) {
            throw in.LineError(e);
        }
        if (periods)
            PrimTD.Add(row);
    }
    return true;
}

bool TArchive::LoadCD(const QString& Name)
{
    PrimTD.Clear();
    TArchiveInput in(Name);
    while (!in.Eof()) {
        const QByteArray line = in.ReadLn().trimmed();
        if (!line.startsWith('T'))
            continue;
        TLineScanner numbers(line.mid(1));
        tTDRow row;
        bool periods = false;
        try {
            row.Time = numbers.ReadReal();
            periods = readPeriods(numbers, 1, row);
        } catch (const TextReadError& e) {
            throw in.LineError(e);
        }
        if (periods && row.Time != 0)
            PrimTD.Add(row);
    }
    return true;
}

bool TArchive::readSR10(const QString& Name, const QByteArray& Header, const QString& Kind,
                        int ColumnCount, tMyBaseArray& Rows)
{
    Rows.Clear();
    TArchiveInput in(Name, Kind);
    if (in.Eof() || !in.ReadLn().contains(Header)) {
        message(in.FileText(QStringLiteral("Заголовок %1?!").arg(Kind)));
        return false;
    }
    readTable(Rows, [&] { readSR10Rows(in, ColumnCount, Rows); });
    return Rows.Count() > 0;
}

void TArchive::readSR10Rows(TArchiveInput& In, int ColumnCount, tMyBaseArray& Rows)
{
    const bool cor = ColumnCount == 16;
    // The columns in degrees that a COR table holds in radians.
    const auto factor = [cor](int Column) {
        return cor && (Column == 2 || Column == 3) ? DegreesPerRadian : 1.0;
    };
    std::vector<float> v(ColumnCount);
    QString otherError;
    while (true) {
        try {
            if (In.Eof())
                break;
            TLineScanner line(In.ReadLn());
            if (line.SeekEoln())
                continue;
            const QByteArray time = line.ReadToken();
            if (cor && ParseReal(time) > 900000)
                break;
            v[0] = ParseSingle(time);
            for (int i = 1; i < ColumnCount; ++i)
                v[i] = line.ReadSingle(factor(i));
        } catch (const TextReadError& e) {
            if (!In.Eof())
                In.BadLine(e);
            continue;
        } catch (const TNotATableError&) {
            throw;
        } catch (const StationError& e) {
            otherError = e.message();
            break;
        }
        tLevelRow row;
        row.Time = v[0];
        row.Height = v[1];
        if (cor) {
            row.Latitude = v[2];
            row.Longitude = v[3];
            row.Extra48 = v[6];
            row.WindSpeed = v[7];
            row.WindDirection = v[8];
            row.Temperature = v[12];
            row.Humidity = v[14];
            row.Pressure = v[15];
        } else {
            row.Pressure = v[2];
            row.Temperature = v[3];
            row.Humidity = v[4];
            row.WindSpeed = v[6];
            row.WindDirection = v[7];
            row.Latitude = v[10];
            row.Longitude = v[11];
        }
        Rows.Add(row);
        In.RowRead();
    }
    warning(tableWarning(In, QStringLiteral("!Ошибка чтения!"),
                         QStringLiteral("!Неизвестная ошибка!"), otherError));
}

bool TArchive::LoadCOR(const QString& Name, bool Primary)
{
    return readSR10(Name, "Temps\tAltitude", QStringLiteral("COR"), 16, Primary ? PrimCOR : SecCOR);
}

bool TArchive::LoadFTR(const QString& Name, bool Primary)
{
    return readSR10(Name, "ftr_time\tftr_alt\tftr_pres", QStringLiteral("FTR"), 12,
                    Primary ? PrimFTR : SecFTR);
}
