// Opening a launch, the checks of the edits, the unedited copies and the saves: in place, under
// the universal-time name, and failing half-way.
#include "CorrectorLaunch.h"
#include "support/launch_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

TEST_F(CorrectorLaunchTest, OpensTheRowsAndUsesTheEditedFilesAsUneditedWhenNoCopyExists)
{
    EXPECT_EQ(launch.TU.Rows.size(), 5u);
    EXPECT_EQ(launch.CRD.Rows.size(), 3u);
    EXPECT_FALSE(launch.HasOrgTU);
    EXPECT_EQ(launch.OrgTU.Rows.size(), 5u);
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
    ASSERT_TRUE(launch.WriteInfoFile(launch.FilePath(".info"), true, edits).Ok);
    EXPECT_EQ(content(base + ".org.info"), original);
    EXPECT_FALSE(QFileInfo(base + ".org.info").permissions() & QFile::WriteOwner);
    EXPECT_TRUE(FileLines(base + ".info").contains("OnGroundPressure:\t1001.5"));

    edits.Pressure = "1002.5";
    ASSERT_TRUE(launch.WriteInfoFile(launch.FilePath(".info"), true, edits).Ok);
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
    EXPECT_FALSE(launch.WriteTUFile(base + ".tu", true, {true, "55", "50"}).Ok);
    EXPECT_FALSE(
        QFileInfo::exists(base + ".org.tu")); // nothing kept or written after a failed check
    ASSERT_TRUE(launch.WriteTUFile(base + ".tu", true, {true, "-3.5", "100"}).Ok);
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
    EXPECT_EQ(r.Message, QString::fromUtf8("Ошибка сохранения\r") + target + ".tu");
    EXPECT_EQ(FileLines(base + ".info"), SampleInfoLines());
    EXPECT_EQ(content(base + ".tu"), tu);
    EXPECT_EQ(content(base + ".crd"), crd);
    EXPECT_EQ(content(base + ".org.tu"), tu);
    EXPECT_EQ(FileLines(base + ".org.info"), SampleInfoLines());
    EXPECT_TRUE(QFileInfo(target + ".info").isFile());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(".tmp").size(), 0);
}

TEST_F(CorrectorLaunchTest, ReadOnlyFolderFailsWithoutTouchingTheLaunch)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const TSaveResult r = launch.WriteInfoFile(base + ".info", true, editsOf(launch));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(FileLines(base + ".info"), SampleInfoLines());
}

} // namespace
