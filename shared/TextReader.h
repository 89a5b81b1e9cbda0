#pragma once
// Pascal-style reading of text tables: numbers separated by blanks, fields of n characters
// within a line, the rest of a line, end of line and end of file. The stream reads go through
// a TTextFile opened for input; TLineScanner does the same reads inside one line already read,
// so that no read ever runs into the next line. Text is kept as octets: the suite's text files
// use single-octet code pages, so a character position is an octet position.

#include "StationError.h"

#include <QByteArray>

class TTextFile;

// A number whose text is not a number, or a number missing where one is read: the "read
// error" that table readers tell apart from other failures of a file.
class TextReadError : public InOutError {
public:
    using InOutError::InOutError;
};

// The value of a number token (Pascal's number syntax, '.' as the decimal separator, an
// optional sign and exponent); TextReadError when Token is not one finite number.
double ParseReal(const QByteArray& Token);
// A whole number token; TextReadError when Token is not one or does not fit 32 bits.
int ParseInteger(const QByteArray& Token);
// The read error of a number token whose value lies beyond the field it is read into.
TextReadError OutOfRangeError(const QByteArray& Token);
// Token's value times Factor as a 32-bit real, the form the archive rows keep; TextReadError
// when Token is no number or the product is out of that range (1e38 radians in degrees).
float ParseSingle(const QByteArray& Token, double Factor = 1);

// Skips blanks, tabs and line ends, then reads the number that ends at the next blank, tab,
// line end or the end of the file. TextReadError when the text is no number or only blanks
// remain.
double ReadReal(TTextFile& F);
int ReadInteger(TTextFile& F);
// Up to N characters of the current line; never past its end (the line end is not consumed).
QByteArray ReadChars(TTextFile& F, int N);
// Skips blanks, tabs and line ends; true when nothing else remains.
bool SeekEof(TTextFile& F);
// Skips blanks and tabs; true at a line end or the end of the file.
bool SeekEoln(TTextFile& F);

// The same reads within one line of text.
class TLineScanner {
public:
    explicit TLineScanner(const QByteArray& Line) : m_line(Line) {}

    double ReadReal();
    int ReadInteger();
    // The next number times Factor as a 32-bit real (ParseSingle).
    float ReadSingle(double Factor = 1);
    // The next blank-separated token; empty when only blanks remain.
    QByteArray ReadToken();
    // The next N characters, blanks included; fewer at the end of the line.
    QByteArray ReadChars(int N);
    // The characters not read yet.
    QByteArray Rest() const { return m_line.mid(m_pos); }
    // True when only blanks and tabs remain.
    bool SeekEoln();
    int Pos() const { return m_pos; }
    const QByteArray& Line() const { return m_line; }

private:
    QByteArray m_line;
    int m_pos = 0;
};

// Characters From to To (1-based, inclusive) of Line, as far as the line reaches.
QByteArray Columns(const QByteArray& Line, int From, int To);
