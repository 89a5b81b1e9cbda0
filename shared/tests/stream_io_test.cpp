// The text file over a stream: where reading and writing start, and what stays of the stream.

#include "StationError.h"
#include "StreamIO.h"

#include <QBuffer>
#include <gtest/gtest.h>

TEST(TextStream, ReadStartsAtTheFirstOctetAndLinesEndAnyWay)
{
    QByteArray bytes("one\r\ntwo\nthree\rfour");
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    stream.seek(6);
    TTextFile f;
    f.AssignTextStream(&stream);
    // Reset starts from octet 0 even though the stream was left at octet 6.
    f.Reset();
    EXPECT_EQ(f.ReadLn(), "one");
    EXPECT_EQ(f.ReadLn(), "two");
    EXPECT_EQ(f.ReadLn(), "three");
    // CRLF, LF and a lone CR all end a line; Eof stays false while the unterminated last line is
    // unread, and after it both Eof and Eoln hold.
    EXPECT_FALSE(f.Eof());
    EXPECT_EQ(f.ReadLn(), "four");
    EXPECT_TRUE(f.Eof());
    EXPECT_TRUE(f.Eoln());
}

TEST(TextStream, LongInputCrossesTheBuffer)
{
    QByteArray bytes(1000, 'x');
    bytes[300] = '\n';
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TTextFile f;
    f.AssignTextStream(&stream);
    f.Reset();
    // The 300 octets before the LF and the 699 after it each come back as one whole line.
    EXPECT_EQ(f.ReadLn().size(), 300);
    EXPECT_EQ(f.ReadLn().size(), 699);
}

TEST(TextStream, RewriteKeepsTheTailAndAppendWritesAtTheEnd)
{
    QByteArray bytes(100, 'a');
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadWrite);
    TTextFile f;
    f.AssignTextStream(&stream);
    f.Rewrite();
    f.Write(QByteArray("12345"));
    f.Close();
    // Rewrite writes from octet 0 without truncating, so the last 95 octets survive, and Close
    // leaves the stream at the written end.
    EXPECT_EQ(bytes, QByteArray("12345") + QByteArray(95, 'a'));
    EXPECT_EQ(stream.pos(), 5);

    QByteArray ten("0123456789");
    QBuffer small(&ten);
    small.open(QIODevice::ReadWrite);
    f.AssignTextStream(&small);
    f.Append();
    f.WriteLn(QStringLiteral("Ж"));
    f.Close();
    // Append writes after the existing ten octets; Ж goes out as the single octet 0xC6, WriteLn
    // ends it with CRLF, and Close leaves the caller's stream open.
    EXPECT_EQ(ten, QByteArray("0123456789\xC6\r\n"));
    EXPECT_TRUE(small.isOpen());
}

TEST(TextStream, NullStreamAndWrongModeAreErrors)
{
    TTextFile f;
    EXPECT_THROW(f.AssignTextStream(nullptr), StationError);
    EXPECT_THROW(f.Reset(), StationError);
    QByteArray bytes("x");
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadWrite);
    f.AssignTextStream(&stream);
    f.Reset();
    // A file reset for reading refuses writes, and one rewritten for writing refuses reads.
    EXPECT_THROW(f.Write(QByteArray("y")), InOutError);
    f.Rewrite();
    char c;
    EXPECT_THROW(f.ReadChar(c), InOutError);
}
