// The SMTP sender against a real SMTP server on 127.0.0.1; each stored mail is read back by
// Python's email package, which must find exactly what was meant: decoded headers, the charset
// labels, the text, the attachment octet for octet, and no trace of blind copies.

#include "send/MimeMessage.h"
#include "send/SmtpSender.h"
#include "settings/PasswordScramble.h"
#include "support/python_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCodec>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Mixes Cyrillic letters with ASCII, so the header read back at the Subject check only matches if
// its encoding and its charset label agree.
const QString kSubject = QStringLiteral("TTAA: выпуск 12 мая, станция Вологда");
// A framed text part as the station saves it: the heading ends in CR CR LF, the last line has
// no line end.
const QString kTelegram = QStringLiteral(
    "USRS01 RUMS 230600\r\r\nTTAA 62001 27037 99012 10156 04556=\r\n.\r\nПРИЗ слой 5 м\r\nNNNN");

// The 768 octets are followed by CR LF, a line holding only '.', a line starting with '.' and a
// bare LF; the attachment check expects all of them back unchanged.
QByteArray everyOctet()
{
    QByteArray data;
    for (int i = 0; i < 3 * 256; ++i)
        data += char(i % 256);
    return data + "\r\n.\r\n.line\n";
}

class SmtpSend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no server starts without a store folder.
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("store"));
        store = dir.path() + QStringLiteral("/store");
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void; a failed start is reported and the object is still returned. The password
    // given here is the one task() sets, so logins succeed unless a test changes it.
    std::unique_ptr<PythonServer> server(const QStringList& options = {})
    {
        auto s = std::make_unique<PythonServer>();
        QString error;
        EXPECT_TRUE(s->start(QStringLiteral("smtp_server.py"),
                             QStringList{QStringLiteral("--store"), store,
                                         QStringLiteral("--password"), QStringLiteral("pw-Ключ")} +
                                 options,
                             &error))
            << error.toStdString();
        return s;
    }

    // The host keeps blanks around the name and the port, so every send also checks that they are
    // trimmed; the first To entry quotes a display name holding a comma, so splitting the list on
    // commas alone would cut it in two; the Bcc address must reach the envelope but no header.
    tSMTPTaskRecord task(int port)
    {
        tSMTPTaskRecord t;
        t.Host = QStringLiteral(" 127.0.0.1 : %1 ").arg(port);
        t.Login = QStringLiteral("station");
        t.Password = QStringLiteral("pw-Ключ");
        t.Subject = kSubject;
        t.From = QStringLiteral("Станция <station@example.org>");
        t.ToList = QStringLiteral("\"Центр, ГТС\" <gts@example.org>, second@example.org");
        t.CCList = QStringLiteral("copy@example.org");
        t.BCCList = QStringLiteral("hidden@example.org");
        t.TextMode = true;
        t.Body = kTelegram; // the time-out is the default: a busy machine may answer slowly
        return t;
    }

    // Status and progress texts go into the same list, so the password check at the end of the
    // charset test covers both kinds.
    SendResult send(const tSMTPTaskRecord& t)
    {
        SendEvents e;
        e.Status = [this](const QString& s) { statuses << s; };
        e.Progress = [this](const QString& s) { statuses << s; };
        return SendMailBySmtp(t, e, cancel);
    }

    QStringList stored() const
    {
        return QDir(store).entryList({QStringLiteral("*.eml")}, QDir::Files);
    }
    // Returns an empty object when n.json cannot be opened, so the field checks see missing values
    // and fail.
    QJsonObject envelope(int n) const
    {
        QFile f(store + QStringLiteral("/%1.json").arg(n));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object()
                                           : QJsonObject();
    }
    QString authLog() const
    {
        QFile f(store + QStringLiteral("/auth.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString store;
    QStringList statuses;
    CancelFlag cancel{false};
};

// Part n as the Python reader reports it, its payload as a hex string, turned back into octets.
QByteArray partOctets(const QJsonObject& mail, int n)
{
    return QByteArray::fromHex(mail[QStringLiteral("parts")]
                                   .toArray()
                                   .at(n)
                                   .toObject()[QStringLiteral("hex")]
                                   .toString()
                                   .toLatin1());
}

QString partField(const QJsonObject& mail, int n, const char* field)
{
    return mail[QStringLiteral("parts")]
        .toArray()
        .at(n)
        .toObject()[QString::fromLatin1(field)]
        .toString();
}

} // namespace

// Sends 4 charsets × 6 encodings × Raw off and on, 48 mails through one server, reading each back
// as n.eml right after its send.
TEST_F(SmtpSend, TextMailArrivesAsMeantInEveryCharsetAndEncoding)
{
    STATION_NEED_PYTHON_MODULE("aiosmtpd");
    auto s = server();
    int n = 0;
    for (int charset = 0; charset < 4; ++charset) {
        for (int encoding = 0; encoding < 6; ++encoding) {
            for (const bool raw : {false, true}) {
                SCOPED_TRACE(QStringLiteral("charset %1 encoding %2 raw %3")
                                 .arg(charset)
                                 .arg(encoding)
                                 .arg(raw)
                                 .toStdString());
                tSMTPTaskRecord t = task(s->port());
                // Header and text charset both take the loop's value; the casts assume 0 to 3 are
                // values of MailCharset and 0 to 5 values of MailEncoding.
                t.HeadCharset = t.TextCharset = static_cast<MailCharset>(charset);
                t.Encoding = static_cast<MailEncoding>(encoding);
                t.Raw = raw;
                // Asks for a receipt only with charset 0, so both the presence and the absence of
                // the receipt headers are checked.
                t.Receipt = charset == 0;
                const SendResult r = send(t);
                ASSERT_TRUE(r.sent()) << r.Detail.toStdString();
                ++n;
                const QJsonObject mail =
                    ReadMailWithPython(store + QStringLiteral("/%1.eml").arg(n));
                const QJsonObject h = mail[QStringLiteral("headers")].toObject();
                EXPECT_EQ(h[QStringLiteral("Subject")].toString(), kSubject);
                EXPECT_EQ(h[QStringLiteral("From")].toString(),
                          QStringLiteral("Станция <station@example.org>"));
                EXPECT_TRUE(
                    h[QStringLiteral("To")].toString().contains(QStringLiteral("Центр, ГТС")));
                EXPECT_EQ(h[QStringLiteral("Cc")].toString(), QStringLiteral("copy@example.org"));
                EXPECT_TRUE(h[QStringLiteral("Bcc")].isNull());
                EXPECT_EQ(h[QStringLiteral("Return-Receipt-To")].isNull(), !t.Receipt);
                if (t.Receipt) {
                    EXPECT_EQ(h[QStringLiteral("Disposition-Notification-To")].toString(), t.From);
                }
                // Every combination must arrive as a multipart/mixed root with the telegram as
                // part 0.
                EXPECT_EQ(mail[QStringLiteral("root")].toString(),
                          QStringLiteral("multipart/mixed"));
                // The label names the octets' charset, so the text decodes as written.
                const QString label = partField(mail, 0, "charset");
                // A label Qt does not know gives an empty text instead of a call through a null
                // codec.
                const QString text =
                    QTextCodec::codecForName(label.toLatin1())
                        ? QTextCodec::codecForName(label.toLatin1())->toUnicode(partOctets(mail, 0))
                        : QString();
                // Qt has no UTF-7 codec (checked below); Python has no XX decoder (checked by a
                // vector).
                if (label != QLatin1String("utf-7") && t.Encoding != MailEncoding::XX) {
                    EXPECT_EQ(text.toStdString(), kTelegram.toStdString());
                }
                // With Raw the label must be windows-1251 whatever TextCharset says; otherwise it
                // is the name of the chosen charset.
                EXPECT_EQ(label, raw ? QStringLiteral("windows-1251")
                                     : QString::fromLatin1(MailCharsetName(t.TextCharset)));
                const QJsonObject env = envelope(n);
                // Four envelope recipients: the two To addresses, the Cc and, last at index 3, the
                // Bcc.
                EXPECT_EQ(env[QStringLiteral("rcpt_tos")].toArray().size(), 4);
                EXPECT_EQ(env[QStringLiteral("rcpt_tos")].toArray().at(3).toString(),
                          QStringLiteral("hidden@example.org"));
                // The envelope sender is the address part of From, without its display name.
                EXPECT_EQ(env[QStringLiteral("mail_from")].toString(),
                          QStringLiteral("station@example.org"));
            }
        }
    }
    // No blind copy and no password anywhere in the stored data or the status texts.
    for (const QString& name : stored()) {
        // Reads every stored file matching *.eml, so none of the 48 mails may hold the text
        // hidden@ anywhere.
        QFile f(store + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("hidden@"));
    }
    // Runs over every line gathered from all 48 sends; a failing line is printed with the failure.
    for (const QString& line : statuses)
        EXPECT_FALSE(line.contains(QStringLiteral("pw-")) || line.contains(QStringLiteral("cHctS")))
            << line.toStdString();
}

// Sends one UTF-7 text in Base64 and decodes its octets with Python's utf-7 codec, the check the
// charset loop skips because Qt has none.
TEST_F(SmtpSend, Utf7TextDecodesInPython)
{
    STATION_NEED_PYTHON_MODULE("aiosmtpd");
    auto s = server();
    tSMTPTaskRecord t = task(s->port());
    t.TextCharset = MailCharset::UTF7;
    t.Raw = false;
    t.Encoding = MailEncoding::Base64;
    ASSERT_TRUE(send(t).sent());
    const QJsonObject mail = ReadMailWithPython(store + QStringLiteral("/1.eml"));
    EXPECT_EQ(partField(mail, 0, "charset"), QStringLiteral("utf-7"));
    // Passes the octets as a hex argument and reads the decoded text back as UTF-8 from standard
    // output, so no raw non-ASCII octets go on the command line.
    QProcess p;
    p.start(
        PythonProgram(),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys; "
             "sys.stdout.buffer.write(bytes.fromhex(sys.argv[1]).decode('utf-7').encode('utf-8'))"),
         QString::fromLatin1(partOctets(mail, 0).toHex())});
    // Waits with no time limit for the Python process to end.
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), kTelegram);
}

// Sends encodings 0 to 3 with Mixed on and off and compares the text part octet for octet with the
// Windows-1251 form of the telegram.
TEST_F(SmtpSend, TextMailCarriesTheOctetsThatWereSavedAndSentByFtp)
{
    STATION_NEED_PYTHON_MODULE("aiosmtpd");
    auto s = server();
    const QByteArray saved = QTextCodec::codecForName("Windows-1251")->fromUnicode(kTelegram);
    int n = 0;
    for (const bool mixed : {true, false}) {
        for (int encoding = 0; encoding < 4; ++encoding) {
            SCOPED_TRACE(
                QStringLiteral("mixed %1 encoding %2").arg(mixed).arg(encoding).toStdString());
            tSMTPTaskRecord t = task(s->port());
            t.Mixed = mixed;
            t.Encoding = static_cast<MailEncoding>(encoding);
            ASSERT_TRUE(send(t).sent());
            // The parts are compared as hex strings, which show a missing or extra CR or LF
            // plainly when the check fails.
            const QJsonObject mail = ReadMailWithPython(store + QStringLiteral("/%1.eml").arg(++n));
            // No blank line after the heading, no line end added after "NNNN".
            EXPECT_EQ(partOctets(mail, 0).toHex().toStdString(), saved.toHex().toStdString());
        }
    }
}

// Writes everyOctet to a file named like a bulletin and sends it as an attachment under three root
// layouts, then once more with octets supplied in the task.
TEST_F(SmtpSend, AttachmentArrivesOctetForOctetUnderEveryRoot)
{
    STATION_NEED_PYTHON_MODULE("aiosmtpd");
    auto s = server();
    const QString path = dir.path() + QStringLiteral("/A_IUKD90RUMS120600_C_RUMS_202405120600.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(everyOctet());
    f.close();
    // Mixed and ForceMixed for the task, the root type Python must report and the number of parts
    // it must find.
    struct Case {
        bool mixed, force;
        const char* root;
        int parts;
    } cases[] = {{true, true, "multipart/mixed", 2},
                 {true, false, "multipart/mixed", 1},
                 {false, true, "application/octet-stream", 1}};
    int n = 0;
    // Mixed with ForceMixed puts an empty text/plain part before the file; Mixed alone leaves the
    // file as the only part of a multipart/mixed root; without Mixed the file itself is the root,
    // as application/octet-stream.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        tSMTPTaskRecord t = task(s->port());
        t.TextMode = false;
        t.Body = path;
        t.Mixed = c.mixed;
        t.ForceMixed = c.force;
        ASSERT_TRUE(send(t).sent());
        const QJsonObject mail = ReadMailWithPython(store + QStringLiteral("/%1.eml").arg(++n));
        EXPECT_EQ(mail[QStringLiteral("root")].toString(), QString::fromLatin1(c.root));
        ASSERT_EQ(mail[QStringLiteral("parts")].toArray().size(), c.parts);
        // The attachment is the last part in every case: index 1 with two parts, 0 with one.
        const int last = c.parts - 1;
        EXPECT_EQ(partOctets(mail, last), everyOctet());
        EXPECT_EQ(partField(mail, last, "filename"),
                  QStringLiteral("A_IUKD90RUMS120600_C_RUMS_202405120600.bin"));
        if (c.parts == 2) {
            EXPECT_EQ(partField(mail, 0, "type"), QStringLiteral("text/plain"));
            EXPECT_TRUE(partOctets(mail, 0).isEmpty());
        }
        // The server got the message size with MAIL FROM.
        QFile eml(store + QStringLiteral("/%1.eml").arg(n));
        ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
        // The envelope must carry exactly one MAIL FROM option, and its SIZE must equal the byte
        // count of the stored .eml file.
        const QJsonArray options = envelope(n)[QStringLiteral("mail_options")].toArray();
        ASSERT_EQ(options.size(), 1);
        EXPECT_EQ(options.at(0).toString(), QStringLiteral("SIZE=%1").arg(eml.size()));
    }

    // The octets the caller read when the message was made go, whatever the file holds since.
    tSMTPTaskRecord t = task(s->port());
    t.TextMode = false;
    t.Body = path;
    // The explicit length 21 keeps the NUL: 15 letters, the octets 0x00 and 0xff, then 7777; the
    // constructor without a length would stop at the NUL.
    t.Attachment = QByteArray("BUFR as encoded\x00\xff"
                              "7777",
                              21);
    ASSERT_TRUE(send(t).sent());
    const QJsonObject mail = ReadMailWithPython(store + QStringLiteral("/%1.eml").arg(++n));
    // Part 1 holds these 21 octets, although the file on disk still holds the everyOctet data sent
    // above.
    EXPECT_EQ(partOctets(mail, 1), t.Attachment);
    EXPECT_EQ(partField(mail, 1, "filename"),
              QStringLiteral("A_IUKD90RUMS120600_C_RUMS_202405120600.bin"));
}

// Three servers in turn: STARTTLS, a connection encrypted from the start, and neither; each server
// object is destroyed at the end of its block.
TEST_F(SmtpSend, TlsIsRequiredWhenConfiguredAndCertificatesAreVerified)
{
    STATION_NEED_PYTHON_MODULE("aiosmtpd");
    QString cert, key;
    // Writes a self-signed certificate and key into the test directory; the certificate also
    // serves as the CA file the sender checks against.
    ASSERT_TRUE(MakeSelfSignedCertificate(dir.path(), cert, key));
    {
        auto s = server({QStringLiteral("--starttls"), cert, key});
        tSMTPTaskRecord t = task(s->port());
        t.TLS = true;
        t.CAFile = cert;
        EXPECT_TRUE(send(t).sent()) << statuses.join('\n').toStdString();
        // Without the station's authority the self-signed certificate is refused.
        t.CAFile.clear();
        // The handshake check fails without the CA file, and the store still holds only the one
        // mail sent before.
        EXPECT_EQ(send(t).Outcome, SendOutcome::Failed);
        EXPECT_EQ(stored().size(), 1);
    }
    {
        auto s = server({QStringLiteral("--smtps"), cert, key});
        tSMTPTaskRecord t = task(s->port());
        // SSL pairs with the --smtps server, as TLS pairs with --starttls.
        t.SSL = true;
        t.CAFile = cert;
        EXPECT_TRUE(send(t).sent()) << statuses.join('\n').toStdString();
        EXPECT_EQ(stored().size(), 2);
    }
    {
        // A server without STARTTLS: no fall-back to plain text, the password never goes.
        QFile::remove(store + QStringLiteral("/auth.log"));
        auto s = server();
        tSMTPTaskRecord t = task(s->port());
        t.TLS = true;
        t.CAFile = cert;
        const SendResult r = send(t);
        EXPECT_EQ(r.Outcome, SendOutcome::Failed);
        EXPECT_EQ(r.Phase, QStringLiteral("Ошибка отправки.."));
        // An empty auth.log shows the password never reached the server without STARTTLS.
        EXPECT_TRUE(authLog().isEmpty());
        EXPECT_EQ(stored().size(), 2);
    }
}

// Five tasks against one server: four must fail and only the last, with a scrambled password, may
// be stored, so the final count of 1 shows no refused send left a mail behind.
TEST_F(SmtpSend, RefusalsEndTheSendingWithNothingStored)
{
    STATION_NEED_PYTHON_MODULE("aiosmtpd");
    auto s = server();
    tSMTPTaskRecord wrong = task(s->port());
    wrong.Password = QStringLiteral("wrong");
    wrong.Timeout = 2000; // the server keeps a refused client waiting: failed either way
    EXPECT_EQ(send(wrong).Outcome, SendOutcome::Failed);

    tSMTPTaskRecord refused = task(s->port());
    // The Cc address is refused, and the whole send fails, not just that recipient.
    refused.CCList = QStringLiteral("nobody@refuse.test");
    EXPECT_EQ(send(refused).Outcome, SendOutcome::Failed);

    tSMTPTaskRecord noAddress = task(s->port());
    // Without quotes the comma splits the name from its address, leaving an entry with no address;
    // the send fails with this detail text although the second entry is valid.
    noAddress.ToList = QStringLiteral("Центр ГТС, gts@example.org");
    const SendResult r = send(noAddress);
    EXPECT_EQ(r.Outcome, SendOutcome::Failed);
    EXPECT_EQ(r.Detail, QStringLiteral("Нет адреса получателя"));

    tSMTPTaskRecord injected = task(s->port());
    // A CR LF in the subject would start a new header line; the send is refused.
    injected.Subject = QStringLiteral("TTAA\r\nBcc: victim@example.org");
    EXPECT_EQ(send(injected).Outcome, SendOutcome::Failed);

    // With Cipher set the password field holds the form scrambled with Key, and the sender must
    // recover the real password to log in.
    tSMTPTaskRecord scrambled = task(s->port());
    scrambled.Cipher = true;
    scrambled.Key = QStringLiteral("k");
    scrambled.Password = ScramblePassword(QStringLiteral("pw-Ключ"), scrambled.Key);
    EXPECT_TRUE(send(scrambled).sent());
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(SmtpSend, ServerWithoutAuthenticationGetsNoMail)
{
    STATION_NEED_PYTHON_MODULE("aiosmtpd");
    // The server started with --no-auth must end the send as Failed with nothing stored, although
    // the task carries valid credentials.
    auto s = server({QStringLiteral("--no-auth")});
    const SendResult r = send(task(s->port()));
    EXPECT_EQ(r.Outcome, SendOutcome::Failed);
    EXPECT_TRUE(stored().isEmpty());
}

// The silent server never answers; the first status text sets the cancel flag, and the send must
// end as Cancelled well before its 20 s time-out.
TEST_F(SmtpSend, CancelWhileTheServerIsSilent)
{
    STATION_NEED_PYTHON_MODULE("aiosmtpd");
    auto s = server({QStringLiteral("--silent")});
    tSMTPTaskRecord t = task(s->port());
    t.Timeout = 20000;
    SendEvents e;
    // Sets the flag the sender was given, from inside the sender's own status callback.
    e.Status = [this](const QString&) { cancel = true; };
    QElapsedTimer clock;
    clock.start();
    const SendResult r = SendMailBySmtp(t, e, cancel);
    EXPECT_EQ(r.Outcome, SendOutcome::Cancelled);
    EXPECT_EQ(r.Phase, QStringLiteral("Отмена отправки.."));
    EXPECT_LT(clock.elapsed(), 15000); // the stop, not the 20 s time-out
}

TEST(SmtpEnvelope, RecipientsAreTheAddressPartsOfAllThreeLists)
{
    QStringList a;
    EXPECT_TRUE(EnvelopeRecipients(QStringLiteral("\"A, B\" <a@x.org>, Name Only, c@x.org"),
                                   QString(), QStringLiteral("d@x.org"), a));
    EXPECT_EQ(a, (QStringList{QStringLiteral("a@x.org"), QStringLiteral("c@x.org"),
                              QStringLiteral("d@x.org")}));
    EXPECT_FALSE(EnvelopeRecipients(QStringLiteral("Name Only, c@x.org"), QString(), QString(), a));
}
