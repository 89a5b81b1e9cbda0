// The send channels of ZOLK.CNF choose the task sections that are read; a number or switch of
// a task section typed wrong stops the reading.

#include "StationError.h"
#include "send/SendTasks.h"
#include "settings/ZolkCnf.h"
#include "settings/uMyIni.h"
#include "support/zolk_file.h"

#include <gtest/gtest.h>

// With TLG 1 and BUFR 4 only the SMTPBIN task is needed. The binary layout's addresses become its
// To, From and BCC lists, CC stays empty, and the SYSMAIL command is read whole, spaces and
// trailing "--" included.
TEST(SendTaskSections, ChannelsChooseTheSectionsAndTheMailAddressesJoin)
{
    // Only bin carries addresses, so the SMTPBIN task can only have taken them from the binary
    // layout.
    TMailLayout text, bin;
    bin.MailTo = QStringLiteral("gts@example.org");
    bin.MailFrom = QStringLiteral("station@example.org");
    bin.BCCTo = QStringLiteral("archive@example.org");
    {
        ZolkFile z(QStringLiteral("[SMTPBIN]\r\nhost=mail\r\nlogin=l\r\nkenwort=k\r\n[SYSMAIL]"
                                  "\r\nCommand=/usr/sbin/sendmail -i --\r\n"));
        TSpooling spooling;
        spooling.TLG = 1;
        spooling.BUFR = 4;
        TSendTasks tasks;
        ReadSendTasks(TMyIniFile(z.path()), spooling, text, bin, tasks);
        EXPECT_EQ(tasks.SmtpBin.ToList, bin.MailTo);
        EXPECT_EQ(tasks.SmtpBin.From, bin.MailFrom);
        EXPECT_EQ(tasks.SmtpBin.BCCList, bin.BCCTo);
        EXPECT_TRUE(tasks.SmtpBin.CCList.isEmpty());
        EXPECT_FALSE(tasks.SmtpBin.TextMode);
        EXPECT_EQ(tasks.SysMail.Command, QStringLiteral("/usr/sbin/sendmail -i --"));
    }
    // The file holds FTPTXT with a URL alone. Channel 2 for TLG wants FTPTXT and finds it
    // incomplete, channel 2 for BUFR wants the absent FTPBIN, and channel 4 for TLG wants the
    // absent SMTPTXT; each stops with its own fixed message.
    struct Case {
        int tlg, bufr;
        const char* message;
    } cases[] = {{2, 1, "Ошибка загрузки FTPTXT!"},
                 {1, 2, "Ошибка загрузки FTPBIN!"},
                 {4, 1, "SMTPTXT-ошибка загрузки настроек!"}};
    for (const Case& c : cases) {
        ZolkFile z(QStringLiteral("[FTPTXT]\r\nURL=h\r\n"));
        TSpooling spooling;
        spooling.TLG = c.tlg;
        spooling.BUFR = c.bufr;
        TSendTasks tasks;
        try {
            ReadSendTasks(TMyIniFile(z.path()), spooling, text, bin, tasks);
            // Reached only when no error was thrown; the case's message in the report tells which
            // channel passed.
            ADD_FAILURE() << c.message;
        } catch (const StationError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(SendTaskSections, ValuesTypedWrongAreRefusedNamingFileKeyAndAllowedValues)
{
    // The allowed text shows which reader was used: "0 или 1" for switches, the range for bounded
    // integers such as ports, and "целое число" for unbounded integers such as timeouts. A value
    // that fails to parse is refused just like one out of range.
    struct Case {
        const char* section;
        const char* line;
        const char* allowed;
    } cases[] = {
        {"FTPTXT", "PASV=yes", "0 или 1"},
        {"FTPTXT", "Port=21a", "-65535..65535"},
        {"FTPBIN", "Port=70000", "-65535..65535"},
        {"FTPBIN", "CHUNK=-70000", "-65535..65535"},
        {"FTPBIN", "TOUT_CONNECT=5 s", "целое число"},
        {"FTPBIN", "TOUT_RECEIVE=1.5", "целое число"},
        {"FTPTXT", "TOUT_SEND=60000ms", "целое число"},
        {"FTPTXT", "CHECKSIZE=да", "0 или 1"},
        {"FTPBIN", "FTPWMOOLD=true", "0 или 1"},
        {"FTPBIN", "encode=on", "0 или 1"},
        {"FTPTXT", "FTPS=1.0", "0 или 1"},
        {"SMTPTXT", "TLS=yes", "0 или 1"},
        {"SMTPBIN", "SSL=+", "0 или 1"},
        {"SMTPBIN", "mime=base64", "целое число"},
        {"SMTPTXT", "HeadKod=koi8", "целое число"},
        {"SMTPBIN", "Tick=1000ms", "целое число"},
        {"SMTPTXT", "Timeout=60 000", "целое число"},
        {"SMTPBIN", "cipher=нет", "0 или 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString section = QString::fromLatin1(c.section);
        const QString line = QString::fromUtf8(c.line);
        // The section is complete but for the one value typed wrong.
        ZolkFile z(QStringLiteral("[%1]\r\nURL=h\r\nUSER=u\r\nPWD=p\r\nhost=mail\r\nlogin=l\r\n"
                                  "kenwort=k\r\n%2\r\n")
                       .arg(section, line));
        TSpooling spooling;
        // 2 selects an FTP section and 4 an SMTP one; the other channel is set to 1, which reads
        // no section here. E.g. SMTPBIN gives TLG 1 and BUFR 4.
        const int channel = section.startsWith(QLatin1String("FTP")) ? 2 : 4;
        spooling.TLG = section.endsWith(QLatin1String("TXT")) ? channel : 1;
        spooling.BUFR = section.endsWith(QLatin1String("BIN")) ? channel : 1;
        TMailLayout text, bin;
        TSendTasks tasks;
        try {
            ReadSendTasks(TMyIniFile(z.path()), spooling, text, bin, tasks);
            ADD_FAILURE() << "read without an error";
        } catch (const StationError& e) {
            // The wrong line appears as written, key=value, after a CR following the file path and
            // after the section in brackets.
            EXPECT_EQ(e.message(), QString("Проверьте настройки в файле %1\r[%2] %3: допустимо %4")
                                       .arg(z.path(), section, line, QString::fromUtf8(c.allowed)));
        }
    }
}
