// The SMTP task sections of ZOLK.CNF: reductions of the codes and the tick, the server
// name and port, a port typed wrong refused.

#include "StationError.h"
#include "send/SmtpTask.h"
#include "settings/uMyIni.h"
#include "support/zolk_file.h"

#include <gtest/gtest.h>

// Each row gives raw HeadKod, TextKod, mime and Tick values and what they must read as: the codes
// 5, -2 and 9 read as KOI8R, UTF7 and Base64, a tick of 100 rises to 150 and 20000 falls to 5000,
// and a tick of 0 stays 0 with Beat off.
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
        // Fills HeadKod, TextKod, mime and Tick from the row; host, login, kenwort and receipt are
        // the same in every row.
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
        // With no keys for them in the section, Mixed, ForceMixed and Raw read as true and TLS and
        // SSL as false.
        EXPECT_TRUE(t.Receipt && t.Mixed && t.ForceMixed && t.Raw && !t.TLS && !t.SSL);
    }
    // A section without a kenwort key is not read, so ReadSMTPTask returns false.
    ZolkFile z(QStringLiteral("[SMTPTXT]\r\nhost=mail\r\nlogin=l\r\n"));
    tSMTPTaskRecord t;
    EXPECT_FALSE(ReadSMTPTask(TMyIniFile(z.path()), QStringLiteral("SMTPTXT"), t));
}

// SplitSmtpHost trims blanks and uses the default 25 when no port, or an empty one, follows the
// colon; ports above 65535, 0, negatives, trailing letters and inner blanks are refused, with the
// name still split off and the port left at 25.
TEST(SmtpTaskSection, HostNameAndPort)
{
    struct Case {
        const char* host;
        bool accepted;
        const char* name;
        int port;
    } cases[] = {
        {" mail.example.org : 2525 ", true, "mail.example.org", 2525},
        {"mail.example.org", true, "mail.example.org", 25},
        {"mail.example.org:", true, "mail.example.org", 25},
        {"127.0.0.1:65535", true, "127.0.0.1", 65535},
        {"127.0.0.1:99999", false, "127.0.0.1", 25},
        {"127.0.0.1:25x", false, "127.0.0.1", 25},
        {"127.0.0.1:0", false, "127.0.0.1", 25},
        {"127.0.0.1:-25", false, "127.0.0.1", 25},
        {"127.0.0.1:2 5", false, "127.0.0.1", 25},
    };
    for (const Case& c : cases) {
        const QString host = QString::fromLatin1(c.host);
        QString name;
        int port = 0;
        EXPECT_EQ(SplitSmtpHost(host, 25, name, port), c.accepted) << c.host;
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.host;
        EXPECT_EQ(port, c.port) << c.host;

        // A port typed wrong stops the reading of the section, naming file, key and value.
        ZolkFile z(QStringLiteral("[SMTPBIN]\r\nhost=%1\r\nlogin=l\r\nkenwort=k\r\n").arg(host));
        tSMTPTaskRecord t;
        // Reaching the line after the read means the host was accepted, reaching the catch means
        // it was refused; each branch checks that against the row.
        try {
            EXPECT_TRUE(ReadSMTPTask(TMyIniFile(z.path()), QStringLiteral("SMTPBIN"), t));
            EXPECT_TRUE(c.accepted) << c.host << " is accepted";
        } catch (const StationError& e) {
            EXPECT_FALSE(c.accepted) << c.host;
            EXPECT_EQ(e.message(), QStringLiteral("Проверьте настройки в файле %1\r[SMTPBIN] "
                                                  "host=%2: допустимо сервер[:порт 1..65535]")
                                       .arg(z.path(), host.trimmed()));
        }
    }
}
