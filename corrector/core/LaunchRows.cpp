#include "LaunchRows.h"

#include "InfoFile.h"
#include "MiscLib.h"
#include "TextReader.h"

namespace {

constexpr double kRadToDeg = 57.295779513082320877;
constexpr double kDegToRad = 0.017453292519943295769;

// The numbers of one data line, or no value for a line that holds no row: blank, shorter than
// Count numbers, or a text line (its first word is not a number).
std::optional<std::vector<double>> lineNumbers(const QString& Path, int LineNo, const QString& Line,
                                               int Count)
{
    const QStringList words = Line.simplified().split(' ', Qt::SkipEmptyParts);
    if (words.size() < Count)
        return std::nullopt;
    try {
        ParseReal(words[0].toLatin1());
    } catch (const TextReadError&) {
        return std::nullopt;
    }
    std::vector<double> values;
    try {
        for (int i = 0; i < Count; ++i)
            values.push_back(ParseReal(words[i].toLatin1()));
    } catch (const TextReadError& e) {
        throw TextReadError(Path + QString::fromUtf8(", строка ") + QString::number(LineNo) + ": " +
                            e.message());
    }
    return values;
}

template <typename Item, typename Make>
TRowFile<Item> loadRows(const QString& Path, int Count, Make make)
{
    TRowFile<Item> file;
    const QStringList lines = ReadTextLines(Path);
    for (int i = 0; i < lines.size(); ++i) {
        if (const auto values = lineNumbers(Path, i + 1, lines[i], Count)) {
            file.Rows.push_back(make(*values));
            file.Lines << lines[i];
        }
    }
    return file;
}

QString fixed(double Value, int Decimals)
{
    return FloatToStrTrim(Value, 0, Decimals);
}

} // namespace

TTUFile LoadTUFile(const QString& Path)
{
    return loadRows<tTUItem>(Path, 3, [](const std::vector<double>& v) {
        tTUItem row;
        row.Time = float(v[0]);
        row.T = float(v[1]);
        row.U = float(v[2]);
        row.TRejected = std::fabs(row.T) > 99;
        row.URejected = row.U <= -15 || row.U > 115;
        if (row.TRejected || row.URejected)
            row.TRejected = row.URejected = 1;
        return row;
    });
}

TCRDFile LoadCRDFile(const QString& Path)
{
    return loadRows<tCRDItem>(Path, 4, [](const std::vector<double>& v) {
        tCRDItem row;
        row.Time = v[0];
        row.Range = v[1];
        row.Azimuth = v[2] < -99 ? v[2] : v[2] * kRadToDeg;
        row.Elevation = v[3] < -99 ? v[3] : v[3] * kRadToDeg;
        row.Rejected = v[1] < -99 || v[2] < -99 || v[3] < -99;
        return row;
    });
}

QByteArray TUFileText(const std::vector<tTUItem>& Rows)
{
    QStringList lines;
    for (const tTUItem& r : Rows)
        if (!r.TRejected && !r.URejected)
            lines << fixed(r.Time, 2) + '\t' + fixed(r.T, 2) + '\t' + fixed(r.U, 2);
    return LinesToFileText(lines);
}

QByteArray CRDFileText(const std::vector<tCRDItem>& Rows)
{
    QStringList lines;
    for (const tCRDItem& r : Rows)
        if (!r.Rejected)
            lines << fixed(r.Time, 2) + '\t' + fixed(r.Range, 2) + '\t' +
                         fixed(r.Azimuth * kDegToRad, 6) + '\t' + fixed(r.Elevation * kDegToRad, 6);
    return LinesToFileText(lines);
}

void ToggleRejects(std::vector<tTUItem>& Rows, size_t First, size_t Last)
{
    for (size_t i = First; i <= Last && i < Rows.size(); ++i) {
        tTUItem& r = Rows[i];
        if (std::fabs(r.T) < 99)
            r.TRejected = !r.TRejected;
        if (std::fabs(r.U) < 99)
            r.URejected = !r.URejected;
    }
}

void ToggleRejects(std::vector<tCRDItem>& Rows, size_t First, size_t Last)
{
    for (size_t i = First; i <= Last && i < Rows.size(); ++i) {
        tCRDItem& r = Rows[i];
        if (r.Range >= -99 && r.Azimuth >= -99 && r.Elevation >= -99)
            r.Rejected = !r.Rejected;
    }
}

std::optional<int> ParseFlightTimeShift(const QString& Text)
{
    int16_t value = 0;
    if (!StrToSmallIntOk(Text, value) || value < -300 || value > 300)
        return std::nullopt;
    return value;
}
