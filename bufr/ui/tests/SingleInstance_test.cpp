// One Pelagor per user: a second start hands its release and switches to the running copy and
// ends, the running copy opens that release and carries out the batch and the start ends with
// its result; a copy that crashed never blocks a later start; the lock and the socket live in a
// folder of the user's own.

#include "SingleInstance.h"
#include "StationError.h"
#include "support/pelagor_process.h"
#include "support/pelagor_test_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace pelagor_test;

namespace {

QString pelagorProgram()
{
    return qEnvironmentVariable("STATION_BINARY_DIR") + "/bufr/ui/pelagor";
}

// A Pelagor process whose runtime folder (lock file and socket) is Folder.
void start(QProcess& p, const QString& Folder, const QStringList& Arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", Folder);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(pelagorProgram(), Arguments);
    ASSERT_TRUE(p.waitForStarted(-1)) << p.errorString().toStdString();
}

} // namespace

TEST(SingleInstance, SecondStartHandsOverAndTheFirstOpensTheRelease)
{
    app();
    QTemporaryDir runtime, station;
    CopyExampleConfig(station.path());
    const QString release = WriteRelease(station.path(), "20261123-2330.info");
    TRecorder recorder;
    auto window = MakeWindow(station.path(), recorder);
    window->Initialise();

    TSingleInstance first(runtime.path());
    ASSERT_FALSE(first.ActivateRunningInstance({}));
    window->TakeHandOvers(first);
    QSignalSpy received(&first, &TSingleInstance::ArgumentsReceived);

    // The batch of the window's own configuration folder and state file.
    const auto second = StartPelagor(station.path(), runtime.path(),
                                     StationSwitches(station.path()) +
                                         QStringList{"/I", release, "/T", "2", "/B1", "1", "/M"});
    ASSERT_TRUE(received.wait(kNoLimitMs));
    // The batch runs here, in this process's event loop, while the second start waits.
    WaitUntil([&] { return second->state() == QProcess::NotRunning; });
    // The fake release holds no levels to send: the start learns that nothing went out, and
    // why, and the window asked and showed nothing.
    EXPECT_EQ(second->exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(second->readAllStandardError());
    EXPECT_TRUE(errors.contains(QString::fromUtf8("Нет данных выпуска 20261123-2330")))
        << errors.toStdString();
    EXPECT_TRUE(recorder.Messages.isEmpty()) << recorder.Messages.join('|').toStdString();
    EXPECT_TRUE(recorder.Questions.isEmpty());
    EXPECT_EQ(received.first().first().toStringList(),
              (QStringList{"-I", release, "-T", "2", "-B1", "1", "-C", station.path(), "-S",
                           station.filePath("ASCVAR.CNF")}));

    EXPECT_TRUE(window->FormReady());
    EXPECT_TRUE(window->lblAscent->text().startsWith("20261123-2330|"));
    EXPECT_EQ(window->Rules().Valid(MetaField::Termination), true);
    // The batch went to the send entry, which named the BUFR file (the fake release holds no
    // levels to send).
    EXPECT_FALSE(window->Message()->bufrFile.isEmpty());
}

TEST(SingleInstance, CrashedCopyNeverBlocks)
{
    app();
    QTemporaryDir runtime, empty;
    // A copy that stops at start (no configuration) while holding the lock and the socket...
    QProcess crashed;
    start(crashed, runtime.path(), {"/C", empty.path()});
    const QString socketPath = QDir(runtime.path()).filePath(kPelagorWindowClass);
    ASSERT_TRUE(WaitUntilListening(runtime.path(), crashed));
    // ...is killed: its lock file and socket stay behind.
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(-1));
    ASSERT_TRUE(QFile::exists(socketPath + ".lock"));

    TSingleInstance next(runtime.path());
    EXPECT_FALSE(next.ActivateRunningInstance({}));
    QSignalSpy received(&next, &TSingleInstance::ArgumentsReceived);
    QObject::connect(&next, &TSingleInstance::ArgumentsReceived, &next,
                     [&next](const QStringList&, int Request) { next.Reply(Request, 0, {}); });
    QProcess later;
    start(later, runtime.path(), {"-T", "3"});
    ASSERT_TRUE(received.wait(kNoLimitMs));
    ASSERT_TRUE(later.waitForFinished(-1));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_EQ(received.first().first().toStringList(), (QStringList{"-T", "3"}));
}

TEST(SingleInstance, WithoutASessionFolderTheSocketLivesInAFolderOfTheUsersOwn)
{
    app();
    QTemporaryDir temp;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString folder = QDir(temp.path()).filePath(QString("runtime-%1").arg(getuid()));
    {
        TSingleInstance instance;
        EXPECT_FALSE(instance.ActivateRunningInstance({}));
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(kPelagorWindowClass)));
        struct stat info;
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // Another user's folder under that name, or one open to others, is refused.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_THROW(TSingleInstance(), InOutError);
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
    if (!savedRuntime.isNull())
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
}
