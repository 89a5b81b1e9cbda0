// One Pelagor per user: a second start hands its release and switches to the running copy and
// ends, the running copy opens that release and carries out the batch; a copy that crashed
// never blocks a later start.

#include "SingleInstance.h"
#include "support/pelagor_test_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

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
    ASSERT_TRUE(p.waitForStarted(10000)) << p.errorString().toStdString();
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
    QObject::connect(&first, &TSingleInstance::ArgumentsReceived, window.get(),
                     &TmfPelagor::HandOver);
    QSignalSpy received(&first, &TSingleInstance::ArgumentsReceived);

    QProcess second;
    start(second, runtime.path(), {"/I", release, "/T", "2", "/B1", "1", "/M"});
    ASSERT_TRUE(received.wait(10000));
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(received.first().first().toStringList(),
              (QStringList{"-I", release, "-T", "2", "-B1", "1"}));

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
    bool listening = false;
    for (int i = 0; i < 100 && !listening; ++i) {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        listening = probe.waitForConnected(100);
        if (!listening)
            QThread::msleep(50);
    }
    ASSERT_TRUE(listening);
    // ...is killed: its lock file and socket stay behind.
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(socketPath + ".lock"));

    TSingleInstance next(runtime.path());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(next.ActivateRunningInstance({}));
    EXPECT_LT(clock.elapsed(), 3000);
    QSignalSpy received(&next, &TSingleInstance::ArgumentsReceived);
    QProcess later;
    start(later, runtime.path(), {"-T", "3"});
    ASSERT_TRUE(received.wait(10000));
    ASSERT_TRUE(later.waitForFinished(10000));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_EQ(received.first().first().toStringList(), (QStringList{"-T", "3"}));
}
