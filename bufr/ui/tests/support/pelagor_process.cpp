/*
 * Builds station folders for tests that run the pelagor program as a separate process, and runs
 * that process. MakeStation and WriteZolk take the example configuration from STATION_SOURCE_DIR
 * and write altered copies into the folder. StartPelagor and RunPelagor start the binary under
 * STATION_BINARY_DIR in that folder, on the offscreen platform and with the chosen
 * XDG_RUNTIME_DIR. WaitUntilListening probes the program's local socket in that runtime folder.
 */
#include "support/pelagor_process.h"

#include "MiscLib.h"
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

namespace pelagor_test {

namespace {

// A file that cannot be opened gives an empty array, so a missing example gives an empty
// configuration rather than an error.
QByteArray readFile(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString examples()
{
    return qEnvironmentVariable("STATION_SOURCE_DIR") + "/examples/pelagor/";
}

} // namespace

QevraChainRelease MakeStation(const QString& Folder, int Hour, int Minute)
{
    flightgen::FlightOptions o;
    o.hour = Hour;
    o.minute = Minute;
    o.sonde_type = 90;
    o.burst_height = 16000;
    QevraChainRelease release =
        MakeQevraChainRelease(Folder, flightgen::FlightProfile::standard(), o, 5);
    // Pelagor.CNF is read and written as Latin-1, so its bytes pass through unchanged. If neither
    // switch reads 1 in the example, the replaces leave it as it is.
    QString settings = QString::fromLatin1(readFile(examples() + "Pelagor.CNF"));
    settings.replace("ViewDATA=1", "ViewDATA=0").replace("DisplayTLG=1", "DisplayTLG=0");
    SaveFileAtomic(Folder + "/Pelagor.CNF", settings.toLatin1());
    return release;
}

void WriteZolk(const QString& Folder, const QString& Spooling, const QString& Sections)
{
    // ZOLK.CNF is CP1251 on disk. Everything from its [SPOOLING] heading on is dropped and
    // replaced by the given section and the further sections, with CR LF line ends.
    QString zolk = FromCp1251(readFile(examples() + "ZOLK.CNF"));
    zolk.truncate(zolk.indexOf("[SPOOLING]"));
    SaveFileAtomic(Folder + "/ZOLK.CNF",
                   ToCp1251(zolk + "[SPOOLING]\r\n" + Spooling + "\r\n" + Sections));
}

QString FtpTask(const QString& Section, int Port)
{
    return "[" + Section + "]\r\nURL=127.0.0.1\r\nPort=" + QString::number(Port) +
           "\r\nUSER=station\r\nPWD=secret\r\nCCCC0=RUMS\r\nPASV=1\r\n";
}

QStringList StationSwitches(const QString& Station)
{
    return {"/AC", "/C", Station};
}

std::unique_ptr<QProcess> StartPelagor(const QString& Folder, const QString& Runtime,
                                       const QStringList& Arguments)
{
    auto p = std::make_unique<QProcess>();
    p->setWorkingDirectory(Folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing XDG_RUNTIME_DIR makes the program use its fallback; giving a folder keeps each
    // test's lock and socket apart.
    if (Runtime.isEmpty())
        env.remove("XDG_RUNTIME_DIR");
    else
        env.insert("XDG_RUNTIME_DIR", Runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->start(qEnvironmentVariable("STATION_BINARY_DIR") + "/bufr/ui/pelagor", Arguments);
    // A failed start only records a test failure; the process object is still returned.
    EXPECT_TRUE(p->waitForStarted(-1)) << p->errorString().toStdString();
    return p;
}

int RunPelagor(const QString& Folder, const QString& Runtime, const QStringList& Arguments,
               QString& Errors, int TimeoutMs)
{
    auto p = StartPelagor(Folder, Runtime, Arguments);
    // With the default TimeoutMs of -1 the wait has no limit. On a time-out the process is killed
    // and reaped before its error output is read, and -1 comes back with "did not end:" before
    // that output.
    if (!p->waitForFinished(TimeoutMs)) {
        p->kill();
        p->waitForFinished(-1);
        Errors = "did not end: " + QString::fromLocal8Bit(p->readAllStandardError());
        return -1;
    }
    Errors = QString::fromLocal8Bit(p->readAllStandardError());
    // A crash gives -1 rather than an exit code.
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
}

void WaitUntil(const std::function<bool()>& Done)
{
    // qWait runs the event loop, so timers and queued signals fire while the test waits; Done is
    // checked every 50 ms.
    while (!Done())
        QTest::qWait(50);
}

bool WaitUntilListening(const QString& Runtime, const QProcess& Process)
{
    const QString socket = QDir(Runtime).filePath(kPelagorWindowClass);
    bool listening = false;
    // Each probe is a new socket with a 100 ms connect wait. The loop ends on a connection or once
    // the process has stopped, and only a connection returns true.
    WaitUntil([&] {
        QLocalSocket probe;
        probe.connectToServer(socket);
        listening = probe.waitForConnected(100);
        return listening || Process.state() == QProcess::NotRunning;
    });
    return listening;
}

} // namespace pelagor_test
