// Opening a launch, the checks of the edits, the unedited copies and the saves: in place, under
// the universal-time name, and failing half-way.
#include "CorrectorLaunch.h"
#include "support/launch_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QStringList kTU = {"0 10.5 80", "1 10.4 80", "2 10.3 79", "3 10.2 79", "4 10.1 78"};
const QStringList kCRD = {"0 120.5 1.570796 0.017453", "1 130 1.5708 0.02", "2 140 1.5708 0.03"};

TInfoEdits editsOf(const TCorrectorLaunch& l)
{
    return {l.InfoTexts.value("OnGroundPressure"), l.InfoTexts.value("OnGroundWindDirection"),
            l.InfoTexts.value("OnGroundWindVelocity"), l.InfoTexts.value("NebulosityCode"), ""};
}

class CorrectorLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteLaunch(dir.path(), "20261123-2330", kTU, kCRD);
        base = dir.filePath("20261123-2330");
        ASSERT_TRUE(launch.Open(base + ".info", prompts));
    }
    QByteArray content(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString base;
    TPromptRecorder prompts;
    TCorrectorLaunch launch;
};

TEST_F(CorrectorLaunchTest, OpensTheRowsAndHasNoUneditedRowsWithoutACopy)
{
    EXPECT_EQ(launch.TU.Rows.size(), 5u);
    EXPECT_EQ(launch.CRD.Rows.size(), 3u);
    EXPECT_EQ(LinesOf(launch.TU.Lines), kTU);
    EXPECT_FALSE(launch.HasOrgTU);
    EXPECT_TRUE(launch.OrgTU.Rows.empty()); // the charts show no unedited series
    EXPECT_TRUE(launch.CanSave());
    EXPECT_EQ(launch.Name(), "20261123-2330");
    EXPECT_TRUE(prompts.Messages.isEmpty()) << prompts.Messages.join('|').toStdString();
}

TEST_F(CorrectorLaunchTest, RefusesAnUneditedCopyAndReportsMissingFiles)
{
    TCorrectorLaunch other;
    EXPECT_FALSE(other.Open(dir.filePath("x.org.info"), prompts));
    EXPECT_EQ(prompts.Messages.last(), QString::fromUtf8("Оригинальные файлы править нельзя!"));
    QFile::remove(base + ".tu");
    prompts.Messages.clear();
    ASSERT_TRUE(other.Open(base + ".info", prompts));
    EXPECT_TRUE(other.TU.Rows.empty());
    EXPECT_EQ(prompts.Messages, QStringList{base + ".tu" + QString::fromUtf8(" отсутствует!")});
}

TEST_F(CorrectorLaunchTest, ReportsTheTimeFaultOfEachFile)
{
    WriteLines(base + ".tu", {"0 1 1", "1 1 1", "2 1 1", "3 1 1", "1.5 1 1"});
    TCorrectorLaunch l;
    ASSERT_TRUE(l.Open(base + ".info", prompts));
    EXPECT_EQ(l.TUTimeFault, std::optional<size_t>(4));
    EXPECT_FALSE(l.CRDTimeFault);
    EXPECT_TRUE(prompts.Messages.contains(QString::fromUtf8("Сбой времени tu после:3.00")));
}

TEST_F(CorrectorLaunchTest, UneditedCopiesAreMadeOnceAndReadOnly)
{
    const QByteArray original = content(base + ".info");
    TInfoEdits edits = editsOf(launch);
    edits.Pressure = "1001.5";
    ASSERT_TRUE(launch.WriteInfoFile(launch.FilePath(".info"), true, edits, prompts).Ok);
    EXPECT_EQ(content(base + ".org.info"), original);
    EXPECT_FALSE(QFileInfo(base + ".org.info").permissions() & QFile::WriteOwner);
    EXPECT_TRUE(FileLines(base + ".info").contains("OnGroundPressure:\t1001.5"));

    edits.Pressure = "1002.5";
    ASSERT_TRUE(launch.WriteInfoFile(launch.FilePath(".info"), true, edits, prompts).Ok);
    EXPECT_EQ(content(base + ".org.info"), original);
    EXPECT_TRUE(FileLines(base + ".info").contains("OnGroundPressure:\t1002.5"));
    // In place: the unknown lines, the comment and the key order stay.
    QStringList expected = SampleInfoLines();
    expected.replaceInStrings("OnGroundPressure:\t995.3", "OnGroundPressure:\t1002.5");
    EXPECT_EQ(FileLines(base + ".info"), expected);

    TCorrectorLaunch reopened;
    ASSERT_TRUE(reopened.Open(base + ".info", prompts));
    EXPECT_TRUE(reopened.HasOrgInfo);
    EXPECT_DOUBLE_EQ(reopened.OrgInfo.Pressure, 995.3);
    EXPECT_DOUBLE_EQ(reopened.CurInfo.Pressure, 1002.5);
}

TEST_F(CorrectorLaunchTest, EditChecks)
{
    struct Case {
        TInfoEdits edits;
        const char* failed; // nullptr: accepted
    };
    const Case cases[] = {
        {{"850", "0", "0", "/////", ""}, "edtP0"},
        {{"1100", "0", "0", "/////", ""}, "edtP0"},
        {{"850.1", "0", "0", "/////", ""}, nullptr},
        {{"1000", "360", "33", "/////", ""}, nullptr},
        {{"1000", "361", "0", "/////", ""}, "edtD0"},
        {{"1000", "0", "33.5", "/////", ""}, "edtV0"},
        {{"1000", "0", "0", "////", ""}, "edtClouds"},
        {{"1000", "0", "0", "/////", "7"}, ""},
        {{"1000", "0", "0", "/////", "91"}, nullptr},
    };
    for (const Case& c : cases) {
        tInfoRec rec;
        rec.RadiosondeCode = 90;
        const TSaveResult r = CheckInfoEdits(c.edits, rec);
        EXPECT_EQ(r.Ok, c.failed == nullptr) << c.edits.Pressure.toStdString();
        if (c.failed) {
            EXPECT_EQ(r.FailedEdit, c.failed);
            EXPECT_EQ(r.Message, QString::fromUtf8("Недопустимое значение!"));
        }
    }
    tInfoRec rec;
    rec.RadiosondeCode = 90;
    ASSERT_TRUE(CheckInfoEdits({"1000", "0", "0", "/////", ""}, rec).Ok);
    EXPECT_EQ(rec.RadiosondeCode, 90); // an empty code edit keeps the code
}

TEST_F(CorrectorLaunchTest, SurfaceValuesGoIntoTheFirstRow)
{
    EXPECT_FALSE(launch.WriteTUFile(base + ".tu", true, {true, "55", "50"}, prompts).Ok);
    EXPECT_FALSE(
        QFileInfo::exists(base + ".org.tu")); // nothing kept or written after a failed check
    ASSERT_TRUE(launch.WriteTUFile(base + ".tu", true, {true, "-3.5", "100"}, prompts).Ok);
    EXPECT_EQ(FileLines(base + ".tu").first(), "0.00\t-3.50\t100.00");
    EXPECT_EQ(FileLines(base + ".org.tu"), kTU);
}

TEST_F(CorrectorLaunchTest, UniversalTimeSaveAcrossADayChangeIsACompleteLaunch)
{
    WriteLaunch(dir.path(), "20260101-0115", kTU, kCRD);
    QStringList info = SampleInfoLines();
    info.replaceInStrings("StartYear:\t2026", "StartYear:\t2026");
    info.replaceInStrings("StartMonth:\t11", "StartMonth:\t1");
    info.replaceInStrings("StartDay:\t23", "StartDay:\t1");
    info.replaceInStrings("StartHour:\t23", "StartHour:\t1");
    info.replaceInStrings("StartMinute:\t30", "StartMinute:\t15");
    WriteLines(dir.filePath("20260101-0115.info"), info);
    TCorrectorLaunch l;
    ASSERT_TRUE(l.Open(dir.filePath("20260101-0115.info"), prompts));
    EXPECT_EQ(l.UniversalTimeBase(3), dir.filePath("31.12.2025-22.15"));
    EXPECT_EQ(l.UniversalTimeBase(-3), dir.filePath("1.1.2026-4.15"));
    for (int difference : {3, 0}) {
        const QString target = l.UniversalTimeBase(difference);
        prompts.Messages.clear();
        ASSERT_TRUE(l.SaveUniversalTime(difference, editsOf(l), {}, {}, prompts).Ok);
        EXPECT_EQ(prompts.Messages.size(), 3);
        for (const char* ext : {".info", ".tu", ".crd"})
            EXPECT_TRUE(QFileInfo::exists(target + ext)) << difference << ext;
        const QStringList written = FileLines(target + ".info");
        EXPECT_TRUE(written.contains("StationLongitude:\t-37.570"));
        EXPECT_TRUE(written.contains("termcode:\t3"));
        EXPECT_EQ(FileLines(target + ".tu").size(), kTU.size());
    }
    EXPECT_TRUE(FileLines(dir.filePath("31.12.2025-22.15.info")).contains("StartDay:\t31"));
    // The launch under its own name is still whole, and its unedited copies exist.
    for (const char* ext : {".info", ".tu", ".crd"}) {
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString("20260101-0115") + ext))) << ext;
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString("20260101-0115.org") + ext))) << ext;
    }
}

TEST_F(CorrectorLaunchTest, AnErrorInTheMiddleOfASaveLeavesEveryFileWhole)
{
    // The telemetry's target name is taken by a folder, so its write fails after the .info's.
    const QString target = launch.UniversalTimeBase(3);
    ASSERT_TRUE(QDir().mkdir(target + ".tu"));
    const QByteArray tu = content(base + ".tu"), crd = content(base + ".crd");
    const TSaveResult r = launch.SaveUniversalTime(3, editsOf(launch), {}, {}, prompts);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Message.startsWith(QString::fromUtf8("Ошибка сохранения\r")))
        << r.Message.toStdString();
    EXPECT_TRUE(r.Message.contains(target + ".tu: ")) << r.Message.toStdString();
    EXPECT_EQ(FileLines(base + ".info"), SampleInfoLines());
    EXPECT_EQ(content(base + ".tu"), tu);
    EXPECT_EQ(content(base + ".crd"), crd);
    EXPECT_EQ(content(base + ".org.tu"), tu);
    EXPECT_EQ(FileLines(base + ".org.info"), SampleInfoLines());
    EXPECT_TRUE(QFileInfo(target + ".info").isFile());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(".tmp").size(), 0);
}

// A write the system refuses (here the file-size limit, as a full disk would) is reported with
// the file's name and the system's own reason.
TEST_F(CorrectorLaunchTest, AFailedWriteNamesTheFileAndTheSystemsReason)
{
    const QByteArray tu = content(base + ".tu");
    ToggleRejects(launch.TU.Rows, 1, 1);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const TSaveResult r = launch.WriteTUFile(base + ".tu", false, {}, prompts);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message.section('\r', 0, 0), QString::fromUtf8("Ошибка сохранения"));
    EXPECT_TRUE(r.Message.contains(base + ".tu: " + QString::fromLocal8Bit(std::strerror(EFBIG))))
        << r.Message.toStdString();
    EXPECT_EQ(content(base + ".tu"), tu);
}

TEST_F(CorrectorLaunchTest, ReadOnlyFolderFailsWithoutTouchingTheLaunch)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const TSaveResult r = launch.WriteInfoFile(base + ".info", true, editsOf(launch), prompts);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(FileLines(base + ".info"), SampleInfoLines());
}

// A read error in the telemetry stops the opening there: the description and the rows read
// before it stay for viewing, and nothing of the launch is ever written.
TEST_F(CorrectorLaunchTest, AnUnreadableFileKeepsWhatWasReadAndIsNeverSaved)
{
    WriteLines(base + ".tu", {"0 10.5 80", "1 10.4 80", "2 10.3 79", "3O00.00 10.2 79", "4 10 78"});
    const QByteArray tu = content(base + ".tu"), info = content(base + ".info");
    TCorrectorLaunch l;
    ASSERT_TRUE(l.Open(base + ".info", prompts));
    EXPECT_EQ(l.CurInfo.StationIndex, 27612);
    EXPECT_EQ(l.TU.Rows.size(), 3u);
    EXPECT_TRUE(l.CRD.Rows.empty()); // the opening stopped before the coordinates
    EXPECT_TRUE(l.ReadError.startsWith(base + QString::fromUtf8(".tu, строка 4:")))
        << l.ReadError.toStdString();
    EXPECT_TRUE(prompts.Messages.last().startsWith(l.ReadError));
    EXPECT_FALSE(l.CanSave());
    ToggleRejects(l.TU.Rows, 1, 1);
    TInfoEdits edits = editsOf(l);
    edits.Pressure = "1001";
    EXPECT_FALSE(l.WriteInfoFile(l.FilePath(".info"), true, edits, prompts).Ok);
    EXPECT_FALSE(l.WriteTUFile(l.FilePath(".tu"), true, {}, prompts).Ok);
    EXPECT_FALSE(l.SaveUniversalTime(3, edits, {}, {}, prompts).Ok);
    EXPECT_EQ(content(base + ".tu"), tu);
    EXPECT_EQ(content(base + ".info"), info);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

// A last line without its line end, cut while the file was written or whole but left without
// its end by an editor: the rows before it open for correcting, the line is named, and the saves
// (in place, in the universal-time edition) write it back after the rows as it stands, so that
// no save drops a row the observer did not reject.
TEST_F(CorrectorLaunchTest, AnUnfinishedLastLineIsLeftOutAtOpeningAndKeptBySaving)
{
    for (const char* last : {"5 10", "5 10.0 77"}) {
        const QByteArray original = content(base + ".tu") + last;
        QFile tu(base + ".tu");
        ASSERT_TRUE(tu.open(QIODevice::WriteOnly));
        tu.write(original);
        tu.close();
        TCorrectorLaunch l;
        prompts.Messages.clear();
        ASSERT_TRUE(l.Open(base + ".info", prompts));
        EXPECT_TRUE(l.CanSave());
        EXPECT_EQ(l.TU.Rows.size(), kTU.size());
        EXPECT_EQ(
            prompts.Messages,
            QStringList{base + QString::fromUtf8(".tu, строка 6: строка не окончена и не "
                                                 "прочитана (файл не дописан?); при "
                                                 "сохранении она остаётся в файле как есть")});
        ToggleRejects(l.TU.Rows, 2, 2);
        const TSaveResult r = l.WriteTUFile(l.FilePath(".tu"), true, {}, prompts);
        ASSERT_TRUE(r.Ok) << r.Message.toStdString();
        EXPECT_EQ(content(base + ".org.tu"), original) << last;
        EXPECT_EQ(content(base + ".tu"),
                  QByteArray("0.00\t10.50\t80.00\r\n1.00\t10.40\t80.00\r\n3.00\t10.20\t79.00\r\n"
                             "4.00\t10.10\t78.00\r\n") +
                      last)
            << last;
        ASSERT_TRUE(l.SaveUniversalTime(3, editsOf(l), {}, {}, prompts).Ok);
        EXPECT_TRUE(content(l.UniversalTimeBase(3) + ".tu").endsWith(QByteArray("\r\n") + last));
        QFile::remove(l.UniversalTimeBase(3) + ".tu");
        QFile::remove(base + ".org.tu");
        WriteLines(base + ".tu", kTU);
    }
}

// Another program writes the telemetry while the launch is open (the radar appends rows): the
// save asks first; the default answer keeps the other program's file, and writing over it keeps
// that version as ".bak".
TEST_F(CorrectorLaunchTest, AFileChangedByAnotherProgramIsWrittenOverOnlyWhenTheObserverSays)
{
    ToggleRejects(launch.TU.Rows, 1, 1);
    QProcess radar;
    radar.start("/bin/sh", {"-c", "printf '5 10.0 77\\r\\n' >> \"$0\"", base + ".tu"});
    ASSERT_TRUE(radar.waitForFinished(-1));
    ASSERT_EQ(radar.exitCode(), 0);
    const QByteArray appended = content(base + ".tu");
    ASSERT_TRUE(appended.endsWith("5 10.0 77\r\n"));

    TSaveResult r = launch.WriteTUFile(launch.FilePath(".tu"), true, {}, prompts);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(prompts.Asked, QStringList{QString::fromUtf8("Файл изменён")});
    EXPECT_TRUE(prompts.Questions.last().contains(base + ".tu.bak"));
    EXPECT_EQ(content(base + ".tu"), appended);
    EXPECT_FALSE(QFileInfo::exists(base + ".tu.bak"));
    EXPECT_FALSE(QFileInfo::exists(base + ".org.tu"));

    prompts.Answers = {true};
    r = launch.WriteTUFile(launch.FilePath(".tu"), true, {}, prompts);
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    EXPECT_EQ(content(base + ".tu.bak"), appended);
    EXPECT_EQ(FileLines(base + ".tu").size(), kTU.size() - 1);
    // Written now by the corrector itself: the next save asks nothing.
    prompts.Asked.clear();
    ASSERT_TRUE(launch.WriteTUFile(launch.FilePath(".tu"), true, {}, prompts).Ok);
    EXPECT_TRUE(prompts.Asked.isEmpty());
    // A change of the same size is seen by its time; a copy elsewhere asks nothing.
    QFile info(base + ".info");
    ASSERT_TRUE(info.open(QIODevice::ReadWrite));
    ASSERT_TRUE(info.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
    info.close();
    ASSERT_TRUE(
        launch.WriteInfoFile(dir.filePath("copy.info"), false, editsOf(launch), prompts).Ok);
    EXPECT_TRUE(prompts.Asked.isEmpty());
    EXPECT_FALSE(launch.WriteInfoFile(launch.FilePath(".info"), true, editsOf(launch), prompts).Ok);
    EXPECT_EQ(prompts.Asked, QStringList{QString::fromUtf8("Файл изменён")});
}

// The .info's values outside the telegram generator's limits are named with their lines at the
// opening, and a save asks first (no by default).
TEST_F(CorrectorLaunchTest, ValuesBeyondTheGeneratorsLimitsAreNamedAndAskedAbout)
{
    QStringList info = SampleInfoLines();
    info.replaceInStrings("OnGroundPressure:\t995.3", "OnGroundPressure:\t1e300");
    info.replaceInStrings("StationLattitude:\t55.750", "StationLattitude:\t95");
    WriteLines(base + ".info", info);
    TCorrectorLaunch l;
    ASSERT_TRUE(l.Open(base + ".info", prompts));
    const QStringList faults = {QString::fromUtf8("строка 3: StationLattitude:\t95"),
                                QString::fromUtf8("строка 12: OnGroundPressure:\t1e300")};
    EXPECT_EQ(l.InfoFaults, faults);
    EXPECT_TRUE(prompts.Messages.contains(
        QString::fromUtf8("Значения начальных данных вне допустимых пределов:\r") +
        faults.join('\r')));
    const QString target = l.UniversalTimeBase(3);
    TInfoEdits edits = editsOf(l);
    edits.Pressure = "1001";
    EXPECT_FALSE(l.SaveUniversalTime(3, edits, {}, {}, prompts).Ok);
    EXPECT_EQ(prompts.Asked, QStringList{QString::fromUtf8("Недопустимые значения")});
    EXPECT_FALSE(QFileInfo::exists(target + ".info"));
    // Saved in place with a pressure mended, only the latitude is left.
    prompts.Answers = {true};
    ASSERT_TRUE(l.ConfirmInfoFaults(prompts));
    ASSERT_TRUE(l.WriteInfoFile(l.FilePath(".info"), true, edits, prompts).Ok);
    EXPECT_EQ(l.InfoFaults, QStringList{QString::fromUtf8("строка 3: StationLattitude:\t95.000")});
}

// The progress of an opening reaches the prompts as it goes, up to 100.
TEST_F(CorrectorLaunchTest, ALongOpeningShowsItsProgress)
{
    QByteArray tu;
    for (int t = 0; t < 200000; ++t)
        tu += QByteArray::number(t) + ".00\t-12.25\t80.50\r\n";
    QFile file(base + ".tu");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tu);
    file.close();
    prompts.Percents.clear();
    TCorrectorLaunch l;
    ASSERT_TRUE(l.Open(base + ".info", prompts));
    EXPECT_EQ(l.TU.Rows.size(), 200000u);
    ASSERT_GE(prompts.Percents.size(), 3u);
    EXPECT_TRUE(std::is_sorted(prompts.Percents.begin(), prompts.Percents.end()));
    EXPECT_EQ(prompts.Percents.back(), 100);
}

} // namespace
