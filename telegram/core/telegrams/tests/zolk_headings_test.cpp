#include "settings/ini_reader.h"
#include "telegrams/zolk_headings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class ZolkTest : public ::testing::Test {
protected:
    QString write(const QByteArray& content)
    {
        const QString path = dir.filePath("ZOLK.CNF");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    QTemporaryDir dir;
    zolk_headings z;
    sloy_options options;
};

TEST_F(ZolkTest, EscapesAreDecoded)
{
    const struct { const char* value; std::string expected; } cases[] = {
        {"#$0D#$0A", "\r\n"}, {"AB#$20C", "AB C"}, {"#$4G", "#$4G"}, {"#$4", "#$4"},
        {"#$3D#$0D#$0A", "=\r\n"}, {"x#$ff", "x\xff"}, {"plain text", "plain text"}};
    for (const auto& c : cases)
        EXPECT_EQ(zolk_headings::unescape(c.value), c.expected) << c.value;
}

TEST_F(ZolkTest, TempPartsFillInFromTheOriginalHeadings)
{
    ASSERT_TRUE(z.load(write("[FM35]\nAOrgSecHead=XXAA\nTEMPTail=#$3D#$0D#$0A\n"), &options));
    const std::string org[] = {"XXAA", "TTBB", "TTCC", "TTDD"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(z.orgSecHeads[i], org[i]);
        EXPECT_EQ(z.secHeads[i], org[i]);
        EXPECT_EQ(z.heads[i], "");
    }
    EXPECT_EQ(z.TEMPTail, "=\r\n");
    EXPECT_EQ(z.TEMPSep, "=");
    EXPECT_EQ(z.fm35CRLF, "\n");
    EXPECT_EQ(z.TEMPBBBHead, " ");
    EXPECT_EQ(z.prizCRLF, "\n");
    EXPECT_EQ(z.PrizSep, "");
}

TEST_F(ZolkTest, LayerWindSection)
{
    ASSERT_TRUE(z.load(write("[SLOY]\nSLOYSep=\nYYGGChar=ABC\nSLOYHead=ZCZC\nUTCBias=15\n"
                             "SLOYLoc=Yes\nSLOYmph=on\nSLOYBBBHead=RRA\n"
                             "[FM35]\nSLOYBBBTail=CCA\n"), &options));
    EXPECT_EQ(z.SLOYSep, "=");
    EXPECT_EQ(z.YYGGChar, "A");
    EXPECT_EQ(z.SLOYSecHead, " ");
    EXPECT_EQ(z.SLOYOrgSecHead, "\xD1\xCB\xCE\xC9");
    EXPECT_EQ(options.UTCBias, 2);
    EXPECT_TRUE(options.SLOYLoc);
    EXPECT_TRUE(z.SLOYmph);
    EXPECT_EQ(z.sloyOptions, &options);
    EXPECT_EQ(z.SLOYBBBHead, " "); // read from FM35 only
    EXPECT_EQ(z.SLOYBBBTail, "CCA");

    zolk_headings other;
    sloy_options otherOptions;
    ASSERT_TRUE(other.load(write("[SLOY]\nYYGGChar=#$41\nSLOYHead=Z\nUTCBias=-3\n"), &otherOptions));
    EXPECT_EQ(other.YYGGChar, "#");
    EXPECT_EQ(other.SLOYSecHead, "");
    EXPECT_EQ(otherOptions.UTCBias, 3);
}

TEST_F(ZolkTest, MissingOrDamagedFile)
{
    EXPECT_FALSE(z.load(dir.filePath("none.cnf"), &options));
    EXPECT_EQ(z.secHeads[0], "");
    EXPECT_EQ(z.TEMPSep, "");
    EXPECT_FALSE(options.SLOYLoc);

    // Readable keys around a broken line are used.
    ASSERT_TRUE(z.load(write("[FM35]\nAHead=ZCZC\nbroken line\nTEMPSep=#$3D\n[Priz\nPrizHead=P\n"),
                       &options));
    EXPECT_EQ(z.heads[0], "ZCZC");
    EXPECT_EQ(z.TEMPSep, "=");
    EXPECT_EQ(z.PrizHead, ""); // the broken section line opened no section
}

} // namespace
