// The suite as a station uses it: a synthetic flight, the telegram generator's program started
// with the launch (it writes its telegrams beside it), the TEMP parts A and B sent from
// Pelagor's window, then Pelagor's program started by the batch switches B1 and B2 as the
// telegram generator starts it, every part going by FTP to a server on 127.0.0.1. The server
// receives the bulletins under their WMO names; the TTAA text is the generator's part A, and
// ecCodes decodes both BUFR messages to the flight's profile and the release's metadata.

#include "MiscLib.h"
#include "flight_generator.h"
#include "readers/ReleaseReaders.h"
#include "support/bufr_dump.h"
#include "support/pelagor_test_support.h"
#include "support/python_server.h"
#include "support/qevra_chain.h"
#include "support/send_dialog_driver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>

using namespace pelagor_test;

namespace {

QByteArray readFile(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void replaceInFile(const QString& Path, const QString& From, const QString& To)
{
    QString text = FromCp1251(readFile(Path));
    ASSERT_TRUE(text.contains(From)) << Path.toStdString() << ": " << From.toStdString();
    SaveFileAtomic(Path, ToCp1251(text.replace(From, To)));
}

// The BUFR message of a received WMO "old" file: after the 10-octet prefix, from "BUFR" to
// "7777".
QByteArray bufrOf(const QByteArray& Received)
{
    const int from = Received.indexOf("BUFR");
    const int to = Received.lastIndexOf("7777");
    return from < 0 || to < from ? QByteArray() : Received.mid(from, to + 4 - from);
}

// Part A of the generator's TEMP text, from "TTAA" to its "=".
QString partA(const QString& Kn04)
{
    const int from = Kn04.indexOf("TTAA");
    return from < 0 ? QString() : Kn04.mid(from, Kn04.indexOf('=', from) + 1 - from);
}

int runPelagor(const QString& Config, const QString& Runtime, const QStringList& Arguments,
               QString& Errors)
{
    QProcess p;
    p.setWorkingDirectory(Config);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", Runtime); // never hand over to a copy that another test runs
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("STATION_BINARY_DIR") + "/bufr/ui/pelagor",
            QStringList{"/AC", "/C", Config} + Arguments);
    if (!p.waitForFinished(-1)) { // the test's time-out guards a hang
        Errors = p.errorString();
        return -1;
    }
    Errors = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The station's configuration for the chain: the shipped files, no telegram or data shown,
// and FTP to the server on Port for texts and BUFR.
void configureFtp(const QString& Config, int Port)
{
    CopyExampleConfig(Config);
    const QString cnf = QDir(Config).filePath("Pelagor.CNF");
    replaceInFile(cnf, "DisplayTLG=1", "DisplayTLG=0");
    replaceInFile(cnf, "ViewDATA=1", "ViewDATA=0");
    const QString zolk = QDir(Config).filePath("ZOLK.CNF");
    QString task;
    for (const char* section : {"FTPTXT", "FTPBIN"})
        task += QString("[%1]\r\nURL=127.0.0.1\r\nPort=%2\r\nUSER=gts\r\nPWD=secret\r\n"
                        "CCCC0=RUMS\r\nPASV=1\r\n")
                    .arg(section)
                    .arg(Port);
    replaceInFile(zolk, "TLG=1\r\nTLGSave=\r\nBUFR=1",
                  task + "[SPOOLING]\r\nTLG=2\r\nTLGSave=\r\nBUFR=2");
    replaceInFile(zolk, "[SPOOLING]\r\n; channels", "; channels");
}

// Every level of a decoded message against the flight's truth at its time: the number of
// levels compared in Compared, the pressure of the last one (hPa) in LastPressure.
void compareWithTruth(const BufrDump& d, const std::vector<flightgen::TruthRow>& truth,
                      int& Compared, double& LastPressure)
{
    const auto times = d.all("timePeriod");
    const auto pressures = d.all("pressure");
    const auto temperatures = d.all("airTemperature");
    const auto heights = d.all("nonCoordinateGeopotentialHeight");
    const auto speeds = d.all("windSpeed");
    const auto directions = d.all("windDirection");
    // The levels come first; the wind-shear records follow.
    const size_t levels = size_t(d.at("extendedDelayedDescriptorReplicationFactor").toInt());
    ASSERT_GT(levels, 20u);
    ASSERT_GE(pressures.size(), levels);
    ASSERT_GE(times.size(), levels);
    for (size_t k = 0; k < levels; ++k) {
        if (times[k].isNull() || pressures[k].isNull() || times[k].toDouble() <= 0)
            continue;
        const flightgen::TruthRow t = TruthAt(truth, times[k].toDouble());
        const QString at = QString("level %1, %2 s").arg(k).arg(times[k].toDouble());
        EXPECT_NEAR(pressures[k].toDouble() / 100, t.pressure, 0.02 * t.pressure + 0.5)
            << at.toStdString();
        if (!temperatures[k].isNull()) {
            EXPECT_NEAR(temperatures[k].toDouble() - 273.15, t.temperature, 1.0)
                << at.toStdString();
        }
        if (k < heights.size() && !heights[k].isNull()) {
            EXPECT_NEAR(heights[k].toDouble(), t.geopotential, 60) << at.toStdString();
        }
        // The wind comes from the radar's track, smoothed over layers.
        if (!speeds[k].isNull()) {
            EXPECT_NEAR(speeds[k].toDouble(), t.wind_speed, 4.0) << at.toStdString();
        }
        if (!directions[k].isNull() && t.wind_speed > 5) {
            const double turn =
                std::fmod(directions[k].toDouble() - t.wind_direction + 540, 360) - 180;
            EXPECT_NEAR(turn, 0, 20) << at.toStdString();
        }
        LastPressure = pressures[k].toDouble() / 100;
        ++Compared;
    }
}

// The received BUFR file of message N (0 "BUFR I", 1 "BUFRII"): its WMO framing and heading,
// and ecCodes' decoding of its message (written to Bin) against the release and the flight.
void checkReceivedBufr(const QByteArray& File, int N, const QString& Bin,
                       const std::vector<flightgen::TruthRow>& truth, double& LastPressure)
{
    ASSERT_GT(File.size(), 10);
    EXPECT_EQ(File.left(10), IntToFixedWidth(File.size() - 10, 8).toLatin1() + "00");
    EXPECT_TRUE(File.mid(10).startsWith(QByteArray("\x01\r\r\n00") + char('0' + N) + "\r\r\n" +
                                        (N == 0 ? "IUKD90" : "IUSD90") + " RUMS 230600"))
        << File.mid(10, 40).toStdString();
    SaveFileAtomic(Bin, bufrOf(File));
    const BufrDump d = DumpBUFR(Bin);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(d.headerInt("edition"), 4);
    EXPECT_TRUE(d.header.value("unexpandedDescriptors").contains("309052"));
    EXPECT_EQ(d.at("blockNumber").toInt(), 27);
    EXPECT_EQ(d.at("stationNumber").toInt(), 612);
    EXPECT_NEAR(d.at("latitude").toDouble(), 55.75, 1e-4);
    EXPECT_NEAR(d.at("longitude").toDouble(), 37.57, 1e-4);
    // The launch time as the release gives it.
    EXPECT_EQ(d.at("year").toInt(), 2026);
    EXPECT_EQ(d.at("month").toInt(), 11);
    EXPECT_EQ(d.at("day").toInt(), 23);
    EXPECT_EQ(d.at("hour").toInt(), 5);
    EXPECT_EQ(d.at("minute").toInt(), 40);
    EXPECT_EQ(d.at("radiosondeSerialNumber").toString().trimmed(), "A12345");
    EXPECT_EQ(d.at("observerIdentification").toString().trimmed(), "IVA");

    int compared = 0;
    ASSERT_NO_FATAL_FAILURE(compareWithTruth(d, truth, compared, LastPressure));
    EXPECT_GT(compared, 20);
}

// The observer sends TTAA and TTBB from the window opened on Info, with the metadata of the
// release.
void sendFromWindow(const QString& Config, const QString& Info)
{
    TRecorder recorder;
    auto w = MakeWindow(Config, recorder, CreateReleaseReader, {"/I", Info, "/T", "1"});
    w->Initialise();
    ASSERT_TRUE(w->FormReady()) << recorder.Messages.join('|').toStdString();
    w->cmbObserver->setEditText(QString::fromUtf8("ИВА"));
    w->CheckField(3);
    w->edtSondeId->setText("A12345");
    w->CheckField(5);
    for (int tag : {1, 2}) {
        WhileSendDialogModal([](TfrmSendProgress* d) {
            if (d->running())
                return false;
            (d->okButton()->isEnabled() ? d->okButton() : d->cancelButton())->click();
            return true;
        });
        ASSERT_TRUE(w->SendPart(tag)) << recorder.Messages.join('|').toStdString();
    }
    EXPECT_TRUE(w->close());
}

} // namespace

TEST(StationChain, FromTheLaunchToTheServerThroughDrosminAndPelagor)
{
    app();
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    if (QStandardPaths::findExecutable("bufr_dump").isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "bufr_dump is missing";
        GTEST_SKIP() << "bufr_dump is missing";
    }
    QTemporaryDir launchDir, config, root, runtime;

    // 1. The flight, and the telegram generator's program on it.
    flightgen::FlightOptions o;
    o.hour = 5;
    o.minute = 40;
    o.sonde_type = 90;
    o.burst_height = 20000;
    const QString name = flightgen::archive_base_name(o);
    const std::vector<flightgen::TruthRow> truth =
        flightgen::write_launch(launchDir.path(), name, flightgen::FlightProfile::standard(), o);
    const QString info = launchDir.filePath(name + ".info");
    {
        QProcess drosmin;
        drosmin.setWorkingDirectory(launchDir.path());
        drosmin.start(qEnvironmentVariable("STATION_BINARY_DIR") + "/telegram/ui/drosmin",
                      {launchDir.filePath(name + ".*")});
        ASSERT_TRUE(drosmin.waitForStarted(-1));
        while (!QFile::exists(launchDir.filePath(name + ".TAE16")) &&
               drosmin.state() == QProcess::Running)
            QThread::msleep(50);
        QThread::msleep(300); // the last file is complete
        drosmin.kill();
        drosmin.waitForFinished(-1);
    }
    const QString kn04 = FromCp1251(readFile(launchDir.filePath(name + ".KN04")));
    ASSERT_TRUE(kn04.contains("TTAA")) << "the telegram generator wrote no TEMP text";

    // 2. The station's configuration: the shipped files, FTP for texts and BUFR.
    auto server = std::make_unique<PythonServer>();
    QString error;
    ASSERT_TRUE(server->start(
        "ftp_server.py", {"--root", root.path(), "--user", "gts", "--password", "secret"}, &error))
        << error.toStdString();
    configureFtp(config.path(), server->port());

    // 3. The observer sends TTAA and TTBB from the window, with the metadata of the release.
    ASSERT_NO_FATAL_FAILURE(sendFromWindow(config.path(), info));

    // 4. The batch runs of the telegram generator's BUFR button.
    for (const char* batch : {"/B1", "/B2"}) {
        QString errors;
        EXPECT_EQ(
            runPelagor(config.path(), runtime.path(), {"/I", info, "/T", "1", batch, "1"}, errors),
            0)
            << batch << ": " << errors.toStdString();
    }

    // 5. What the server received, under the WMO names: RUMS, the file number, .a or .b.
    const QStringList received = QDir(root.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(received, (QStringList{"RUMS00000000.a", "RUMS00000000.b", "RUMS00000001.a",
                                     "RUMS00000001.b"}));

    // The TTAA bulletin: the heading, then part A as the generator wrote it (the blanks after
    // "TTAA" reduced to one), and the tail.
    const QByteArray ttaa = readFile(root.filePath("RUMS00000000.a"));
    const QString a = partA(kn04);
    ASSERT_FALSE(a.isEmpty());
    QString body = a.mid(4);
    while (body.startsWith(' '))
        body.remove(0, 1);
    const QByteArray text = ToCp1251("USRS01 RUMS 230600\r\r\nTTAA " + body + "\r\nNNNN");
    EXPECT_EQ(ttaa, IntToFixedWidth(text.size() + 14, 8).toLatin1() + "00\x01\r\r\n000\r\r\n" +
                        text + "\r\r\n\x03");

    // The BUFR messages decode to the flight.
    double lastPressure[2] = {0, 0};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n == 0 ? "BUFR I" : "BUFRII");
        ASSERT_NO_FATAL_FAILURE(checkReceivedBufr(
            readFile(root.filePath(QString("RUMS0000000%1.b").arg(n))), n,
            launchDir.filePath(QString("received%1.bin").arg(n)), truth, lastPressure[n]));
    }
    // "BUFR I" ends at 100 hPa, "BUFRII" goes on to the burst.
    EXPECT_GE(lastPressure[0], 100 - 1e-6);
    EXPECT_LT(lastPressure[1], 80);
}
