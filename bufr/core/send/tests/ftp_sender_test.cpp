// The FTP upload against a real FTP server on 127.0.0.1: every payload arrives byte-identical
// under its final name in passive and active mode, and every fault ends as a clear failure
// with nothing renamed and no temporary file left once the next attempt has run.

#include "send/FtpSender.h"
#include "send/WmoFtpFrame.h"
#include "settings/PasswordScramble.h"
#include "support/python_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char* const kPassword = "s3cret-Пароль";

QByteArray payload(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 256) & 0xFF); // every octet value, CR, LF and NUL included
    return data;
}

struct Recorder {
    QStringList phases, statuses, progress;
    SendEvents events()
    {
        SendEvents e;
        e.Phase = [this](const QString& t, bool) { phases << t; };
        e.Status = [this](const QString& t) { statuses << t; };
        e.Progress = [this](const QString& t) { progress << t; };
        return e;
    }
};

class FtpUpload : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    // Starts a server on the shared root; Fault, Perm and More as ftp_server.py takes them.
    std::unique_ptr<PythonServer> server(const QString& fault = QString(),
                                         const QString& perm = QStringLiteral("elradfmw"),
                                         const QStringList& more = QStringList())
    {
        auto s = std::make_unique<PythonServer>();
        QString error;
        const bool started = s->start(
            QStringLiteral("ftp_server.py"),
            QStringList{QStringLiteral("--root"), root.path(), QStringLiteral("--user"),
                        QStringLiteral("station"), QStringLiteral("--password"),
                        QString::fromUtf8(kPassword), QStringLiteral("--perm"), perm,
                        QStringLiteral("--log"), root.path() + QStringLiteral("/../ftp.log"),
                        QStringLiteral("--fault"), fault} +
                more,
            &error);
        EXPECT_TRUE(started) << error.toStdString();
        return s;
    }

    tFTPTaskRecord task(int port, const QByteArray& data, int number)
    {
        tFTPTaskRecord t;
        t.Host = QStringLiteral("127.0.0.1");
        t.Port = quint16(port);
        t.User = QStringLiteral("station");
        t.Password = QString::fromUtf8(kPassword);
        t.Passive = true; // the time-outs are the defaults: a busy machine may answer slowly
        t.Data = data;
        t.SourceName = QStringLiteral("/spool/A_IUKD90.bin");
        t.FinalName = WmoOldFileName(QStringLiteral("RUMS"), number, true);
        t.TempName = t.FinalName + QStringLiteral(".tmp");
        return t;
    }

    void putRemote(const QString& name, const QByteArray& data) const
    {
        QFile f(root.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QStringList files() const { return QDir(root.path()).entryList(QDir::Files, QDir::Name); }
    QByteArray remote(const QString& name) const
    {
        QFile f(root.path() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString log() const
    {
        QFile f(root.path() + QStringLiteral("/../ftp.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir base;
    QTemporaryDir root{base.path() + QStringLiteral("/root")};
    CancelFlag cancel{false};
};

} // namespace

TEST_F(FtpUpload, EveryPayloadArrivesWholeUnderItsFinalName)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto s = server();
    const int chunk = 1024;
    int number = 1;
    for (const bool passive : {true, false}) {
        for (const int size : {0, 1, chunk - 1, chunk, chunk + 1, 655360}) {
            SCOPED_TRACE(
                QStringLiteral("passive %1, size %2").arg(passive).arg(size).toStdString());
            Recorder r;
            const QByteArray frame = WmoOldBinaryFrame(payload(size));
            tFTPTaskRecord t = task(s->port(), frame, number++);
            t.Passive = passive;
            t.Chunk = chunk;
            const SendResult res = UploadByFtp(t, r.events(), cancel);
            ASSERT_TRUE(res.sent()) << res.Phase.toStdString() << " / " << res.Detail.toStdString();
            EXPECT_EQ(res.Phase, QStringLiteral("Загрузка завершена успешно"));
            EXPECT_EQ(remote(t.FinalName), frame);
            EXPECT_EQ(r.progress.last(), QStringLiteral("%1/%1").arg(frame.size()));
            EXPECT_TRUE(t.Leftovers.isEmpty());
        }
    }
    for (const QString& name : files())
        EXPECT_FALSE(name.endsWith(QLatin1String(".tmp"))) << name.toStdString();
    // Stored first under the temporary name, then renamed; the final name is never written.
    const QString commands = log();
    EXPECT_TRUE(commands.contains(QStringLiteral("STOR RUMS00000001.b.tmp")));
    EXPECT_TRUE(commands.contains(QStringLiteral("RNFR RUMS00000001.b.tmp\nRNTO RUMS00000001.b")));
    EXPECT_FALSE(commands.contains(QStringLiteral("STOR RUMS00000001.b\n")));
    EXPECT_TRUE(commands.contains(QStringLiteral("PORT ")));
    EXPECT_TRUE(commands.contains(QStringLiteral("PASV")));
}

TEST_F(FtpUpload, PasswordIsNeverShownAndMayBeScrambled)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto s = server();
    Recorder r;
    tFTPTaskRecord t = task(s->port(), "bulletin", 7);
    t.Encode = true;
    t.EnKey = QStringLiteral("ключ");
    t.Password = ScramblePassword(QString::fromUtf8(kPassword), t.EnKey);
    ASSERT_TRUE(UploadByFtp(t, r.events(), cancel).sent());
    ASSERT_FALSE(r.statuses.isEmpty());
    for (const QString& line : r.statuses + r.phases)
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();
    EXPECT_TRUE(r.statuses.contains(QStringLiteral("PASS ****")));
}

TEST_F(FtpUpload, RefusedLoginFailsBeforeAnyStore)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto s = server();
    Recorder r;
    tFTPTaskRecord t = task(s->port(), "bulletin", 1);
    t.Password = QStringLiteral("wrong");
    const SendResult res = UploadByFtp(t, r.events(), cancel);
    EXPECT_EQ(res.Outcome, SendOutcome::Failed);
    EXPECT_EQ(res.Phase, QStringLiteral("Ошибка подключения к серверу"));
    EXPECT_FALSE(log().contains(QStringLiteral("STOR")));
    EXPECT_TRUE(files().isEmpty());
}

// Each fault fails the attempt and leaves no final file; the next attempt (with the next
// sequence number, as the WMO naming takes a new one each time) deletes the leftover
// temporary file and succeeds.
TEST_F(FtpUpload, FailedAttemptsLeaveNothingAfterTheNextOne)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    // Detail: the answer that belongs to the step that failed, never a later server line; none
    // when the server refused nothing (the library's reason is in the phase).
    struct Case {
        const char *fault, *perm, *phase, *detail;
    } cases[] = {
        {"drop:20000", "elradfmw", "Ошибка загрузки бюллетеня", ""},
        {"stall_stor", "elradfmw", "Ошибка загрузки бюллетеня", ""},
        {"truncate:100", "elradfmw", "Неверный размер файла RUMS00000001.b.tmp",
         "на сервере 100 байт, отправлено 655360"},
        {"", "elradmw", "Файл не переименован RUMS00000001.b.tmp", "550 Not enough privileges."},
        {"", "elradfm", "Не могу создать файл RUMS00000001.b.tmp", "550 Not enough privileges."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault + std::string(" ") + c.perm);
        for (const QString& name : files())
            QFile::remove(root.path() + QLatin1Char('/') + name);
        const QByteArray data = payload(655360);
        tFTPTaskRecord t = task(0, data, 1);
        {
            auto s = server(QString::fromLatin1(c.fault), QString::fromLatin1(c.perm));
            t.Port = quint16(s->port());
            t.ReceiveTimeout = 1000;
            t.SendTimeout = 1000;
            Recorder r;
            QElapsedTimer clock;
            clock.start();
            const SendResult res = UploadByFtp(t, r.events(), cancel);
            EXPECT_EQ(res.Outcome, SendOutcome::Failed);
            EXPECT_TRUE(res.Phase.startsWith(QString::fromUtf8(c.phase)))
                << res.Phase.toStdString();
            EXPECT_EQ(res.Detail, QString::fromUtf8(c.detail));
            EXPECT_FALSE(res.Detail.startsWith(QStringLiteral("350"))) << res.Detail.toStdString();
            EXPECT_FALSE(files().contains(t.FinalName));
            EXPECT_LT(clock.elapsed(), 30000); // the time-outs set, not the 60 s defaults
        }
        auto s = server();
        tFTPTaskRecord next = task(s->port(), data, 2);
        next.Leftovers = t.Leftovers;
        Recorder r;
        const SendResult res = UploadByFtp(next, r.events(), cancel);
        ASSERT_TRUE(res.sent()) << res.Phase.toStdString();
        EXPECT_EQ(files(), QStringList{next.FinalName});
        EXPECT_EQ(remote(next.FinalName), data);
    }
}

TEST_F(FtpUpload, ServerThatNeverAnswersTimesOut)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto s = server(QStringLiteral("silent"));
    tFTPTaskRecord t = task(s->port(), "bulletin", 1);
    t.ConnectTimeout = 1000;
    t.ReceiveTimeout = 1000;
    Recorder r;
    QElapsedTimer clock;
    clock.start();
    const SendResult res = UploadByFtp(t, r.events(), cancel);
    EXPECT_EQ(res.Outcome, SendOutcome::Failed);
    EXPECT_EQ(res.Phase, QStringLiteral("Ошибка подключения к серверу"));
    EXPECT_LT(clock.elapsed(), 30000); // the time-outs set, not the 60 s defaults
}

TEST_F(FtpUpload, ExistingFinalNameIsNeverOverwritten)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto s = server();
    tFTPTaskRecord t = task(s->port(), "new bulletin", 3);
    putRemote(t.FinalName, "old bulletin");
    Recorder r;
    const SendResult res = UploadByFtp(t, r.events(), cancel);
    EXPECT_EQ(res.Outcome, SendOutcome::Failed);
    EXPECT_EQ(res.Phase,
              QStringLiteral("Файл уже существует RUMS00000003.b! Попробуйте повторить загрузку"));
    EXPECT_EQ(res.Detail, QString()); // no command failed: no server line of another step
    EXPECT_EQ(remote(t.FinalName), QByteArray("old bulletin"));
    EXPECT_EQ(files(), QStringList{t.FinalName});
}

TEST_F(FtpUpload, LeftoverTemporaryNameIsDeletedAndTheUploadGoesOn)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto s = server();
    tFTPTaskRecord t = task(s->port(), "bulletin", 4);
    putRemote(t.TempName, "half");
    Recorder r;
    ASSERT_TRUE(UploadByFtp(t, r.events(), cancel).sent());
    EXPECT_EQ(files(), QStringList{t.FinalName});
    EXPECT_EQ(remote(t.FinalName), QByteArray("bulletin"));
}

TEST_F(FtpUpload, CancelDuringTheTransferDeletesTheTemporaryFile)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto s = server(QStringLiteral("slow:65536"));
    tFTPTaskRecord t = task(s->port(), payload(655360), 5);
    Recorder r;
    SendEvents e = r.events();
    e.Progress = [this](const QString& text) {
        if (!text.startsWith(QLatin1String("0/")))
            cancel = true;
    };
    const SendResult res = UploadByFtp(t, e, cancel);
    EXPECT_EQ(res.Outcome, SendOutcome::Cancelled);
    EXPECT_EQ(res.Phase, QStringLiteral("Отмена загрузки бюллетеня"));
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("DELE RUMS00000005.b.tmp")));
}

TEST_F(FtpUpload, UnsafeRemoteNamesAreRefused)
{
    for (const char* name : {"../RUMS00000001.b", "dir/RUMS.b", "RUMS\r\nDELE x", ".."}) {
        tFTPTaskRecord t = task(1, "x", 1);
        t.FinalName = QString::fromLatin1(name);
        t.TempName = t.FinalName + QStringLiteral(".tmp");
        Recorder r;
        const SendResult res = UploadByFtp(t, r.events(), cancel);
        EXPECT_EQ(res.Outcome, SendOutcome::Failed);
        EXPECT_TRUE(res.Phase.startsWith(QStringLiteral("Недопустимое имя файла на сервере")))
            << name;
    }
}

TEST_F(FtpUpload, ExplicitTlsIsRequiredAndTheCertificateVerified)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    STATION_NEED_PYTHON_MODULE("OpenSSL");
    QString cert, key;
    ASSERT_TRUE(MakeSelfSignedCertificate(base.path(), cert, key));
    {
        auto s = server(QString(), QStringLiteral("elradfmw"),
                        QStringList{QStringLiteral("--tls"), cert, key});
        tFTPTaskRecord t = task(s->port(), payload(5000), 1);
        t.Ftps = true;
        t.CAFile = cert;
        Recorder r;
        UploadByFtp(t, r.events(), cancel);
        // The login went over TLS with a verified certificate. (The test server's TLS data
        // connections do not accept the client's early handshake, so the store is not judged.)
        EXPECT_TRUE(r.statuses.contains(QStringLiteral("SSL certificate verify ok.")));
        EXPECT_TRUE(r.statuses.contains(QStringLiteral("230 Login successful.")));
        EXPECT_TRUE(r.phases.contains(QStringLiteral("Загрузка бюллетеня")));
        // Without the station's authority the self-signed certificate is refused.
        tFTPTaskRecord untrusted = task(s->port(), "x", 2);
        untrusted.Ftps = true;
        EXPECT_EQ(UploadByFtp(untrusted, r.events(), cancel).Phase,
                  QStringLiteral("Ошибка подключения к серверу"));
    }
    // A server without TLS: no fall-back, the password is never sent.
    QFile::remove(root.path() + QStringLiteral("/../ftp.log"));
    auto plain = server();
    tFTPTaskRecord t = task(plain->port(), "x", 3);
    t.Ftps = true;
    t.CAFile = cert;
    Recorder r;
    EXPECT_EQ(UploadByFtp(t, r.events(), cancel).Outcome, SendOutcome::Failed);
    EXPECT_FALSE(log().contains(QStringLiteral("PASS")));
    EXPECT_FALSE(files().contains(t.FinalName));
}

// A connection reset in the middle of the transfer, in both modes: the failure names the reset,
// the reason of the transfer itself, once; never a complaint the library went on from earlier
// in the request (in active mode it complains of the data connection's address and goes on).
TEST_F(FtpUpload, ResetDuringTheTransferIsReportedByItsOwnReason)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    int number = 1;
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        const QByteArray data = payload(655360);
        tFTPTaskRecord t = task(0, data, number++);
        t.Passive = passive;
        auto s = server(QStringLiteral("reset:20000"), QStringLiteral("elradfmw"),
                        {QStringLiteral("--once")});
        t.Port = quint16(s->port());
        Recorder r;
        const SendResult res = UploadByFtp(t, r.events(), cancel);
        EXPECT_EQ(res.Outcome, SendOutcome::Failed);
        EXPECT_EQ(
            res.Phase,
            QStringLiteral("Ошибка загрузки бюллетеня Send failure: Connection reset by peer"));
        EXPECT_EQ(res.Detail, QString()); // the server refused nothing
        EXPECT_FALSE(files().contains(t.FinalName));

        tFTPTaskRecord next = task(s->port(), data, number++);
        next.Passive = passive;
        next.Leftovers = t.Leftovers;
        ASSERT_TRUE(UploadByFtp(next, r.events(), cancel).sent());
        EXPECT_EQ(files(), QStringList{next.FinalName});
        QFile::remove(root.path() + QLatin1Char('/') + next.FinalName);
    }
}
