// One launch through the station's four programs, as a station runs them. A synthetic flight
// with a warm telemetry spike goes to the archive; the corrector's core rejects the spike and
// hands the launch over to the real telegram generator, which writes its telegrams; the real
// BUFR maker, started twice in batch mode (B1, then B2), sends both BUFR messages to an FTP
// server on 127.0.0.1, and its window sends the TTAA bulletin there as the observer's button
// does; the viewer's loader decodes the messages the server received. Each test checks one
// hand-over, in the order of the chain, so a failure names the program that broke it.

#include "HandOver.h"
#include "MiscLib.h"
#include "flight_generator.h"
#include "loaders/Archive.h"
#include "readers/ReleaseReaders.h"
#include "support/bufr_dump.h"
#include "support/decoded_message.h"
#include "support/dump_compare.h"
#include "support/fm35_checker.h"
#include "support/launch_fixture.h"
#include "support/pelagor_test_support.h"
#include "support/python_server.h"
#include "support/send_dialog_driver.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <memory>
#include <optional>

namespace {

// The flight: 5 m/s to 20 km (above 100 hPa, so the two BUFR messages differ) through the
// standard atmosphere, started at 05:40, with a warm spike of 8 degC in the telemetry for 20 s
// from 1200 s (near 6 km).
constexpr double kSpikeFrom = 1200, kSpikeSeconds = 20, kSpike = 8;

QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The flight's true state where Field (time or pressure, which rise or fall along the ascent)
// reaches Value, linear between the samples of the ascent; no value outside them.
std::optional<flightgen::TruthRow> TruthWhere(const std::vector<flightgen::TruthRow>& Truth,
                                              double flightgen::TruthRow::*Field, double Value)
{
    for (size_t i = 1; i < Truth.size(); ++i) {
        const flightgen::TruthRow &a = Truth[i - 1], &b = Truth[i];
        if (b.height < a.height)
            break; // the descent
        if ((a.*Field - Value) * (b.*Field - Value) > 0 || a.*Field == b.*Field)
            continue;
        const double f = (Value - a.*Field) / (b.*Field - a.*Field);
        flightgen::TruthRow r = a;
        for (double flightgen::TruthRow::*m :
             {&flightgen::TruthRow::time, &flightgen::TruthRow::pressure,
              &flightgen::TruthRow::geopotential, &flightgen::TruthRow::temperature,
              &flightgen::TruthRow::wind_speed, &flightgen::TruthRow::east,
              &flightgen::TruthRow::north})
            r.*m = a.*m + f * (b.*m - a.*m);
        return r;
    }
    return std::nullopt;
}

// The payload of a WMO FTP file: eight digits of length, "00", SOH, CR CR LF, the three-digit
// sequence number, CR CR LF, the bulletin, CR CR LF, ETX. Empty when the frame is wrong.
QByteArray Unframe(const QByteArray& File)
{
    if (File.size() < 24 || File.left(8).toInt() != File.size() - 10 ||
        File.mid(8, 6) != "00\x01\r\r\n" || File.mid(17, 3) != "\r\r\n" ||
        !File.endsWith("\r\r\n\x03"))
        return QByteArray();
    return File.mid(20, File.size() - 24);
}

// The BUFR message inside a bulletin: from "BUFR" over the length its Section 0 gives.
QByteArray BUFRMessageIn(const QByteArray& Bulletin)
{
    const int start = Bulletin.indexOf("BUFR");
    if (start < 0 || start + 8 > Bulletin.size())
        return QByteArray();
    const auto octet = [&](int i) { return uint(uchar(Bulletin[start + i])); };
    const int length = int(octet(4) << 16 | octet(5) << 8 | octet(6));
    return Bulletin.mid(start, length);
}

class StationChain : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = new QTemporaryDir;
        // The programs find a running copy of themselves through the runtime folder: a
        // private one keeps this run apart from every other.
        QDir(root->path()).mkdir("runtime");
        QFile::setPermissions(root->filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", root->filePath("runtime").toLocal8Bit());
        for (const char* folder : {"archive", "handover", "pelagor", "ftp"})
            QDir(root->path()).mkdir(folder);

        options.hour = 5;
        options.minute = 40;
        options.sonde_type = 90;
        options.burst_height = 20000;
        for (double t = kSpikeFrom; t < kSpikeFrom + kSpikeSeconds; ++t)
            options.faults.push_back(
                {flightgen::FaultKind::spike, flightgen::FaultField::temperature, t, kSpike});
        name = flightgen::archive_base_name(options);
        truth = flightgen::write_launch(root->filePath("archive"), name,
                                        flightgen::FlightProfile::standard(), options);
    }
    static void TearDownTestSuite()
    {
        if (drosminPid > 0)
            ::kill(pid_t(drosminPid), SIGKILL);
        ftp.reset();
        delete root;
    }

    static QString archived(const QString& Extension)
    {
        return root->filePath("archive/" + name + Extension);
    }
    static QString handedOver(const QString& Extension)
    {
        return root->filePath("handover/" + name + Extension);
    }
    static QString binary(const QString& Path)
    {
        return qEnvironmentVariable("STATION_BINARY_DIR") + "/" + Path;
    }

    // Pelagor's configuration and state folder: the shipped settings without the views
    // before a send, texts and BUFR messages both by FTP to the test server in the WMO frame.
    static void writePelagorConfig(int Port)
    {
        const QString folder = root->filePath("pelagor");
        pelagor_test::CopyExampleConfig(folder);
        QString settings = QString::fromLatin1(ReadAll(folder + "/Pelagor.CNF"));
        settings.replace("ViewDATA=1", "ViewDATA=0").replace("DisplayTLG=1", "DisplayTLG=0");
        SaveFileAtomic(folder + "/Pelagor.CNF", settings.toLatin1());
        QString zolk = FromCp1251(ReadAll(folder + "/ZOLK.CNF"));
        zolk.truncate(zolk.indexOf("[SPOOLING]"));
        zolk += "[SPOOLING]\r\nTLG=2\r\nBUFR=2\r\n";
        for (const char* task : {"FTPTXT", "FTPBIN"})
            zolk += QString("[%1]\r\nURL=127.0.0.1\r\nPort=%2\r\nUSER=station\r\nPWD=secret\r\n"
                            "CCCC0=RUMS\r\nPASV=1\r\nFTPWMOOLD=1\r\n")
                        .arg(task)
                        .arg(Port);
        SaveFileAtomic(folder + "/ZOLK.CNF", ToCp1251(zolk));
    }

    // Starts pelagor as the telegram generator starts a batch: the release, the termination
    // reason and the batch switch; its folder for settings and state is the test's own.
    static int runPelagorBatch(const QString& Switch, QString& Errors)
    {
        QProcess p;
        p.setWorkingDirectory(root->filePath("pelagor"));
        p.start(binary("bufr/ui/pelagor"), {"-C", root->filePath("pelagor"), "-AC", "-I",
                                            handedOver(".info"), "-T", "1", Switch, "1"});
        const bool finished = p.waitForFinished(-1); // the test's time-out guards a hang
        Errors = QString::fromLocal8Bit(p.readAllStandardError());
        if (!finished)
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    static QTemporaryDir* root;
    static flightgen::FlightOptions options;
    static QString name;
    static std::vector<flightgen::TruthRow> truth;
    static qint64 drosminPid;
    static bool telegramsWritten;
    static std::unique_ptr<PythonServer> ftp;
    static QStringList bulletins; // the BUFR bulletins received: BUFR I, then BUFR II
};

QTemporaryDir* StationChain::root = nullptr;
flightgen::FlightOptions StationChain::options;
QString StationChain::name;
std::vector<flightgen::TruthRow> StationChain::truth;
qint64 StationChain::drosminPid = 0;
bool StationChain::telegramsWritten = false;
std::unique_ptr<PythonServer> StationChain::ftp;
QStringList StationChain::bulletins;

} // namespace

TEST_F(StationChain, KorvaneRejectsTheSpikeAndHandsTheLaunchOver)
{
    TCorrectorLaunch launch;
    TPromptRecorder prompts;
    ASSERT_TRUE(launch.Open(archived(".info"), prompts))
        << prompts.Messages.join('|').toStdString();
    // The observer finds the spike on the telemetry chart: the rows kSpike above the flight.
    std::vector<tTUItem>& rows = launch.TU.Rows;
    int first = -1, last = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto t = TruthWhere(truth, &flightgen::TruthRow::time, rows[i].Time);
        if (t && std::fabs(rows[i].T - t->temperature - kSpike) < 0.1) {
            first = first < 0 ? int(i) : first;
            last = int(i);
        }
    }
    ASSERT_EQ(last - first + 1, int(kSpikeSeconds)) << "the spike is not in the telemetry";
    const TTimeSelection spike = SelectRows(rows, first, last);
    ASSERT_TRUE(spike.IsSet());
    ToggleRejects(rows, spike.FirstIndex, spike.LastIndex);

    const TInfoEdits edits{launch.InfoTexts.value("OnGroundPressure"),
                           launch.InfoTexts.value("OnGroundWindDirection"),
                           launch.InfoTexts.value("OnGroundWindVelocity"),
                           launch.InfoTexts.value("NebulosityCode"), ""};
    const TSaveResult r =
        SaveAndHandOver(launch, binary("telegram/ui/drosmin"), root->filePath("handover"), edits,
                        {}, {}, prompts, &drosminPid);
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    EXPECT_GT(drosminPid, 0);

    // The launch handed over: the description and the radar track as archived, the
    // telemetry without the spike's rows.
    EXPECT_EQ(FileLines(handedOver(".info")), FileLines(archived(".info")));
    EXPECT_EQ(FileLines(handedOver(".crd")).size(), FileLines(archived(".crd")).size());
    const QStringList tu = FileLines(handedOver(".tu"));
    EXPECT_EQ(tu.size() + int(kSpikeSeconds), FileLines(archived(".tu")).size());
    for (const QString& line : tu) {
        const double t = line.section('\t', 0, 0).toDouble();
        EXPECT_FALSE(t >= kSpikeFrom && t < kSpikeFrom + kSpikeSeconds) << line.toStdString();
    }
}

TEST_F(StationChain, DrosminWritesTheTelegramsWithoutTheSpike)
{
    ASSERT_GT(drosminPid, 0) << "the corrector started no telegram generator";
    // The generator stays open on the launch once its telegrams are written.
    WaitForFile(handedOver(".TAE16"));
    telegramsWritten = true;
    QThread::msleep(200);
    ::kill(pid_t(drosminPid), SIGKILL);
    drosminPid = 0;

    const QString temp = FromCp1251(ReadAll(handedOver(".KN04")));
    const fm35::report report = fm35::parse(temp);
    EXPECT_TRUE(report.errors.isEmpty()) << report.errors.join("; ").toStdString();
    int compared = 0;
    for (char letter : {'A', 'B', 'C', 'D'}) {
        const fm35::part* part = report.find(letter);
        ASSERT_TRUE(part) << "no part " << letter << " in\n" << temp.toStdString();
        for (const fm35::level& l : part->levels) {
            const auto t = TruthWhere(truth, &flightgen::TruthRow::pressure, l.pressure);
            if (l.temperature_missing || l.kind == fm35::level::max_wind || !t)
                continue;
            ++compared;
            EXPECT_NEAR(l.temperature, t->temperature, 0.5)
                << "part " << letter << " at " << l.pressure << " hPa";
        }
    }
    EXPECT_GE(compared, 12);
}

TEST_F(StationChain, PelagorSendsBothBUFRMessagesInBatch)
{
    ASSERT_TRUE(telegramsWritten) << "drosmin wrote no telegrams";
    STATION_NEED_PYTHON_MODULE("pyftpdlib");
    ftp = std::make_unique<PythonServer>();
    QString error;
    ASSERT_TRUE(ftp->start(
        "ftp_server.py",
        {"--root", root->filePath("ftp"), "--user", "station", "--password", "secret"}, &error))
        << error.toStdString();
    writePelagorConfig(ftp->port());

    const QDir received(root->filePath("ftp"));
    const struct {
        const char* batch;
        const char* heading;
    } runs[] = {{"-B1", "IUKD90 RUMS 230600"}, {"-B2", "IUSD90 RUMS 230600"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.batch);
        QString errors;
        EXPECT_EQ(runPelagorBatch(run.batch, errors), 0) << errors.toStdString();
        // The file of the next BUFR sequence number, in the WMO frame.
        const QString file = QString("RUMS%1.b").arg(bulletins.size(), 8, 10, QChar('0'));
        const QByteArray receivedFile = ReadAll(received.filePath(file));
        const QByteArray bulletin = Unframe(receivedFile);
        ASSERT_FALSE(bulletin.isEmpty()) << file.toStdString() << " not received or not framed";
        // What went out is the bulletin file Pelagor keeps beside the launch.
        const QString kept = root->filePath("handover/A_" + QString(run.heading).remove(' ') +
                                            "_C_RUMS_" + QString(name).remove('-') + "_27612.bin");
        EXPECT_EQ(receivedFile.mid(10), ReadAll(kept)) << kept.toStdString();
        EXPECT_TRUE(bulletin.startsWith(QByteArray(run.heading) + "\r\r\nBUFR"))
            << bulletin.left(30).toStdString();
        const QByteArray message = BUFRMessageIn(bulletin);
        EXPECT_TRUE(message.endsWith("7777"));
        bulletins << WriteTempFile(root->path(), file + ".bufr", message);
    }
    EXPECT_EQ(received.entryList({"*.b"}).size(), 2);
}

TEST_F(StationChain, PelagorSendsTheTTAABulletinOfDrosminsPartA)
{
    ASSERT_TRUE(ftp) << "no FTP server: see the batch test";
    pelagor_test::TRecorder recorder;
    auto window = pelagor_test::MakeWindow(root->filePath("pelagor"), recorder, CreateReleaseReader,
                                           {"-I", handedOver(".info"), "-T", "1"});
    window->Initialise();
    ASSERT_TRUE(window->FormReady()) << recorder.Messages.join('|').toStdString();
    WhileSendDialogModal([](TfrmSendProgress* d) {
        if (!d->okButton()->isEnabled())
            return false;
        d->okButton()->click();
        return true;
    });
    ASSERT_TRUE(window->SendPart(1)) << recorder.Messages.join('|').toStdString();

    const QByteArray bulletin = Unframe(ReadAll(root->filePath("ftp/RUMS00000000.a")));
    ASSERT_FALSE(bulletin.isEmpty()) << "no TTAA bulletin received";
    const QString text = FromCp1251(bulletin);
    const QString temp = FromCp1251(ReadAll(handedOver(".KN04")));
    const int start = temp.indexOf("TTAA");
    ASSERT_GE(start, 0);
    const QString partA = temp.mid(start, temp.indexOf('=', start) + 1 - start);
    // The part as the generator wrote it, under the bulletin's heading and before its tail.
    EXPECT_EQ(text, "USRS01 RUMS 230600\r\r\nTTAA " + partA.mid(4).trimmed() + "\r\nNNNN")
        << text.toStdString();
}

TEST_F(StationChain, VestrelDecodesTheReceivedMessagesToTheFlight)
{
    ASSERT_EQ(bulletins.size(), 2) << "pelagor sent no BUFR messages";
    const double burstPressure =
        std::min_element(truth.begin(), truth.end(), [](const auto& a, const auto& b) {
            return a.pressure < b.pressure;
        })->pressure;
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m == 0 ? "BUFR I" : "BUFR II");
        TArchive archive;
        QStringList listing;
        ASSERT_TRUE(archive.LoadBUFR(bulletins[m], true, listing));
        const tUAInBound& r = archive.PrimUARep;
        ASSERT_TRUE(r.TemplateDecoded && !r.Incomplete) << r.IncompleteReason.toStdString();

        // The metadata: the flight's station, start and sonde; the termination reason of the
        // start ("-T 1", the list's first reason, code 1) in the full message only.
        EXPECT_EQ(r.StationIndex, options.station_index);
        EXPECT_NEAR(r.Latitude, options.latitude, 0.5e-5);
        EXPECT_NEAR(r.Longitude, options.longitude, 0.5e-5);
        EXPECT_EQ(r.GroundHeight, options.station_height);
        EXPECT_EQ(r.SondeType, options.sonde_type);
        EXPECT_EQ(QDateTime(QDate(r.LaunchYear, r.LaunchMonth, r.LaunchDay),
                            QTime(r.LaunchHour, r.LaunchMinute, r.LaunchSecond)),
                  QDateTime(QDate(options.year, options.month, options.day),
                            QTime(options.hour, options.minute)));
        EXPECT_EQ(r.TerminationReason, m == 0 ? 255 : options.termination_code);

        // Every level with a time and a temperature against the flight at that time. The code
        // keeps 0.01 K, 10 Pa, 1 gpm, 1 degree and 0.1 m/s; the station derives heights and
        // winds from the radar track and pressures from the heights, so those carry the
        // track's error too.
        int compared = 0;
        int steadyWinds = 0;
        double lowestPressure = 1e6, previousTime = -1;
        for (const tUALevel& l : r.Levels) {
            if (UAIsMissing(l.Time) || UAIsMissing(l.Temperature))
                continue;
            const std::string at = "level at " + std::to_string(l.Time) + " s";
            const auto t = TruthWhere(truth, &flightgen::TruthRow::time, l.Time);
            ASSERT_TRUE(t) << at;
            EXPECT_GE(l.Time, previousTime) << at;
            previousTime = l.Time;
            lowestPressure = std::min(lowestPressure, l.Pressure);
            EXPECT_NEAR(l.Temperature, t->temperature + 273.15, 0.025) << at;
            EXPECT_NEAR(l.Pressure, t->pressure * 100, 0.002 * t->pressure * 100 + 5) << at;
            EXPECT_NEAR(l.Height, t->geopotential, 3.5) << at;
            if (!UAIsMissing(l.WindSpeed) && t->wind_speed > 3) {
                // The station averages the track over a layer: where the flight's wind holds
                // for two minutes either way that costs little, in the jet a few m/s.
                const auto before = TruthWhere(truth, &flightgen::TruthRow::time, l.Time - 120),
                           after = TruthWhere(truth, &flightgen::TruthRow::time, l.Time + 120);
                const bool steady = before && after &&
                                    std::fabs(before->wind_speed - t->wind_speed) < 0.2 &&
                                    std::fabs(after->wind_speed - t->wind_speed) < 0.2;
                EXPECT_NEAR(l.WindSpeed, t->wind_speed, steady ? 0.3 : 4) << at;
                EXPECT_NEAR(l.WindDirection, t->wind_direction, steady ? 1 : 2) << at;
                steadyWinds += steady;
            }
            // The drift from the station, within 1 % of its distance.
            const double north = l.DLat * M_PI / 180 * 6371000,
                         east = l.DLon * M_PI / 180 * 6371000 *
                                std::cos(options.latitude * M_PI / 180);
            EXPECT_NEAR(std::hypot(north - t->north, east - t->east), 0,
                        0.01 * std::hypot(t->north, t->east) + 2)
                << at;
            ++compared;
        }
        EXPECT_GT(compared, 3000);
        EXPECT_GT(steadyWinds, 1000);
        // "BUFR I" ends at 100 hPa; "BUFR II" reaches the burst.
        if (m == 0)
            EXPECT_NEAR(lowestPressure, 10000, 5);
        else
            EXPECT_NEAR(lowestPressure, burstPressure * 100, 0.002 * burstPressure * 100);
    }
}

TEST_F(StationChain, BufrDumpAgreesWithVestrel)
{
    ASSERT_EQ(bulletins.size(), 2) << "pelagor sent no BUFR messages";
    if (!ToolAvailable("bufr_dump")) {
        ASSERT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "bufr_dump (ecCodes) is needed";
        GTEST_SKIP() << "bufr_dump (ecCodes) is not installed";
    }
    for (const QString& file : bulletins) {
        SCOPED_TRACE(file.toStdString());
        const std::unique_ptr<DecodedMessage> decoded = DecodeMessage(ReadAll(file));
        const BufrDump dump = DumpBUFR(file);
        ASSERT_TRUE(dump.ok) << dump.error.toStdString();
        ExpectHeaderMatchesDump(decoded->message, dump);
        EXPECT_GT(ExpectMatchesDump(*decoded, dump), 500);
    }
}
