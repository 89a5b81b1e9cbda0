/*
 * Number and field reading for text tables in two forms. The stream functions pull octets through
 * a TTextFile with PeekChar and ReadChar and stop before the separator that ends a token, while
 * TLineScanner moves a position through one stored line. Both hand their token to ParseReal,
 * ParseInteger or ParseSingle, which use std::from_chars and require the whole token to be
 * consumed.
 */
#include "TextReader.h"

#include "StreamIO.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isSeparator(char c)
{
    return isBlank(c) || c == '\r' || c == '\n';
}

// The token without a leading '+', which the number parsers do not take.
std::pair<const char*, const char*> digitsOf(const QByteArray& Token)
{
    const char* first = Token.constData();
    const char* last = first + Token.size();
    // "+5" becomes "5"; a lone "+" or "+-5" is kept whole, so parsing fails on it.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    return {first, last};
}

TextReadError badNumber(const QByteArray& Token)
{
    if (Token.isEmpty())
        return TextReadError(QStringLiteral("Ошибка чтения: нет числа"));
    return TextReadError(
        QStringLiteral("Ошибка чтения: \"%1\" не число").arg(QString::fromLatin1(Token)));
}

} // namespace

double ParseReal(const QByteArray& Token)
{
    const auto [first, last] = digitsOf(Token);
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    // result.ptr must reach last, so "1.5x" fails instead of giving 1.5; an empty token is
    // reported as a missing number.
    if (first == last || result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        throw badNumber(Token);
    return value;
}

TextReadError OutOfRangeError(const QByteArray& Token)
{
    return TextReadError(QStringLiteral("Ошибка чтения: \"%1\" вне допустимого диапазона")
                             .arg(QString::fromLatin1(Token)));
}

float ParseSingle(const QByteArray& Token, double Factor)
{
    const double value = ParseReal(Token) * Factor;
    // The product is checked because Factor can push a finite double past the float range; the
    // negated test also rejects infinity.
    if (!(std::fabs(value) <= double(std::numeric_limits<float>::max())))
        throw OutOfRangeError(Token);
    return float(value);
}

int ParseInteger(const QByteArray& Token)
{
    const auto [first, last] = digitsOf(Token);
    int value = 0;
    const auto result = std::from_chars(first, last, value);
    if (first == last || result.ec != std::errc() || result.ptr != last)
        throw badNumber(Token);
    return value;
}

namespace {

QByteArray readToken(TTextFile& F)
{
    QByteArray token;
    // SeekEof skips separators first, so at the end the token is empty and the parser reports a
    // missing number.
    if (SeekEof(F))
        return token;
    char c;
    while (F.PeekChar(c) && !isSeparator(c)) {
        token.append(c);
        F.ReadChar(c);
    }
    return token;
}

} // namespace

double ReadReal(TTextFile& F)
{
    return ParseReal(readToken(F));
}

int ReadInteger(TTextFile& F)
{
    return ParseInteger(readToken(F));
}

QByteArray ReadChars(TTextFile& F, int N)
{
    QByteArray out;
    char c;
    while (out.size() < N && F.PeekChar(c) && c != '\r' && c != '\n') {
        out.append(c);
        F.ReadChar(c);
    }
    return out;
}

bool SeekEof(TTextFile& F)
{
    char c;
    while (F.PeekChar(c) && isSeparator(c))
        F.ReadChar(c);
    return F.Eof();
}

bool SeekEoln(TTextFile& F)
{
    char c;
    while (F.PeekChar(c) && isBlank(c))
        F.ReadChar(c);
    return F.Eoln();
}

QByteArray TLineScanner::ReadToken()
{
    while (m_pos < m_line.size() && isBlank(m_line[m_pos]))
        ++m_pos;
    const int start = m_pos;
    // Only spaces and tabs split tokens here; any other octet, CR included, belongs to the token.
    while (m_pos < m_line.size() && !isBlank(m_line[m_pos]))
        ++m_pos;
    return m_line.mid(start, m_pos - start);
}

double TLineScanner::ReadReal()
{
    return ParseReal(ReadToken());
}

float TLineScanner::ReadSingle(double Factor)
{
    return ParseSingle(ReadToken(), Factor);
}

int TLineScanner::ReadInteger()
{
    return ParseInteger(ReadToken());
}

QByteArray TLineScanner::ReadChars(int N)
{
    // qMax keeps a negative N away from mid; the position advances by what was actually taken, so
    // it stops at the line's length.
    const QByteArray out = m_line.mid(m_pos, qMax(0, N));
    m_pos += out.size();
    return out;
}

bool TLineScanner::SeekEoln()
{
    while (m_pos < m_line.size() && isBlank(m_line[m_pos]))
        ++m_pos;
    return m_pos >= m_line.size();
}

QByteArray Columns(const QByteArray& Line, int From, int To)
{
    // Example: columns 3 to 5 of "abcdef" give "cde"; a To beyond the line returns what there is,
    // and a From past the end gives an empty result.
    if (From < 1 || To < From || From > Line.size())
        return QByteArray();
    return Line.mid(From - 1, To - From + 1);
}
