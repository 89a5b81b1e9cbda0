#pragma once
// The rows of a launch's telemetry (.tu: time, T, U) and radar coordinates (.crd: time, slant
// range, azimuth, elevation; angles in radians in the file, degrees in memory), with the
// corrector's flags, and the row operations of the window: reading, writing, the time-order
// check, rejecting and restoring, time corrections and the selection of a time range.
//
// Each line of a file is read on its own and becomes one row, so the list that shows the lines
// and the rows never drift apart. Blank lines are skipped; text lines are taken for a header only
// before the first row. A last row without its line end is left out, as the telegram generator
// leaves it: the file may have been cut while it was written. It is no row, but it stays in the
// file: the writers put it back after the rows as it stands. Any other line that is not a row, or
// a value beyond what its field holds, stops the reading with an error naming the file and the
// line: a launch whose files cannot be read whole is never taken for an empty or shorter one.
//
// Rows are kept compactly: the numbers as numbers, and the file's text once as it was read (CP1251
// octets) with the start of each row's line, for the lists that show the lines exactly as read.

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

struct tTUItem {
    float Time = 0; // s
    float T = 0;    // degC
    float U = 0;    // %
    uint8_t TimeCorrected = 0;
    uint8_t TRejected = 0;
    uint8_t URejected = 0;
};

struct tCRDItem {
    double Time = 0;      // s
    double Range = 0;     // slant range, m
    double Elevation = 0; // degrees
    double Azimuth = 0;   // degrees
    uint8_t TimeCorrected = 0;
    uint8_t Rejected = 0;
};

// The lines of a file's rows: the file's octets and where each row's line starts.
struct TRowLines {
    QByteArray Text;
    std::vector<uint32_t> Starts;

    size_t Count() const { return Starts.size(); }
    // The line of row Row without its line end, as octets and as text.
    QByteArray Bytes(size_t Row) const;
    QString Line(size_t Row) const;
};

// Rows and the file lines they were read from, index for index.
template <typename Item>
struct TRowFile {
    std::vector<Item> Rows;
    TRowLines Lines;
    // The number of the last line when it was a row left out for want of its line end, else 0,
    // and that line as read, which a save writes back unchanged.
    int CutLine = 0;
    QByteArray CutText;
};
using TTUFile = TRowFile<tTUItem>;
using TCRDFile = TRowFile<tCRDItem>;

// Told how many octets of the file have been read, now and then during a long read.
using TReadProgress = std::function<void(qint64 Done)>;

// Reads the file at Path into File. TextReadError (with the path and the line number) for a line
// after the first row that is not a row, a malformed number, a value beyond its field, or a file
// with text but no row; InOutError when the file cannot be read, or cannot be held in the memory
// left (File is then empty). On any other error File keeps the rows read before it.
void LoadTUFile(const QString& Path, TTUFile& File, const TReadProgress& Progress = {});
void LoadCRDFile(const QString& Path, TCRDFile& File, const TReadProgress& Progress = {});

// The text of the files as written: rows with a rejection flag are left out. RangeError for a
// value that is not finite.
QByteArray TUFileText(const std::vector<tTUItem>& Rows);
QByteArray CRDFileText(const std::vector<tCRDItem>& Rows);

// The first row whose time is smaller than the time of the row before it; no value when the
// times never go back.
template <typename Item>
std::optional<size_t> FirstTimeFault(const std::vector<Item>& Rows)
{
    for (size_t i = 1; i < Rows.size(); ++i)
        if (Rows[i].Time < Rows[i - 1].Time)
            return i;
    return std::nullopt;
}

// Toggles the rejection of the rows First..Last; values of magnitude 99 or more (and
// coordinates below -99) stay rejected.
void ToggleRejects(std::vector<tTUItem>& Rows, size_t First, size_t Last);
void ToggleRejects(std::vector<tCRDItem>& Rows, size_t First, size_t Last);

// A time fault at row I (its time not after row I-1's) that can be corrected: I >= 3 and the
// step before it, D = t(I-1) - t(I-2), not negative.
struct TTimeFault {
    double Step;         // D
    double ProposedTime; // t(I-1) + D
    double FaultTime;    // t(I)
};
template <typename Item>
std::optional<TTimeFault> CorrectableTimeFault(const std::vector<Item>& Rows, size_t I)
{
    if (I < 3 || I >= Rows.size() || Rows[I].Time > Rows[I - 1].Time)
        return std::nullopt;
    const double step = double(Rows[I - 1].Time) - double(Rows[I - 2].Time);
    if (step < 0)
        return std::nullopt;
    return TTimeFault{step, double(Rows[I - 1].Time) + step, double(Rows[I].Time)};
}

// Adds Shift to the time of every row from From to the end and marks them corrected.
template <typename Item>
void ShiftTimesFrom(std::vector<Item>& Rows, size_t From, double Shift)
{
    for (size_t i = From; i < Rows.size(); ++i) {
        Rows[i].Time = decltype(Rows[i].Time)(Rows[i].Time + Shift);
        Rows[i].TimeCorrected = 1;
    }
}

// True when Shift added to the times of the rows from From to the end keeps them within their
// field (a telemetry time is single precision).
template <typename Item>
bool ShiftFits(const std::vector<Item>& Rows, size_t From, double Shift)
{
    using Time = decltype(Item::Time);
    for (size_t i = From; i < Rows.size(); ++i)
        if (!(std::fabs(double(Rows[i].Time) + Shift) <= double(std::numeric_limits<Time>::max())))
            return false;
    return true;
}

// The flight-time shift: a whole number of seconds, at most 300 either way, or no value.
std::optional<int> ParseFlightTimeShift(const QString& Text);

// A selected time range: the rows of the first and the last selected time.
struct TTimeSelection {
    double FirstTime = -1, LastTime = -1;
    int FirstIndex = -1, LastIndex = -1;
    bool IsSet() const { return FirstTime > -1 && LastTime > -1; }
};

// The selection of rows P..Q, taken from the rows' times (which stay right after a shift):
// none when P or Q is the first row or a time lies outside 0 <= t < 65535.
template <typename Item>
TTimeSelection SelectRows(const std::vector<Item>& Rows, int P, int Q)
{
    TTimeSelection s;
    if (P <= 0 || Q <= 0 || size_t(P) >= Rows.size() || size_t(Q) >= Rows.size())
        return s;
    const double a = Rows[P].Time, b = Rows[Q].Time;
    if (a < 0 || a >= 65535 || b < 0 || b >= 65535)
        return s;
    if (a <= b)
        return {a, b, P, Q};
    return {b, a, Q, P};
}
