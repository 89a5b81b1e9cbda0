// The FTP task sections of ZOLK.CNF: defaults, reductions and the required keys.

#include "StationError.h"
#include "send/FtpTask.h"
#include "settings/uMyIni.h"
#include "support/zolk_file.h"

#include <gtest/gtest.h>

TEST(FtpTaskSection, DefaultsReductionsAndRequiredKeys)
{
    // The expected values show the reductions: a negative number is taken by its magnitude (-2048,
    // -21), chunks of 100 and 5000 both come out as 1024, 256 is kept, and "0x15" ends as port 21.
    struct Case {
        const char *chunk, *port;
        int wantChunk, wantPort;
    } cases[] = {{"100", "-21", 1024, 21},
                 {"5000", "2121", 1024, 2121},
                 {"-2048", "21", 2048, 21},
                 {"256", "0x15", 256, 21}};
    for (const Case& c : cases) {
        // Each section also has PATH padded with spaces, a negative connect time-out and a
        // five-letter CCCC0, so trimming, magnitude and cutting to four letters are checked every
        // time.
        ZolkFile z(QStringLiteral("[FTPBIN]\r\nURL=ftp.example.org\r\nUSER=u\r\nPWD=p\r\nCHUNK=%"
                                  "1\r\nPort=%2\r\nPATH=  /in/bufr  \r\n"
                                  "TOUT_CONNECT=-1500\r\nCCCC0=RUMSX\r\n")
                       .arg(QString::fromLatin1(c.chunk), QString::fromLatin1(c.port)));
        tFTPTaskRecord t;
        ASSERT_TRUE(ReadFTPTask(TMyIniFile(z.path()), QStringLiteral("FTPBIN"), t));
        EXPECT_EQ(t.Chunk, c.wantChunk) << c.chunk;
        EXPECT_EQ(t.Port, c.wantPort) << c.port;
        EXPECT_EQ(t.Path, QStringLiteral("/in/bufr"));
        EXPECT_EQ(t.ConnectTimeout, 1500u);
        EXPECT_EQ(t.CCCC, QStringLiteral("RUMS"));
        // These keys are absent, so the flags keep their defaults.
        EXPECT_TRUE(t.WMOOld && t.CheckSize && t.CheckExisting && !t.Passive && !t.Ftps &&
                    !t.Insecure);
    }
    // Values beyond 16 bits are refused with the file, key and value named.
    for (const char* big : {"CHUNK=70000", "Port=70000"}) {
        // Here the reader throws StationError instead of returning false.
        ZolkFile z(QStringLiteral("[FTPTXT]\r\nURL=h\r\nUSER=u\r\nPWD=p\r\n") +
                   QString::fromLatin1(big));
        tFTPTaskRecord t;
        try {
            ReadFTPTask(TMyIniFile(z.path()), QStringLiteral("FTPTXT"), t);
            ADD_FAILURE() << big;
        } catch (const StationError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Проверьте настройки в файле %1\r[FTPTXT] %2: "
                                                  "допустимо -65535..65535")
                                       .arg(z.path(), QString::fromLatin1(big)));
        }
    }
    for (const char* missing : {"URL", "USER", "PWD"}) {
        QString text = QStringLiteral("[FTPTXT]\r\nURL=h\r\nUSER=u\r\nPWD=p\r\n");
        // Renaming one key to X= drops just that required key, so each missing key alone must make
        // ReadFTPTask return false.
        text.replace(QString::fromLatin1(missing) + QLatin1Char('='), QStringLiteral("X="));
        ZolkFile z(text);
        tFTPTaskRecord t;
        EXPECT_FALSE(ReadFTPTask(TMyIniFile(z.path()), QStringLiteral("FTPTXT"), t)) << missing;
    }
}
