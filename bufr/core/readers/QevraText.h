#pragma once

// Text helpers of the ".info" family readers: whole files as CP1251 lines, fixed columns
// counted from 1, and number fields.

#include <QString>
#include <QStringList>

#include <cmath>

namespace qevra {

// The lines of a CP1251 text file, split at LF with a CR before it dropped. InOutError naming
// the file when it cannot be read. lastLineCut, when given, tells whether the file ends inside a
// line (its last line has no line end: a file cut short).
QStringList ReadLines(const QString& path, bool* lastLineCut = nullptr);

// Characters from position first to last (from 1) of line; shorter or empty past its end.
inline QString Cols(const QString& line, int first, int last)
{
    return first > line.size() || last < first ? QString() : line.mid(first - 1, last - first + 1);
}
// Character at position pos (from 1); '\0' past the end.
inline QChar At(const QString& line, int pos)
{
    return pos >= 1 && pos <= line.size() ? line[pos - 1] : QChar();
}

// Round half to even, as the station's programs round.
inline long RoundInt(double v)
{
    return long(std::nearbyint(v));
}
inline double Round1(double v)
{
    return std::nearbyint(v * 10) / 10;
}

// Numbers of the release files lie within this magnitude; larger ones (an exponent typed or
// damaged: 989E82) and non-finite ones are refused, so every stored value fits the message's
// single-precision fields and rounds to a whole number.
constexpr double MaxFieldMagnitude = 2147483647.0;

// A decimal number ('.' separator) filling the whole trimmed field, within MaxFieldMagnitude.
bool ParseNumber(const QString& field, double& value);
// An integer with leading blanks only.
bool ParseInteger(const QString& field, int& value);

} // namespace qevra
