// Pascal-style reads over a stream and within a line: numbers across blanks, tabs and line
// ends, fields that stop at the line end, and bad numbers as their own read error.

#include "StreamIO.h"
#include "TextReader.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Members are declared in the order they are built: the bytes, the buffer over them, then the file
// over the buffer, which the constructor opens and resets for reading.
struct StreamFixture {
    explicit StreamFixture(const QByteArray& Bytes) : bytes(Bytes), stream(&bytes)
    {
        stream.open(QIODevice::ReadOnly);
        file.AssignTextStream(&stream);
        file.Reset();
    }
    QByteArray bytes;
    QBuffer stream;
    TTextFile file;
};

} // namespace

TEST(TextReader, NumbersSkipBlanksTabsAndLineEnds)
{
    StreamFixture f(" 12.5\t-3\r\n\r\n  +4e2 7\n");
    // Numbers are found across blanks, tabs, CRLF and a blank line; "+4e2" reads as 400.
    EXPECT_DOUBLE_EQ(ReadReal(f.file), 12.5);
    EXPECT_EQ(ReadInteger(f.file), -3);
    EXPECT_DOUBLE_EQ(ReadReal(f.file), 400);
    // SeekEoln is false while 7 is still on the line and true once only the LF remains; SeekEof
    // then finds the end.
    EXPECT_FALSE(SeekEoln(f.file));
    EXPECT_EQ(ReadInteger(f.file), 7);
    EXPECT_TRUE(SeekEoln(f.file));
    EXPECT_TRUE(SeekEof(f.file));
    EXPECT_THROW(ReadReal(f.file), TextReadError) << "a number missing at the end is a read error";
}

TEST(TextReader, CharactersStopAtTheLineEnd)
{
    StreamFixture f("abc\r\ndefgh\n");
    // ReadChars stops at the CR, so asking for 7 gives 3, and at the line end it gives nothing;
    // ReadLn then takes the line end and returns an empty line.
    EXPECT_EQ(ReadChars(f.file, 7), "abc");
    EXPECT_EQ(ReadChars(f.file, 7), "");
    EXPECT_EQ(f.file.ReadLn(), "");
    EXPECT_EQ(ReadChars(f.file, 2), "de");
    EXPECT_EQ(f.file.ReadLn(), "fgh");
    EXPECT_TRUE(f.file.Eof());
}

TEST(TextReader, BadNumbersAreReadErrors)
{
    // Each token is read as a real and as an integer; an empty expectation means a read error.
    struct Case {
        const char* token;
        bool real, integer;
        double value;
    };
    const Case cases[] = {
        {"12", true, true, 12},    {"-0.5", true, false, -0.5},
        {"+7", true, true, 7},     {"1.5e3", true, false, 1500},
        {"12,5", false, false, 0}, {"1..2", false, false, 0},
        {"nan", false, false, 0},  {"inf", false, false, 0},
        {"///", false, false, 0},  {"+-3", false, false, 0},
        {"", false, false, 0},     {"99999999999", true, false, 99999999999},
    };
    // Integers refuse a decimal point or exponent, and 99999999999 is beyond int while still a
    // valid real; both parsers refuse slashes, a doubled sign and empty text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        if (c.real)
            EXPECT_DOUBLE_EQ(ParseReal(c.token), c.value);
        else
            EXPECT_THROW(ParseReal(c.token), TextReadError);
        if (c.integer)
            EXPECT_EQ(ParseInteger(c.token), int(c.value));
        else
            EXPECT_THROW(ParseInteger(c.token), TextReadError);
    }
}

TEST(TextReader, NumbersBeyondASingleRealAreReadErrors)
{
    // The archive rows keep 32-bit reals: a value (after its unit factor) beyond their range
    // is a read error, not an infinity; a tiny one becomes 0.
    struct Case {
        const char* token;
        double factor;
        bool ok;
        float value;
    };
    // The scaled value must fit a float: 1.5707963 · 57.29577951308232 is 90 and 3e38 fits, but
    // 4e38 does not, nor 1e38 · 57.3 or −1e38 · 1000; 1e-50 underflows to 0 and is accepted.
    const Case cases[] = {
        {"1.5707963", 57.29577951308232, true, 90.0f},
        {"3e38", 1, true, 3e38f},
        {"-3e38", 1, true, -3e38f},
        {"4e38", 1, false, 0},
        {"1e38", 57.29577951308232, false, 0}, // radians, in degrees
        {"-1e38", 1000, false, 0},
        {"1e300", 1, false, 0},
        {"inf", 1, false, 0},
        {"-inf", 1, false, 0},
        {"1e-50", 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        if (c.ok) {
            EXPECT_FLOAT_EQ(ParseSingle(c.token, c.factor), c.value);
            // The line scanner skips the leading blank and must give the same value as
            // ParseSingle.
            TLineScanner line(QByteArray(" ") + c.token);
            EXPECT_FLOAT_EQ(line.ReadSingle(c.factor), c.value);
        } else {
            EXPECT_THROW(ParseSingle(c.token, c.factor), TextReadError);
        }
    }
    try {
        ParseSingle("1e38", 57.29577951308232);
    } catch (const TextReadError& e) {
        // The message quotes the token as written, not the scaled value.
        EXPECT_EQ(e.message(), "Ошибка чтения: \"1e38\" вне допустимого диапазона");
    }
}

TEST(TextReader, ReadErrorIsAnInputError)
{
    StreamFixture f("1.0 x2 3\n");
    EXPECT_DOUBLE_EQ(ReadReal(f.file), 1.0);
    // The bad token is caught here as InOutError, so a TextReadError counts as one.
    EXPECT_THROW(ReadReal(f.file), InOutError);
    EXPECT_EQ(ReadInteger(f.file), 3) << "the bad token was consumed";
}

TEST(TextReader, LineScannerNeverLeavesItsLine)
{
    TLineScanner line("  AB    0.123  925.0");
    // ReadChars takes exactly 7 characters, blanks included; ReadReal then skips the blanks before
    // each number.
    EXPECT_EQ(line.ReadChars(7), "  AB   ");
    EXPECT_DOUBLE_EQ(line.ReadReal(), 0.123);
    EXPECT_DOUBLE_EQ(line.ReadReal(), 925.0);
    EXPECT_TRUE(line.SeekEoln());
    // At the line end ReadChars gives nothing and ReadReal throws, since the scanner has no next
    // line to go on to.
    EXPECT_EQ(line.ReadChars(7), "");
    EXPECT_THROW(line.ReadReal(), TextReadError);
}

TEST(TextReader, ColumnsAreCutAtTheLineEnd)
{
    // Columns are 1-based and inclusive, cut at the text's end; a start past the end, or a start
    // of 0, gives empty text.
    EXPECT_EQ(Columns("abcdef", 2, 4), "bcd");
    EXPECT_EQ(Columns("abcdef", 5, 9), "ef");
    EXPECT_EQ(Columns("abcdef", 7, 9), "");
    EXPECT_EQ(Columns("abcdef", 0, 2), "");
}
