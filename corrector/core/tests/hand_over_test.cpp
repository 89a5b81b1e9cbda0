// The hand-over to the telegram generator. First with a stand-in program that records how it
// was started (no shell: names with blanks and shell characters arrive whole). Then end to end:
// a synthetic flight with a warm spike in the telemetry and a time fault is corrected here,
// handed over to the real telegram generator, and the TEMP it writes is read back with the
// FM 35 checker and compared with the flight's truth; the same flight handed over uncorrected
// shows the spike.
#include "HandOver.h"
#include "MiscLib.h"
#include "flight_generator.h"
#include "support/flight_truth.h"
#include "support/fm35_checker.h"
#include "support/launch_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <csignal>

namespace {

TInfoEdits editsOf(const TCorrectorLaunch& l)
{
    return {l.InfoTexts.value("OnGroundPressure"), l.InfoTexts.value("OnGroundWindDirection"),
            l.InfoTexts.value("OnGroundWindVelocity"), l.InfoTexts.value("NebulosityCode"), ""};
}

TEST(HandOver, WritesTheCopiesAndStartsTheProgramWithOneArgumentWithoutAShell)
{
    QTemporaryDir dir;
    WriteLaunch(dir.path(), "20261123-2330", {"0 10 80", "1 9.9 80"}, {"0 100 0.1 0.01"});
    const QString handOver = dir.filePath("hand over; $(touch x)");
    ASSERT_TRUE(QDir().mkpath(handOver));
    const QString program = dir.filePath("generator");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\nf=\"$(dirname \"$0\")/started\"\n"
        "printf '%s\\n' \"$#\" \"$1\" \"$(pwd)\" > \"$f.part\" && mv \"$f.part\" \"$f\"\n");
    script.close();
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    TCorrectorLaunch launch;
    TPromptRecorder prompts;
    ASSERT_TRUE(launch.Open(dir.filePath("20261123-2330.info"), prompts));
    ToggleRejects(launch.TU.Rows, 1, 1);
    const TSaveResult r =
        SaveAndHandOver(launch, program, handOver, editsOf(launch), {}, {}, prompts);
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    EXPECT_TRUE(prompts.Asked.isEmpty());
    EXPECT_EQ(prompts.Messages, QStringList({QString::fromUtf8("Данные INFO скопированы"),
                                             QString::fromUtf8("Данные TU скопированы"),
                                             QString::fromUtf8("Данные CRD скопированы")}));
    WaitForFile(dir.filePath("started")); // written whole, then renamed
    const QString base = QDir(handOver).filePath("20261123-2330");
    EXPECT_EQ(FileLines(dir.filePath("started")), QStringList({"1", base + ".*", handOver}));
    EXPECT_FALSE(QFileInfo::exists(handOver + "/x"));
    EXPECT_EQ(FileLines(base + ".tu"), QStringList{"0.00\t10.00\t80.00"});
    EXPECT_EQ(FileLines(base + ".info"), SampleInfoLines());
    // The launch's own files are untouched and no unedited copy is made.
    EXPECT_EQ(FileLines(dir.filePath("20261123-2330.tu")), QStringList({"0 10 80", "1 9.9 80"}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("20261123-2330.org.tu")));
}

TEST(HandOver, AProgramThatCannotStartIsReported)
{
    QTemporaryDir dir;
    WriteLaunch(dir.path(), "20261123-2330", {"0 10 80"}, {"0 100 0.1 0.01"});
    TCorrectorLaunch launch;
    TPromptRecorder prompts;
    ASSERT_TRUE(launch.Open(dir.filePath("20261123-2330.info"), prompts));
    const TSaveResult r = SaveAndHandOver(launch, dir.filePath("missing"), dir.path(),
                                          editsOf(launch), {}, {}, prompts);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Message.endsWith(QString::fromUtf8("Не получилось:(!\rОшибка2")))
        << r.Message.toStdString();
}

// Handing over into the launch's own folder writes over the launch's own files: their unedited
// copies are kept first, as by any other save, so the rows dropped by the rejects survive.
// Handed over into its own folder, a launch is saved in place: its unedited files are kept, and
// its own files are written over whatever the letter case of their names, so that the folder
// never holds two versions that the generator's "name.*" would both match.
TEST(HandOver, IntoTheLaunchsOwnFolderKeepsTheUneditedFiles)
{
    const QStringList tu = {"0 10 80", "1 9.9 80", "2 9.8 79"};
    for (const auto& [tuExt, crdExt] : {std::pair{".tu", ".crd"}, std::pair{".TU", ".CRD"}}) {
        QTemporaryDir dir;
        WriteLaunch(dir.path(), "20261123-2330", tu, {"0 100 0.1 0.01"});
        const QString base = dir.filePath("20261123-2330");
        QFile::rename(base + ".tu", base + tuExt);
        QFile::rename(base + ".crd", base + crdExt);
        TCorrectorLaunch launch;
        TPromptRecorder prompts;
        ASSERT_TRUE(launch.Open(base + ".info", prompts));
        ToggleRejects(launch.TU.Rows, 1, 1);
        const TSaveResult r =
            SaveAndHandOver(launch, "/bin/true", dir.path(), editsOf(launch), {}, {}, prompts);
        ASSERT_TRUE(r.Ok) << r.Message.toStdString();
        EXPECT_EQ(FileLines(base + tuExt),
                  QStringList({"0.00\t10.00\t80.00", "2.00\t9.80\t79.00"}));
        EXPECT_EQ(FileLines(base + ".org.tu"), tu);
        EXPECT_EQ(FileLines(base + ".org.info"), SampleInfoLines());
        const QStringList expected = {QString("20261123-2330") + crdExt,
                                      "20261123-2330.info",
                                      "20261123-2330.org.crd",
                                      "20261123-2330.org.info",
                                      "20261123-2330.org.tu",
                                      QString("20261123-2330") + tuExt};
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase), expected);
    }
}

// A stand-in generator that records that it was started.
QString recordingProgram(const QString& Folder)
{
    const QString program = QDir(Folder).filePath("generator");
    QFile script(program);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
    script.close();
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

QByteArray content(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Telemetry or coordinates that cannot be read whole (decimal commas, a letter in a number) are
// never taken for fewer rows: nothing is written over the launch's own files or into another
// hand-over folder, and the generator is not started.
TEST(HandOver, ALaunchWhoseFilesCannotBeReadIsNeverHandedOver)
{
    struct Case {
        const char* what;
        QStringList tu, crd;
    };
    const QStringList tu = {"0 10 80", "1 9.9 80", "2 9.8 79"}, crd = {"0 100 0.1 0.01"};
    const Case cases[] = {
        {"telemetry with decimal commas", {"0,00\t10,00\t80,00", "1,00\t9,90\t80,00"}, crd},
        {"a letter O in a time", {"0 10 80", "1 9.9 80", "3O00.00 9.8 79", "4 9.7 79"}, crd},
        {"coordinates with decimal commas", tu, {"0\t100,0\t0,1\t0,01"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        WriteLaunch(dir.path(), "20261123-2330", c.tu, c.crd);
        const QString other = dir.filePath("TEMP");
        ASSERT_TRUE(QDir().mkpath(other));
        const QString program = recordingProgram(dir.path());
        QMap<QString, QByteArray> before;
        for (const char* ext : {".info", ".tu", ".crd"})
            before[ext] = content(dir.filePath(QString("20261123-2330") + ext));

        TCorrectorLaunch launch;
        TPromptRecorder prompts;
        ASSERT_TRUE(launch.Open(dir.filePath("20261123-2330.info"), prompts)) << c.what;
        EXPECT_FALSE(launch.CanSave()) << c.what;
        for (const QString& folder : {dir.path(), other}) {
            prompts.Messages.clear();
            const TSaveResult r =
                SaveAndHandOver(launch, program, folder, editsOf(launch), {}, {}, prompts);
            EXPECT_FALSE(r.Ok) << c.what;
            EXPECT_TRUE(r.Message.endsWith(QString::fromUtf8("Не получилось:(!\rОшибка0")))
                << c.what << ": " << r.Message.toStdString();
            EXPECT_TRUE(prompts.Messages.isEmpty()) << c.what; // nothing "скопированы"
        }
        QThread::msleep(300);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("started"))) << c.what;
        for (const char* ext : {".info", ".tu", ".crd"})
            EXPECT_EQ(content(dir.filePath(QString("20261123-2330") + ext)), before[ext])
                << c.what << ext;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4) << c.what; // and the program
        EXPECT_TRUE(QDir(other).entryList(QDir::Files).isEmpty()) << c.what;
    }
}

// A description holding a value the generator would not take is handed over only when the
// observer says so.
TEST(HandOver, ValuesBeyondTheGeneratorsLimitsAreHandedOverOnlyWhenConfirmed)
{
    QTemporaryDir dir;
    WriteLaunch(dir.path(), "20261123-2330", {"0 10 80"}, {"0 100 0.1 0.01"});
    QStringList info = SampleInfoLines();
    info.replaceInStrings("StationLattitude:\t55.750", "StationLattitude:\t95.000");
    WriteLines(dir.filePath("20261123-2330.info"), info);
    const QString other = dir.filePath("TEMP");
    ASSERT_TRUE(QDir().mkpath(other));
    TCorrectorLaunch launch;
    TPromptRecorder prompts;
    ASSERT_TRUE(launch.Open(dir.filePath("20261123-2330.info"), prompts));
    TSaveResult r = SaveAndHandOver(launch, "/bin/true", other, editsOf(launch), {}, {}, prompts);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(prompts.Asked, QStringList{QString::fromUtf8("Недопустимые значения")});
    EXPECT_TRUE(prompts.Questions.last().contains(QString::fromUtf8("строка 3: StationLattitude")));
    EXPECT_TRUE(QDir(other).entryList(QDir::Files).isEmpty());
    prompts.Answers = {true};
    r = SaveAndHandOver(launch, "/bin/true", other, editsOf(launch), {}, {}, prompts);
    EXPECT_TRUE(r.Ok) << r.Message.toStdString();
    EXPECT_EQ(QDir(other).entryList(QDir::Files).size(), 3);
}

// The flight: 5 m/s to 12 km through the standard atmosphere, a 20 s warm spike of 8 degC from
// 1000 s (near 5.2 km), and a telemetry clock that falls back by 30 s at 2000 s.
constexpr double kSpikeFrom = 1000, kSpikeSeconds = 20, kSpike = 8;
constexpr double kClockFault = 2000, kClockBack = 30;

class FlightHandOver : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        flightgen::FlightOptions options;
        options.burst_height = 12000;
        for (double t = kSpikeFrom; t < kSpikeFrom + kSpikeSeconds; ++t)
            options.faults.push_back(
                {flightgen::FaultKind::spike, flightgen::FaultField::temperature, t, kSpike});
        name = flightgen::archive_base_name(options);
        flightgen::write_launch(folder->path(), name, flightgen::FlightProfile::standard(),
                                options);
        truth = read_flight_truth(QDir(folder->path()).filePath(name + ".truth.txt"));
        // The telemetry clock falls back.
        const QString tu = QDir(folder->path()).filePath(name + ".tu");
        QStringList lines = FileLines(tu);
        for (QString& line : lines) {
            QStringList words = line.split('\t');
            const double t = words[0].toDouble();
            if (t >= kClockFault)
                words[0] = QString::number(t - kClockBack, 'f', 2);
            line = words.join('\t');
        }
        WriteLines(tu, lines);
    }
    static void TearDownTestSuite() { delete folder; }

    // Hands the launch over (corrected or not) and returns the TEMP the generator wrote.
    static QString handOver(bool correct)
    {
        TCorrectorLaunch launch;
        TPromptRecorder prompts;
        EXPECT_TRUE(launch.Open(QDir(folder->path()).filePath(name + ".info"), prompts));
        if (correct) {
            std::vector<tTUItem>& rows = launch.TU.Rows;
            int first = -1, last = -1;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].Time >= kSpikeFrom && rows[i].Time < kSpikeFrom + kSpikeSeconds) {
                    first = first < 0 ? int(i) : first;
                    last = int(i);
                }
            }
            const TTimeSelection spike = SelectRows(rows, first, last);
            EXPECT_TRUE(spike.IsSet());
            ToggleRejects(rows, spike.FirstIndex, spike.LastIndex);

            EXPECT_TRUE(launch.TUTimeFault);
            const auto fault = CorrectableTimeFault(rows, *launch.TUTimeFault);
            EXPECT_TRUE(fault);
            ShiftTimesFrom(rows, *launch.TUTimeFault, fault->ProposedTime - fault->FaultTime);
            EXPECT_FALSE(FirstTimeFault(rows));
        }
        const QString handOverDir = QDir(folder->path()).filePath(correct ? "corrected" : "raw");
        QDir().mkpath(handOverDir);
        qint64 pid = 0;
        const QString drosmin = qEnvironmentVariable("STATION_BINARY_DIR") + "/telegram/ui/drosmin";
        const TSaveResult r =
            SaveAndHandOver(launch, drosmin, handOverDir, editsOf(launch), {}, {}, prompts, &pid);
        EXPECT_TRUE(r.Ok) << r.Message.toStdString();
        const QString base = QDir(handOverDir).filePath(name);
        WaitForFile(base + ".TAE16");
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        QFile kn04(base + ".KN04");
        return kn04.open(QIODevice::ReadOnly) ? FromCp1251(kn04.readAll()) : QString();
    }

    // The flight's true temperature at a pressure, linear in ln p, on the ascent.
    static double truthTemperature(double pressure)
    {
        for (size_t i = 1; i < truth.size(); ++i) {
            const double p0 = truth[i - 1].at("pressure"), p1 = truth[i].at("pressure");
            if (p1 >= p0)
                break; // the descent
            if (p1 <= pressure && pressure <= p0) {
                const double f = std::log(pressure / p0) / std::log(p1 / p0);
                return truth[i - 1].at("temperature") +
                       f * (truth[i].at("temperature") - truth[i - 1].at("temperature"));
            }
        }
        return NAN;
    }

    // The levels of parts A and B with a temperature, as (pressure, temperature, deviation from
    // the truth).
    struct reported {
        float pressure, temperature;
        double deviation;
    };
    static std::vector<reported> temperatures(const QString& temp)
    {
        const fm35::report report = fm35::parse(temp);
        EXPECT_TRUE(report.errors.isEmpty()) << report.errors.join("; ").toStdString();
        std::vector<reported> result;
        for (char letter : {'A', 'B'}) {
            const fm35::part* part = report.find(letter);
            EXPECT_TRUE(part) << letter;
            if (!part)
                continue;
            for (const fm35::level& l : part->levels)
                if (!l.temperature_missing && l.kind != fm35::level::max_wind)
                    result.push_back(
                        {l.pressure, l.temperature, l.temperature - truthTemperature(l.pressure)});
        }
        return result;
    }

    static double spikePressure(double t)
    {
        for (const flight_truth_row& row : truth)
            if (row.at("time") >= t)
                return row.at("pressure");
        return NAN;
    }

    static QTemporaryDir* folder;
    static QString name;
    static std::vector<flight_truth_row> truth;
};

QTemporaryDir* FlightHandOver::folder = nullptr;
QString FlightHandOver::name;
std::vector<flight_truth_row> FlightHandOver::truth;

TEST_F(FlightHandOver, CorrectedLaunchGivesATempWithoutTheSpikeThatMatchesTheTruth)
{
    const QString temp = handOver(true);
    ASSERT_TRUE(temp.contains("TTAA") && temp.contains("TTBB")) << temp.toStdString();
    const std::vector<reported> levels = temperatures(temp);
    ASSERT_GT(levels.size(), 10u);
    int standard = 0;
    for (const reported& l : levels) {
        if (std::isnan(l.deviation))
            continue; // below the first or above the last sample
        ++standard;
        EXPECT_NEAR(l.deviation, 0, 0.5) << l.pressure << " hPa: " << l.temperature;
    }
    EXPECT_GE(standard, 8);

    // The telemetry handed over has its clock mended and the spike's rows left out.
    const QStringList tu = FileLines(QDir(folder->path()).filePath("corrected/" + name + ".tu"));
    ASSERT_FALSE(tu.isEmpty());
    double previous = -1;
    int spikeRows = 0;
    for (const QString& line : tu) {
        const double t = line.section('\t', 0, 0).toDouble();
        EXPECT_GT(t, previous) << line.toStdString();
        previous = t;
        spikeRows += t >= kSpikeFrom && t < kSpikeFrom + kSpikeSeconds;
    }
    EXPECT_EQ(spikeRows, 0);
    EXPECT_EQ(tu.size() + int(kSpikeSeconds),
              FileLines(QDir(folder->path()).filePath(name + ".tu")).size());
}

TEST_F(FlightHandOver, UncorrectedLaunchShowsTheSpike)
{
    const QString temp = handOver(false);
    ASSERT_TRUE(temp.contains("TTBB")) << temp.toStdString();
    const double top = spikePressure(kSpikeFrom + kSpikeSeconds),
                 bottom = spikePressure(kSpikeFrom);
    bool warm = false;
    for (const reported& l : temperatures(temp))
        if (l.pressure >= top - 5 && l.pressure <= bottom + 5 && l.deviation > kSpike / 2)
            warm = true;
    EXPECT_TRUE(warm) << "the spike between " << bottom << " and " << top << " hPa is not in\n"
                      << temp.toStdString();
}

} // namespace
