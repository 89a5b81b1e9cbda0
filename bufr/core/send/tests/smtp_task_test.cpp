// The SMTP task sections of ZOLK.CNF: reductions of the codes and the tick, the server
// name and port.

#include "send/SmtpTask.h"
#include "settings/uMyIni.h"
#include "support/zolk_file.h"

#include <gtest/gtest.h>

TEST(SmtpTaskSection, ReductionsOfCodesAndTick)
{
    struct Case {
        const char *head, *text, *mime, *tick;
        MailCharset wantHead, wantText;
        MailEncoding wantMime;
        int wantTick;
        bool wantBeat;
    } cases[] = {
        {"5", "-2", "9", "0", MailCharset::KOI8R, MailCharset::UTF7, MailEncoding::Base64, 0,
         false},
        {"0", "3", "2", "100", MailCharset::CP1251, MailCharset::UTF8,
         MailEncoding::QuotedPrintable, 150, true},
        {"1", "1", "0", "20000", MailCharset::KOI8R, MailCharset::KOI8R, MailEncoding::SevenBit,
         5000, true},
    };
    for (const Case& c : cases) {
        ZolkFile z(QStringLiteral("[SMTPBIN]\r\nhost=mail:25\r\nlogin=l\r\nkenwort=k\r\nHeadKod=%"
                                  "1\r\nTextKod=%2\r\nmime=%3\r\nTick=%4\r\nreceipt=1\r\n")
                       .arg(QString::fromLatin1(c.head), QString::fromLatin1(c.text),
                            QString::fromLatin1(c.mime), QString::fromLatin1(c.tick)));
        tSMTPTaskRecord t;
        ASSERT_TRUE(ReadSMTPTask(TMyIniFile(z.path()), QStringLiteral("SMTPBIN"), t));
        EXPECT_EQ(t.HeadCharset, c.wantHead);
        EXPECT_EQ(t.TextCharset, c.wantText);
        EXPECT_EQ(t.Encoding, c.wantMime);
        EXPECT_EQ(t.Tick, c.wantTick);
        EXPECT_EQ(t.Beat, c.wantBeat);
        EXPECT_TRUE(t.Receipt && t.Mixed && t.ForceMixed && t.Raw && !t.TLS && !t.SSL);
    }
    ZolkFile z(QStringLiteral("[SMTPTXT]\r\nhost=mail\r\nlogin=l\r\n"));
    tSMTPTaskRecord t;
    EXPECT_FALSE(ReadSMTPTask(TMyIniFile(z.path()), QStringLiteral("SMTPTXT"), t));
}

TEST(SmtpTaskSection, HostNameAndPort)
{
    QString name;
    int port = 0;
    SplitSmtpHost(QStringLiteral(" mail.example.org : 2525 "), 25, name, port);
    EXPECT_EQ(name, QStringLiteral("mail.example.org"));
    EXPECT_EQ(port, 2525);
    SplitSmtpHost(QStringLiteral("mail.example.org"), 25, name, port);
    EXPECT_EQ(port, 25);
}
