// The transfer encodings that Python cannot decode, checked against their rule.

#include "send/MimeMessage.h"

#include <gtest/gtest.h>

namespace {

// Appends the values 0 to 255 three times, 768 octets; since 256 leaves remainder 1 when divided
// by 3, value v sits at positions v, v+256 and v+512, once in each slot of a 3-octet group.
QByteArray everyOctet()
{
    QByteArray data;
    for (int i = 0; i < 3 * 256; ++i)
        data += char(i % 256);
    return data;
}

} // namespace

TEST(MimeMessage, XXEncodingIsTheUUEncodingInItsOwnAlphabet)
{
    const QByteArray data = everyOctet();
    const QByteArray uu = EncodeTransfer(data, MailEncoding::UU, "x");
    const QByteArray xx = EncodeTransfer(data, MailEncoding::XX, "x");
    const QByteArray uuAlphabet =
        "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
    const QByteArray xxAlphabet =
        "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const QList<QByteArray> u = uu.split('\n'), x = xx.split('\n');
    ASSERT_EQ(u.size(), x.size());
    EXPECT_EQ(x.first(), "begin 644 x\r");
    // Starts after the begin line and stops before the last two pieces, "end\r" and whatever
    // follows the final line feed.
    for (int i = 1; i < u.size() - 2; ++i) {
        QByteArray translated = u.at(i);
        // Leaves the last character alone, the '\r' the split keeps, and replaces each other one
        // by the character at the same index in the XX alphabet.
        for (int k = 0; k + 1 < translated.size(); ++k)
            translated[k] = xxAlphabet.at(uuAlphabet.indexOf(translated.at(k)));
        EXPECT_EQ(translated, x.at(i)) << i;
    }
    EXPECT_EQ(x.at(x.size() - 2), "end\r");
    // A known vector: "Cat" is the 6-bit groups 16, 54, 5, 52 after the length 3.
    EXPECT_EQ(EncodeTransfer("Cat", MailEncoding::XX, "c").split('\n').at(1),
              QByteArray("1Eq3o\r"));
}
