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
#include <cstdint>
#include <cstring>
#include <limits>

#include <sys/mman.h>

namespace {

constexpr double kRadToDeg = 57.295779513082320877;
constexpr double kDegToRad = 0.017453292519943295769;

// The progress of a long read is told about every this many octets.
constexpr qint64 kProgressStep = 1 << 20;
// The part of a file whose lines give the number of rows to make room for.
constexpr qint64 kLineSample = 1 << 16;

// The largest magnitude each value of a row may have: what its field holds (single precision
// for the telemetry, double for the coordinates, whose angles are turned into degrees).
constexpr float kSingleMax = std::numeric_limits<float>::max();
constexpr double kDoubleMax = std::numeric_limits<double>::max();
constexpr std::array<double, 3> kTULimits = {kSingleMax, kSingleMax, kSingleMax};
constexpr std::array<double, 4> kCRDLimits = {kDoubleMax, kDoubleMax, kDoubleMax / kRadToDeg,
                                              kDoubleMax / kRadToDeg};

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

TextReadError lineError(const QString& Path, int LineNo, const QString& What)
{
    return TextReadError(Path + QString::fromUtf8(", строка ") + QString::number(LineNo) + ": " +
                         What);
}

// Reads the number that starts at P, up to a blank, the line end or the end, and moves P past
// it. The common case is parsed in place; anything else goes to the text reader's own parser,
// which gives its error for a token that is no number.
double number(const char*& P, const char* End)
{
    double value = 0;
    const auto result = std::from_chars(P, End, value);
    if (result.ec == std::errc() && std::isfinite(value) &&
        (result.ptr == End || isBlank(*result.ptr) || isLineEnd(*result.ptr))) {
        P = result.ptr;
        return value;
    }
    const char* const token = P;
    while (P < End && !isBlank(*P) && !isLineEnd(*P))
        ++P;
    return ParseReal(QByteArray(token, int(P - token)));
}

// A large buffer is filled page by page, and every first touch of a page costs a fault, which
// is slow on a virtual machine: huge pages spare most of them (a 100 MB file reads ten times
// faster). Only the whole huge pages inside the buffer are asked for; elsewhere it is a no-op.
void preferHugePages(void* Data, size_t Size)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHuge = uintptr_t(1) << 21;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(Data) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(Data) + Size) & ~(kHuge - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)Data;
    (void)Size;
#endif
}

// How often C occurs in First..Last.
size_t countOf(const char* First, const char* Last, char C)
{
    size_t n = 0;
    for (const char* p = First; (p = static_cast<const char*>(std::memchr(p, C, size_t(Last - p))));
         ++p)
        ++n;
    return n;
}

// Room for the rows of the text First..Last, from the lines of its first part, so that a large
// file is never copied to grow (room beyond the rows read costs no memory until used). Never more
// than the text can hold: Count numbers, the blanks between them and a line end each.
size_t rowsToReserve(const char* First, const char* Last, size_t Count)
{
    const size_t size = size_t(Last - First);
    const size_t sample = std::min<size_t>(size, kLineSample);
    const size_t sampleLines =
        std::max(countOf(First, First + sample, '\n'), countOf(First, First + sample, '\r'));
    const size_t estimate = sampleLines == 0 ? 1 : size / sample * sampleLines * 5 / 4 + 16;
    return std::min(estimate, size / (2 * Count) + 1);
}

// Moves P past the rest of the line and its end (CR LF, LF or CR).
void skipLine(const char*& P, const char* End)
{
    while (P < End && !isLineEnd(*P))
        ++P;
    if (P < End && *P++ == '\r' && P < End && *P == '\n')
        ++P;
}

template <typename Item, size_t Count, typename Make>
void readRows(const QString& Path, TRowFile<Item>& File, const TReadProgress& Progress,
              const std::array<double, Count>& Limits, Make make)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(
            QString::fromUtf8("Нет доступа к файлу %1: %2").arg(Path, file.errorString()));
    // The lines are addressed by 32-bit offsets, and a byte array holds at most 2 GB.
    if (file.size() >= std::numeric_limits<int>::max())
        throw InOutError(QString::fromUtf8("Файл %1 слишком велик").arg(Path));
    File.Lines.Text = QByteArray(int(file.size()), Qt::Uninitialized);
    preferHugePages(File.Lines.Text.data(), size_t(File.Lines.Text.size()));
    const qint64 read = file.read(File.Lines.Text.data(), File.Lines.Text.size());
    if (read < 0)
        throw InOutError(
            QString::fromUtf8("Ошибка чтения файла %1: %2").arg(Path, file.errorString()));
    File.Lines.Text.resize(int(read));

    const QByteArray& text = File.Lines.Text;
    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    const char* p = begin;
    if (text.startsWith("\xEF\xBB\xBF")) // a byte-order mark is no text of the file
        p += 3;
    const size_t lines = rowsToReserve(p, end, Count);
    File.Rows.reserve(lines);
    File.Lines.Starts.reserve(lines);
    preferHugePages(File.Rows.data(), File.Rows.capacity() * sizeof(Item));
    preferHugePages(File.Lines.Starts.data(), File.Lines.Starts.capacity() * sizeof(uint32_t));

    // Where a last line without its line end starts (the end when the file is whole).
    const char* cut = end;
    while (cut > p && !isLineEnd(cut[-1]))
        --cut;

    bool textOnly = false; // a line that was not blank, before the first row
    qint64 reported = 0;
    std::array<double, Count> values;
    for (int lineNo = 1; p < end; ++lineNo) {
        if (Progress && p - begin - reported >= kProgressStep)
            Progress(reported = p - begin);
        const char* const lineStart = p;
        while (p < end && isBlank(*p))
            ++p;
        if (p == end || isLineEnd(*p)) {
            skipLine(p, end);
            continue;
        }
        // A row cut short after the rows: its end was never written, as the telegram generator
        // knows too. Anything else on that line is read like any other line.
        if (lineStart == cut && !File.Rows.empty() && !isTextLine(*p)) {
            File.CutLine = lineNo;
            File.CutText = QByteArray(lineStart, int(end - lineStart));
            break;
        }
        if (File.Rows.empty() && isTextLine(*p)) {
            textOnly = true;
            skipLine(p, end);
            continue;
        }
        try {
            for (size_t i = 0; i < Count; ++i) {
                while (p < end && isBlank(*p))
                    ++p;
                const char* const token = p;
                values[i] = p == end || isLineEnd(*p) ? ParseReal(QByteArray()) : number(p, end);
                if (!(std::fabs(values[i]) <= Limits[i]))
                    throw OutOfRangeError(QByteArray(token, int(p - token)));
            }
        } catch (const TextReadError& e) {
            throw lineError(Path, lineNo, e.message());
        }
        skipLine(p, end);
        File.Rows.push_back(make(values));
        File.Lines.Starts.push_back(uint32_t(lineStart - begin));
    }
    if (File.Rows.empty() && textOnly)
        throw TextReadError(Path + QString::fromUtf8(": нет ни одной строки данных"));
    if (Progress)
        Progress(text.size());
}

// readRows with File emptied first; a file too large for the memory left is a read error of that
// file, not the end of the program.
template <typename Item, size_t Count, typename Make>
void loadRows(const QString& Path, TRowFile<Item>& File, const TReadProgress& Progress,
              const std::array<double, Count>& Limits, Make make)
{
    File = {};
    try {
        readRows(Path, File, Progress, Limits, make);
    } catch (const std::bad_alloc&) {
        File = {};
        throw InOutError(QString::fromUtf8("Недостаточно памяти для чтения файла %1").arg(Path));
    }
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
    loadRows<tTUItem, 3>(Path, File, Progress, kTULimits, [](const std::array<double, 3>& v) {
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
    loadRows<tCRDItem, 4>(Path, File, Progress, kCRDLimits, [](const std::array<double, 4>& v) {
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
            lines << FiniteText(r.Time, 2) + '\t' + FiniteText(r.T, 2) + '\t' + FiniteText(r.U, 2);
    return LinesToFileText(lines);
}

QByteArray CRDFileText(const std::vector<tCRDItem>& Rows)
{
    QStringList lines;
    for (const tCRDItem& r : Rows)
        if (!r.Rejected)
            lines << FiniteText(r.Time, 2) + '\t' + FiniteText(r.Range, 2) + '\t' +
                         FiniteText(r.Azimuth * kDegToRad, 6) + '\t' +
                         FiniteText(r.Elevation * kDegToRad, 6);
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
