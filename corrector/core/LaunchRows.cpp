#include "LaunchRows.h"

#include "InfoFile.h"
#include "MiscLib.h"
#include "StationError.h"
#include "TextReader.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>

namespace {

constexpr double kRadToDeg = 57.295779513082320877;
constexpr double kDegToRad = 0.017453292519943295769;

// The progress of a long read is told about every this many octets.
constexpr qint64 kProgressStep = 1 << 20;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// A line whose first character cannot begin a number: a header when it comes before the first
// row.
bool isTextLine(char First)
{
    return !(std::isdigit(static_cast<unsigned char>(First)) || First == '+' || First == '-' ||
             First == '.');
}

// The number of a token. The common case is parsed in place; anything else goes to the text
// reader's own parser, which gives its error for a token that is no number.
double number(const char* First, const char* Last)
{
    double value = 0;
    if (*First != '+') {
        const auto result = std::from_chars(First, Last, value);
        if (result.ec == std::errc() && result.ptr == Last && std::isfinite(value))
            return value;
    }
    return ParseReal(QByteArray(First, int(Last - First)));
}

TextReadError lineError(const QString& Path, int LineNo, const QString& What)
{
    return TextReadError(Path + QString::fromUtf8(", строка ") + QString::number(LineNo) + ": " +
                         What);
}

template <typename Item, size_t Count, typename Make>
void loadRows(const QString& Path, TRowFile<Item>& File, const TReadProgress& Progress, Make make)
{
    File = {};
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(
            QString::fromUtf8("Нет доступа к файлу %1: %2").arg(Path, file.errorString()));
    // The lines are addressed by 32-bit offsets, and a byte array holds at most 2 GB.
    if (file.size() >= std::numeric_limits<int>::max())
        throw InOutError(QString::fromUtf8("Файл %1 слишком велик").arg(Path));
    File.Lines.Text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw InOutError(
            QString::fromUtf8("Ошибка чтения файла %1: %2").arg(Path, file.errorString()));

    const QByteArray& text = File.Lines.Text;
    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    const char* p = begin;
    if (text.startsWith("\xEF\xBB\xBF")) // a byte-order mark is no text of the file
        p += 3;
    // Room for one row per line, reserved once, so that a large file is never copied to grow.
    const size_t lines = size_t(std::count(p, end, '\n') + std::count(p, end, '\r')) + 1;
    File.Rows.reserve(std::min(lines, size_t(text.size() / 2 + 1)));
    File.Lines.Starts.reserve(File.Rows.capacity());

    bool textOnly = false; // a line that was not blank, before the first row
    qint64 reported = 0;
    for (int lineNo = 1; p < end; ++lineNo) {
        const char* const lineStart = p;
        const char* lineEnd = p;
        while (lineEnd < end && !isLineEnd(*lineEnd))
            ++lineEnd;
        p = lineEnd;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n' && (p == lineEnd || p[-1] == '\r'))
            ++p;
        if (Progress && p - begin - reported >= kProgressStep)
            Progress(reported = p - begin);

        const char* q = lineStart;
        while (q < lineEnd && isBlank(*q))
            ++q;
        if (q == lineEnd)
            continue;
        if (File.Rows.empty() && isTextLine(*q)) {
            textOnly = true;
            continue;
        }
        std::array<double, Count> values;
        try {
            for (size_t i = 0; i < Count; ++i) {
                while (q < lineEnd && isBlank(*q))
                    ++q;
                const char* const token = q;
                while (q < lineEnd && !isBlank(*q))
                    ++q;
                values[i] = token == q ? ParseReal(QByteArray()) : number(token, q);
            }
        } catch (const TextReadError& e) {
            throw lineError(Path, lineNo, e.message());
        }
        File.Rows.push_back(make(values));
        File.Lines.Starts.push_back(uint32_t(lineStart - begin));
    }
    if (File.Rows.empty() && textOnly)
        throw TextReadError(Path + QString::fromUtf8(": нет ни одной строки данных"));
    if (Progress)
        Progress(text.size());
}

QString fixed(double Value, int Decimals)
{
    return FloatToStrTrim(Value, 0, Decimals);
}

} // namespace

QByteArray TRowLines::Bytes(size_t Row) const
{
    const char* const begin = Text.constData() + Starts[Row];
    const char* const end = Text.constData() + Text.size();
    const char* p = begin;
    while (p < end && !isLineEnd(*p))
        ++p;
    return QByteArray(begin, int(p - begin));
}

QString TRowLines::Line(size_t Row) const
{
    return FromCp1251(Bytes(Row));
}

void LoadTUFile(const QString& Path, TTUFile& File, const TReadProgress& Progress)
{
    loadRows<tTUItem, 3>(Path, File, Progress, [](const std::array<double, 3>& v) {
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

void LoadCRDFile(const QString& Path, TCRDFile& File, const TReadProgress& Progress)
{
    loadRows<tCRDItem, 4>(Path, File, Progress, [](const std::array<double, 4>& v) {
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
