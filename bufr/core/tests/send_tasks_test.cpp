// The FTP and SMTP task sections of ZOLK.CNF, the WMO "old" FTP frames and names, and the
// password scrambling rule.

#include "FtpTask.h"
#include "PasswordScramble.h"
#include "SendCommon.h"
#include "SmtpTask.h"
#include "StationError.h"
#include "WmoFtpFrame.h"
#include "ZolkCnf.h"
#include "uMyIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <gtest/gtest.h>

namespace {

// A ZOLK.CNF holding Lines (CP1251).
class ZolkFile {
public:
    // The text is encoded to CP1251 and written into a fresh temporary folder; the file lasts as
    // long as this object.
    explicit ZolkFile(const QString& lines)
    {
        QFile f(dir.path() + QStringLiteral("/ZOLK.CNF"));
        f.open(QIODevice::WriteOnly);
        f.write(QTextCodec::codecForName("Windows-1251")->fromUnicode(lines));
    }
    QString path() const { return dir.path() + QStringLiteral("/ZOLK.CNF"); }

private:
    // Owns the folder, which QTemporaryDir removes when the ZolkFile is destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST(FtpTaskSection, DefaultsReductionsAndRequiredKeys)
{
    // The table shows the sign dropped, hexadecimal accepted ("0x15" is 21), and chunk sizes 100
    // and 5000 both replaced by 1024 while 256 and 2048 are kept.
    struct Case {
        const char *chunk, *port;
        int wantChunk, wantPort;
    } cases[] = {{"100", "-21", 1024, 21},
                 {"5000", "2121", 1024, 2121},
                 {"-2048", "21", 2048, 21},
                 {"256", "0x15", 256, 21}};
    for (const Case& c : cases) {
        // Every case also has a padded PATH, a negative TOUT_CONNECT and a five-letter CCCC0,
        // giving a trimmed path, 1500 and "RUMS"; the flags not in the file take the values
        // checked below.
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
        EXPECT_TRUE(t.WMOOld && t.CheckSize && t.CheckExisting && !t.Passive && !t.Ftps &&
                    !t.Insecure);
    }
    // 70000 for either key raises RangeError instead of being reduced.
    for (const char* big : {"CHUNK=70000", "Port=70000"}) {
        ZolkFile z(QStringLiteral("[FTPTXT]\r\nURL=h\r\nUSER=u\r\nPWD=p\r\n") +
                   QString::fromLatin1(big));
        tFTPTaskRecord t;
        EXPECT_THROW(ReadFTPTask(TMyIniFile(z.path()), QStringLiteral("FTPTXT"), t), RangeError)
            << big;
    }
    // Renaming each required key in turn to X makes the read return false.
    for (const char* missing : {"URL", "USER", "PWD"}) {
        QString text = QStringLiteral("[FTPTXT]\r\nURL=h\r\nUSER=u\r\nPWD=p\r\n");
        text.replace(QString::fromLatin1(missing) + QLatin1Char('='), QStringLiteral("X="));
        ZolkFile z(text);
        tFTPTaskRecord t;
        EXPECT_FALSE(ReadFTPTask(TMyIniFile(z.path()), QStringLiteral("FTPTXT"), t)) << missing;
    }
}

TEST(SmtpTaskSection, ReductionsOfCodesAndTick)
{
    // HeadKod 5 and 1 both give KOI8R, TextKod -2 gives UTF7 and mime 9 gives Base64; Tick 0 turns
    // the beat off, while 100 and 20000 come out as 150 and 5000.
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
    // The section lacks kenwort, and the read returns false.
    ZolkFile z(QStringLiteral("[SMTPTXT]\r\nhost=mail\r\nlogin=l\r\n"));
    tSMTPTaskRecord t;
    EXPECT_FALSE(ReadSMTPTask(TMyIniFile(z.path()), QStringLiteral("SMTPTXT"), t));
}

TEST(WmoOldFrame, LengthsIdentifiersAndNames)
{
    const QByteArray text(100, 'T');
    const QByteArray frame = WmoOldTextFrame(text, 7);
    // 100 bytes of text plus framing make 124; the leading "00000114" is the frame size less its
    // first 10 characters, followed by format "00", SOH CR CR LF and sequence "007".
    EXPECT_EQ(frame.size(), 124);
    EXPECT_EQ(frame.left(17), QByteArray("0000011400\x01\r\r\n007"));
    EXPECT_TRUE(frame.endsWith("T\r\r\n\x03"));
    // A BUFR file with the bulletin framing says "00", a bare message "01".
    EXPECT_EQ(WmoOldBinaryFrame("\x01\r\r\n123\r\r\nBUFR7777\r\r\n\x03").mid(8, 2),
              QByteArray("00"));
    // The 12-byte bare message gives length "00000012", its own size, and format "01".
    const QByteArray bare = WmoOldBinaryFrame("BUFR....7777");
    EXPECT_EQ(bare.left(10), QByteArray("0000001201"));
    // Names are CCCC, an eight-digit sequence and ".a" for text or ".b" for binary; with no CCCC,
    // station 27037 gives "7037".
    EXPECT_EQ(WmoOldFileName(QStringLiteral("RUMS"), 42, false), QStringLiteral("RUMS00000042.a"));
    EXPECT_EQ(WmoOldFileName(WmoOldCCCC(QString(), QStringLiteral("27037")), 1, true),
              QStringLiteral("703700000001.b"));
    // A CCCC containing "../" yields a name IsSafeRemoteName refuses.
    EXPECT_FALSE(IsSafeRemoteName(WmoOldFileName(QStringLiteral("../x"), 1, true)));
}

TEST(PasswordRule, RoundTripAndKnownVector)
{
    // "ab" XOR "k" = 0x61^0x6B, 0x62^0x6B.
    EXPECT_EQ(ScramblePassword(QStringLiteral("ab"), QStringLiteral("k")), QStringLiteral("0a09"));
    // Upper-case hex digits are accepted when unscrambling.
    EXPECT_EQ(UnscramblePassword(QStringLiteral("0A09"), QStringLiteral("k")),
              QStringLiteral("ab"));
    // An empty key leaves the bytes unchanged, so the result is their plain hex.
    EXPECT_EQ(ScramblePassword(QStringLiteral("ab"), QString()), QStringLiteral("6162"));
    const QString password = QStringLiteral("Пароль-2024!");
    EXPECT_EQ(UnscramblePassword(ScramblePassword(password, QStringLiteral("ключ")),
                                 QStringLiteral("ключ")),
              password);
    try {
        // Odd-length hex raises RangeError, and its message must not repeat the input.
        UnscramblePassword(QStringLiteral("0a0"), QStringLiteral("k"));
        FAIL();
    } catch (const RangeError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("0a0")));
    }
}

TEST(ProtocolLines, SecretsAreRedacted)
{
    // The PASS argument and the AUTH PLAIN payload are replaced; with the second argument true the
    // whole line is, and a USER line stays as it was.
    EXPECT_EQ(RedactProtocolLine(QStringLiteral("PASS s3cret"), false),
              QStringLiteral("PASS ****"));
    EXPECT_EQ(RedactProtocolLine(QStringLiteral("AUTH PLAIN AHN0YXRpb24Ac2VjcmV0"), false),
              QStringLiteral("AUTH PLAIN ****"));
    EXPECT_EQ(RedactProtocolLine(QStringLiteral("c2VjcmV0"), true), QStringLiteral("****"));
    EXPECT_EQ(RedactProtocolLine(QStringLiteral("USER station"), false),
              QStringLiteral("USER station"));
    // A header value holding CR LF is refused.
    EXPECT_FALSE(IsSafeHeaderValue(QStringLiteral("a\r\nBcc: x")));
}

TEST(SendTaskSections, ChannelsChooseTheSectionsAndTheMailAddressesJoin)
{
    TMailLayout text, bin;
    bin.MailTo = QStringLiteral("gts@example.org");
    bin.MailFrom = QStringLiteral("station@example.org");
    bin.BCCTo = QStringLiteral("archive@example.org");
    {
        // With TLG 1 and BUFR 4 only SMTPBIN is read; its To, From and BCC come from the bin
        // layout, and the SYSMAIL command is read unchanged.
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
        // Each file holds only an incomplete FTPTXT, so the first task the channel values require
        // fails: 2 needs an FTP section and 4 an SMTP one, while TLG 1 needs none, as the FTPBIN
        // case shows.
        ZolkFile z(QStringLiteral("[FTPTXT]\r\nURL=h\r\n"));
        TSpooling spooling;
        spooling.TLG = c.tlg;
        spooling.BUFR = c.bufr;
        TSendTasks tasks;
        try {
            ReadSendTasks(TMyIniFile(z.path()), spooling, text, bin, tasks);
            // ADD_FAILURE records a missing exception but lets the loop go on to the next case.
            ADD_FAILURE() << c.message;
        } catch (const StationError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}
