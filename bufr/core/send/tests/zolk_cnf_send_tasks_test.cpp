// The send channels of ZOLK.CNF choose the task sections that are read.

#include "StationError.h"
#include "send/SendTasks.h"
#include "settings/ZolkCnf.h"
#include "settings/uMyIni.h"
#include "support/zolk_file.h"

#include <gtest/gtest.h>

TEST(SendTaskSections, ChannelsChooseTheSectionsAndTheMailAddressesJoin)
{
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
            ADD_FAILURE() << c.message;
        } catch (const StationError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}
