// Pelagor runs beside each other as a station meets them unattended, with real processes and
// an FTP server on 127.0.0.1: two batches at once while the server is slow to give its final
// reply, a batch that cannot get the state file, an upload killed half-way, a batch handed to a
// running window whose send fails, and a hand-over that comes while the window is sending.

#include "MiscLib.h"
#include "SingleInstance.h"
#include "readers/ReleaseReaders.h"
#include "settings/StateFileLock.h"
#include "settings/uMyIni.h"
#include "support/pelagor_process.h"
#include "support/pelagor_test_support.h"
#include "support/python_server.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelagor_test;

namespace {

QByteArray readFile(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList files(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files, QDir::Name);
}

// The bulletin number of a received WMO "old" BUFR file: the three digits after SOH CR CR LF.
QByteArray bulletinNumber(const QByteArray& Received)
{
    const int at = Received.indexOf("\x01\r\r\n");
    return at < 0 ? QByteArray() : Received.mid(at + 4, 3);
}

class ConcurrentRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        release = MakeStation(station.path(), 5);
        ASSERT_TRUE(release.ok) << release.error.toStdString();
    }

    std::unique_ptr<PythonServer> ftpServer(const QStringList& Fault = {})
    {
        auto s = std::make_unique<PythonServer>();
        QString error;
        EXPECT_TRUE(s->start("ftp_server.py",
                             QStringList{"--root", root.path(), "--user", "station", "--password",
                                         "secret", "--log", log()} +
                                 Fault,
                             &error))
            << error.toStdString();
        return s;
    }
    // The window of this station, once it takes hand-overs; none when it does not.
    std::unique_ptr<QProcess> startWindow()
    {
        auto window = StartPelagor(station.path(), runtime.path(), StationSwitches(station.path()));
        return WaitUntilListening(runtime.path(), *window) ? std::move(window) : nullptr;
    }
    QString log() const { return station.filePath("ftp.log"); }
    int state(const QString& Section, const QString& Key)
    {
        return TMyIniFile(station.filePath("ASCVAR.CNF")).ReadInteger(Section, Key, -1);
    }
    QStringList batch(const QString& Switch = "/B1") const
    {
        return StationSwitches(station.path()) +
               QStringList{"/I", release.info, "/T", "1", Switch, "1"};
    }

    QTemporaryDir station, root, runtime;
    QevraChainRelease release;
};

} // namespace

TEST_F(ConcurrentRuns, TwoBatchesAtOnceTakeTheirOwnNumbersAndNoCounterGoesBack)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    // The server answers the first rename four seconds late: the first run waits for its
    // final reply while the script's retry starts.
    auto server = ftpServer({"--fault", "delay_rnto:4", "--once"});
    WriteZolk(station.path(), "TLG=1\r\nBUFR=2\r\n", FtpTask("FTPBIN", server->port()));

    auto first = StartPelagor(station.path(), runtime.path(), batch());
    WaitUntil(
        [&] { return readFile(log()).contains("RNTO") || first->state() == QProcess::NotRunning; });
    ASSERT_EQ(first->state(), QProcess::Running) << first->readAllStandardError().toStdString();
    auto second = StartPelagor(station.path(), runtime.path(), batch());
    ASSERT_TRUE(second->waitForFinished(-1));
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    // The retry did not wait for the first run: it is still waiting for its reply.
    EXPECT_EQ(first->state(), QProcess::Running);
    ASSERT_TRUE(first->waitForFinished(-1));
    EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();

    // Two bulletins under two names with two bulletin numbers, nothing left over.
    EXPECT_EQ(files(root.path()), (QStringList{"RUMS00000000.b", "RUMS00000001.b"}));
    const QByteArray a = readFile(root.filePath("RUMS00000000.b"));
    const QByteArray b = readFile(root.filePath("RUMS00000001.b"));
    EXPECT_EQ(bulletinNumber(a), "000");
    EXPECT_EQ(bulletinNumber(b), "001");
    EXPECT_TRUE(a.contains("IUKD90 RUMS 230600"));
    EXPECT_TRUE(b.contains("IUKD90 RUMS 230600"));
    // Both runs have written the state file at their close, the first one last: the counters
    // stand after the two sends.
    EXPECT_EQ(state("BUFR", "NNN"), 2);
    EXPECT_EQ(state("BUFR", "NNNNNNNN"), 2);
}

// A batch that cannot take the state file's lock - another run holds it, or a folder stands at
// the lock file's path - sends nothing and says why once, though its close meets the same lock.
TEST_F(ConcurrentRuns, ABatchThatCannotGetTheStateFileSendsNothing)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto server = ftpServer();
    WriteZolk(station.path(), "TLG=1\r\nBUFR=2\r\n", FtpTask("FTPBIN", server->port()));
    const QString lockFile = TStateFileLock::LockFileOf(station.filePath("ASCVAR.CNF"));
    {
        // Another run holds the state file (this test process, alive all along).
        QLockFile held(lockFile);
        ASSERT_TRUE(held.tryLock(0));
        QString errors;
        EXPECT_EQ(RunPelagor(station.path(), runtime.path(), batch(), errors), 1);
        EXPECT_EQ(errors.count(QString::fromUtf8("занят другой копией Pelagor")), 1)
            << errors.toStdString();
    }
    ASSERT_TRUE(QDir().mkdir(lockFile));
    QString errors;
    EXPECT_EQ(RunPelagor(station.path(), runtime.path(), batch(), errors), 1);
    EXPECT_EQ(errors.count(QString::fromUtf8("Не удалось создать файл блокировки ") + lockFile), 1)
        << errors.toStdString();
    EXPECT_TRUE(files(root.path()).isEmpty());
    EXPECT_EQ(state("BUFR", "NNN"), -1);
}

TEST_F(ConcurrentRuns, ALockFileLeftByAPowerFailureStopsNoRun)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto server = ftpServer();
    WriteZolk(station.path(), "TLG=1\r\nBUFR=2\r\n", FtpTask("FTPBIN", server->port()));
    // Created, never written: what a power failure right after its creation leaves.
    QFile left(TStateFileLock::LockFileOf(station.filePath("ASCVAR.CNF")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();

    // Two runs at once find it: each takes its own numbers.
    auto first = StartPelagor(station.path(), runtime.path(), batch());
    auto second = StartPelagor(station.path(), runtime.path(), batch());
    for (QProcess* run : {first.get(), second.get()}) {
        ASSERT_TRUE(run->waitForFinished(-1));
        const QString errors = QString::fromLocal8Bit(run->readAllStandardError());
        EXPECT_EQ(run->exitCode(), 0) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QString::fromUtf8("занят"))) << errors.toStdString();
    }
    EXPECT_EQ(files(root.path()), (QStringList{"RUMS00000000.b", "RUMS00000001.b"}));
    EXPECT_NE(bulletinNumber(readFile(root.filePath("RUMS00000000.b"))),
              bulletinNumber(readFile(root.filePath("RUMS00000001.b"))));
    EXPECT_EQ(state("BUFR", "NNN"), 2);
}

TEST_F(ConcurrentRuns, TemporaryFileOfAKilledUploadIsDeletedByTheNextRun)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    // The first upload crawls; its run is killed once the temporary file is on the server.
    auto server = ftpServer({"--fault", "slow:300", "--once"});
    WriteZolk(station.path(), "TLG=1\r\nBUFR=2\r\n", FtpTask("FTPBIN", server->port()));
    auto killed = StartPelagor(station.path(), runtime.path(), batch());
    WaitUntil([&] {
        return files(root.path()).contains("RUMS00000000.b.tmp") ||
               killed->state() == QProcess::NotRunning;
    });
    ASSERT_EQ(killed->state(), QProcess::Running) << killed->readAllStandardError().toStdString();
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(-1));

    QString errors;
    EXPECT_EQ(RunPelagor(station.path(), runtime.path(), batch(), errors), 0)
        << errors.toStdString();
    EXPECT_EQ(files(root.path()), QStringList{"RUMS00000001.b"});
    EXPECT_TRUE(readFile(log()).contains("DELE RUMS00000000.b.tmp"));
}

TEST_F(ConcurrentRuns, ABatchHandedToTheRunningWindowEndsWithThatWindowsResult)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    // The server drops the first upload; the later ones go through.
    auto server = ftpServer({"--fault", "drop:1", "--once"});
    WriteZolk(station.path(), "TLG=1\r\nBUFR=2\r\n", FtpTask("FTPBIN", server->port()));
    auto window = startWindow();
    ASSERT_TRUE(window);

    // The window's send fails: the start learns it, with the reason, and the window shows no
    // box - it goes on taking hand-overs.
    QString errors;
    EXPECT_EQ(RunPelagor(station.path(), runtime.path(), batch(), errors), 1);
    EXPECT_TRUE(errors.contains(QString::fromUtf8("Ошибка загрузки бюллетеня")))
        << errors.toStdString();
    EXPECT_EQ(window->state(), QProcess::Running);
    EXPECT_FALSE(files(root.path()).contains("RUMS00000000.b"));

    EXPECT_EQ(RunPelagor(station.path(), runtime.path(), batch("/B2"), errors), 0)
        << errors.toStdString();
    EXPECT_EQ(files(root.path()), QStringList{"RUMS00000001.b"});
    EXPECT_TRUE(readFile(root.filePath("RUMS00000001.b")).contains("IUSD90 RUMS 230600"));
    EXPECT_EQ(window->state(), QProcess::Running);
    window->kill();
    window->waitForFinished(-1);
}

TEST_F(ConcurrentRuns, AHandOverDuringASendWaitsUntilTheSendHasEnded)
{
    // Two releases; the window sends the first while a later start hands over the second.
    const QevraChainRelease second = MakeStation(station.path(), 11);
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    WriteZolk(station.path(), "TLG=1\r\nBUFR=0\r\n");
    TRecorder recorder;
    auto w =
        MakeWindow(station.path(), recorder, CreateReleaseReader, {"/I", release.info, "/T", "1"});
    w->Initialise();
    ASSERT_TRUE(w->FormReady()) << recorder.Messages.join('|').toStdString();
    w->cmbObserver->setEditText(QString::fromUtf8("ИВА"));
    w->CheckField(3);
    w->edtSondeId->setText("123456");
    w->CheckField(5);
    TSingleInstance instance(runtime.path());
    ASSERT_FALSE(instance.ActivateRunningInstance({}));
    w->TakeHandOvers(instance);

    ASSERT_TRUE(w->SendPart(7)) << recorder.Messages.join('|').toStdString();
    const QString file = w->Message()->bufrFile;
    ASSERT_TRUE(file.contains("202611230540")) << file.toStdString();
    const QByteArray firstSend = readFile(file);
    ASSERT_EQ(bulletinNumber(firstSend), "000");

    // Sent again: the question whether to make the file anew is open when the hand-over comes.
    std::unique_ptr<QProcess> later;
    QString releaseDuringSend;
    w->AskMC = [&](const QStringList&, int, int, int) {
        QSignalSpy received(&instance, &TSingleInstance::ArgumentsReceived);
        later = StartPelagor(station.path(), runtime.path(), {"/I", second.info});
        EXPECT_TRUE(received.wait(kNoLimitMs));
        QTest::qWait(300); // time for a hand-over that would not wait
        releaseDuringSend = w->Message()->releaseFile;
        return 1; // make it anew
    };
    ASSERT_TRUE(w->SendPart(7)) << recorder.Messages.join('|').toStdString();
    EXPECT_EQ(releaseDuringSend, release.info);
    // The file was made anew from the first release's data, under its name: the same message
    // as before with the next bulletin number.
    EXPECT_EQ(w->Message()->bufrFile, file);
    QByteArray expected = firstSend;
    expected.replace("\x01\r\r\n000\r\r\n", "\x01\r\r\n001\r\r\n");
    EXPECT_EQ(readFile(file), expected);
    EXPECT_TRUE(w->btnBUFRAB->font().strikeOut());

    // Then the hand-over: the second release is open, its start has ended.
    ASSERT_TRUE(later);
    WaitUntil([&] { return w->Message()->releaseFile == second.info; });
    WaitUntil([&] { return later->state() == QProcess::NotRunning; });
    EXPECT_EQ(later->exitCode(), 0);
}

TEST_F(ConcurrentRuns, ABatchOfAnotherConfigurationRunsAloneBesideTheWindow)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto server = ftpServer();
    WriteZolk(station.path(), "TLG=1\r\nBUFR=2\r\n", FtpTask("FTPBIN", server->port()));
    auto window = startWindow();
    ASSERT_TRUE(window);

    // Another station folder that only keeps its files, with its own state file.
    QTemporaryDir other;
    const QevraChainRelease spooled = MakeStation(other.path(), 5);
    ASSERT_TRUE(spooled.ok) << spooled.error.toStdString();
    WriteZolk(other.path(), "TLG=1\r\nBUFR=1\r\n");
    QString errors;
    EXPECT_EQ(RunPelagor(other.path(), runtime.path(),
                         StationSwitches(other.path()) +
                             QStringList{"/I", spooled.info, "/T", "1", "/B1", "1"},
                         errors),
              0)
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QString::fromUtf8("другой папкой настроек")))
        << errors.toStdString();
    // Kept by its own channel and numbered from its own state: nothing went to the window's
    // server, nothing came from the window's numbers.
    EXPECT_TRUE(files(root.path()).isEmpty());
    EXPECT_EQ(TMyIniFile(other.filePath("ASCVAR.CNF")).ReadInteger("BUFR", "NNN", -1), 1);
    EXPECT_EQ(state("BUFR", "NNN"), -1);
    EXPECT_EQ(window->state(), QProcess::Running);
    window->kill();
    window->waitForFinished(-1);
}

TEST_F(ConcurrentRuns, ABatchTheWindowDoesNotBeginInTimeIsWithdrawnAndSentOnceByItsStart)
{
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    auto server = ftpServer();
    WriteZolk(station.path(), "TLG=1\r\nBUFR=2\r\n", FtpTask("FTPBIN", server->port()));
    // The window of this station, with the exit guard: closing it asks first.
    TRecorder recorder;
    auto w = MakeWindow(station.path(), recorder, CreateReleaseReader, {"/Q"});
    w->Initialise();
    TSingleInstance instance(runtime.path());
    ASSERT_FALSE(instance.ActivateRunningInstance({}));
    w->TakeHandOvers(instance);

    // The observer leaves the question open while a batch start hands its batch over.
    std::unique_ptr<QProcess> start;
    w->AskMC = [&](const QStringList&, int, int, int) {
        QSignalSpy received(&instance, &TSingleInstance::ArgumentsReceived);
        start = StartPelagor(station.path(), runtime.path(), batch());
        EXPECT_TRUE(received.wait(kNoLimitMs));
        WaitUntil([&] { return start->state() == QProcess::NotRunning; });
        return 1; // go on working
    };
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(start);
    const QString errors = QString::fromLocal8Bit(start->readAllStandardError());
    EXPECT_EQ(start->exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QString::fromUtf8("запуск отозван"))) << errors.toStdString();
    EXPECT_EQ(files(root.path()), QStringList{"RUMS00000000.b"});

    // The question closed, the window takes its queued hand-over: withdrawn, it is dropped.
    QTest::qWait(500);
    EXPECT_TRUE(w->Message()->releaseFile.isEmpty());
    EXPECT_EQ(files(root.path()), QStringList{"RUMS00000000.b"});
    EXPECT_EQ(readFile(log()).count("STOR "), 1);

    // A window that is free carries out the next batch itself.
    bool done = false;
    int exitCode = -1;
    auto next = StartPelagor(station.path(), runtime.path(), batch("/B2"));
    QObject::connect(next.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
                     [&](int Code) {
                         exitCode = Code;
                         done = true;
                     });
    WaitUntil([&] { return done; });
    EXPECT_EQ(exitCode, 0) << next->readAllStandardError().toStdString();
    EXPECT_EQ(w->Message()->releaseFile, release.info);
    EXPECT_EQ(files(root.path()), (QStringList{"RUMS00000000.b", "RUMS00000001.b"}));
}
