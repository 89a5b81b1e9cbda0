// The .info-family reader's release handling: names and times, the open filter and default
// folder, the launch description's keys and the companion files.

#include "support/qevra_fixture.h"

#include <QFileInfo>

#include <fstream>

#include "StationError.h"
#include "settings/uMyIni.h"

namespace {

using QevraMessage = QevraFixture;

// Sets a file's modification time seconds back.
void Age(const QString& path, int seconds)
{
    // QFile::setFileTime works only on an open file, so the file is opened first; a failed ASSERT
    // here returns from Age alone, and the calling test goes on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                              QFileDevice::FileModificationTime));
}

TEST_F(QevraMessage, ReleaseNamesGiveLaunchAndNominalTimes)
{
    // Compact names are accepted for system 6 but refused for system 2, while dotted names are
    // read under systems 6, 1 and 0, in either case of the extension.
    struct Case {
        int system;
        const char* name;
        const char* launch; // "" when the name is refused
        const char* nominal;
    } cases[] = {
        {6, "20240305-0830.info", "2024-03-05 08:30", "2024-03-05 09:00"},
        {6, "20240305-0829.info", "2024-03-05 08:29", "2024-03-05 08:00"},
        {6, "5.3.2024-8.30.info", "2024-03-05 08:30", "2024-03-05 09:00"}, // dotted, any system
        {1, "5.3.2024-8.30.INFO", "2024-03-05 08:30", "2024-03-05 09:00"},
        {0, "31.12.2024-23.45.info", "2024-12-31 23:45", "2025-01-01 00:00"},
        {2, "20240305-0830.info", "", ""},  // compact name for a dotted system
        {1, "31.2.2024-8.30.info", "", ""}, // no such date
        {1, "release.info", "", ""},        // no time at all
    };
    // Each case gets a fresh message, so nothing read from an earlier name carries over; the
    // checks after the loop use the fixture's m instead.
    for (const Case& c : cases) {
        TUAQevraMessage msg;
        msg.systemNumber = uint8_t(c.system);
        uint8_t sonde = 0;
        const QString file = Path(c.name);
        SCOPED_TRACE(c.name);
        // An empty launch means the name must be refused: OpenRelease has to throw a StationError
        // whose message is the full path followed by the fixed text, and returning at all counts
        // as a failure.
        if (!*c.launch) {
            try {
                msg.OpenRelease(file, sonde);
                ADD_FAILURE() << "accepted";
            } catch (const StationError& e) {
                EXPECT_EQ(e.message(), file + " не могу определить срок!!!");
            }
            continue;
        }
        ASSERT_TRUE(msg.OpenRelease(file, sonde));
        EXPECT_EQ(msg.launchTime.toString("yyyy-MM-dd hh:mm"), c.launch);
        // The nominal time is the launch rounded to the nearest hour: 08:30 gives 09:00, 08:29
        // gives 08:00, and 23:45 on 31 December gives midnight of the next year.
        EXPECT_EQ(msg.nominalTime.toString("yyyy-MM-dd hh:mm"), c.nominal);
        EXPECT_EQ(msg.layerTime, msg.nominalTime);
        // Nothing in these runs sets a sonde code, so it comes back as 255.
        EXPECT_EQ(sonde, 255);
    }
    // A name part that is not a number is a clear error, and any other extension is refused.
    uint8_t sonde = 0;
    m.systemNumber = 1;
    EXPECT_THROW(m.OpenRelease(Path("5.x.2024-8.30.info"), sonde), StationError);
    // A non-numeric part throws, but a foreign extension only makes OpenRelease return false.
    EXPECT_FALSE(m.OpenRelease(Path("5.3.2024-8.30.prof"), sonde));
}

TEST_F(QevraMessage, FilterAndInfoNamesFollowTheSystemsNaming)
{
    m.systemNumber = 3;
    // The recent-releases pattern covers the day before and the day itself: from 1 March 2024 the
    // day before is 29 February, a leap day.
    EXPECT_EQ(m.GetOpenFilter(QDateTime(QDate(2024, 3, 1), QTime(10, 0))),
              "Последние выпуски|29.2.2024-*.info;1.3.2024-*.info|Все выпуски|*.info");
    // Dotted names carry no zero padding (8.5), while compact names pad each field (0805).
    EXPECT_EQ(m.MakeInfoFileName(QDateTime(QDate(2024, 3, 5), QTime(8, 5))), "5.3.2024-8.5.info");
    m.systemNumber = 12;
    EXPECT_EQ(m.GetOpenFilter(QDateTime(QDate(2024, 3, 1), QTime(10, 0))),
              "Последние выпуски|20240229-*.info;20240301-*.info|Все выпуски|*.info");
    EXPECT_EQ(m.MakeInfoFileName(QDateTime(QDate(2024, 3, 5), QTime(8, 5))), "20240305-0805.info");
}

TEST_F(QevraMessage, InfoKeysFirstWellFormedValueWins)
{
    Open(5);
    // Pressure keeps 995.7 over the later 1001.0, and the unparsable direction is skipped in
    // favour of 231. The velocity line with a leading space is not taken, so 5 (with trailing
    // spaces) is read.
    Write(".info",
          {"RadioZondType:\t90", "OnGroundPressure: 995.7", "OnGroundPressure: 1001.0",
           "OnGroundWindDirection:\tabc", "OnGroundWindDirection:\t231", " OnGroundWindVelocity: 9",
           "OnGroundWindVelocity:  5 ", "StationHeightAboveSeaLevel:\t147"});
    uint8_t sonde = 0;
    ASSERT_TRUE(m.OpenRelease(m.releaseFile, sonde));
    EXPECT_EQ(sonde, 90);
    EXPECT_DOUBLE_EQ(m.surfacePressure, 995.7);
    EXPECT_DOUBLE_EQ(m.surfaceWindDir, 231); // the malformed value does not stop the key
    EXPECT_DOUBLE_EQ(m.surfaceWindSpeed, 5); // a key counts only at the start of a line
    EXPECT_DOUBLE_EQ(m.infoStationHeight, 147);

    // A sonde code that does not fit a byte stays unknown; system 0 reads no key.
    Write(".info", {"RadioZondType: 300", "OnGroundPressure: 995.7"});
    // Clear(false) runs before each reread. A code of 300 does not fit a byte, so the sonde stays
    // 255.
    m.Clear(false);
    ASSERT_TRUE(m.OpenRelease(Path("20240305-0830.info"), sonde));
    EXPECT_EQ(sonde, 255);
    m.Clear(false);
    m.systemNumber = 0;
    ASSERT_TRUE(m.OpenRelease(Path("5.3.2024-8.30.info"), sonde));
    // Under system 0 the pressure key written above is not read, so the value stays missing.
    EXPECT_TRUE(IsMissing(m.surfacePressure));
}

TEST_F(QevraMessage, CompanionsAreFoundInAnyCaseAndTheNewerKindWins)
{
    Open(2, "5.3.2024-8.30");
    QString name;
    // The lookup returns false yet still fills in the expected KN4 path, which callers can use as
    // the name to create.
    EXPECT_FALSE(m.GetTempFileName(1, name));
    EXPECT_TRUE(name.endsWith("5.3.2024-8.30.KN4"));
    Write(".kn04", {"TTAA"});
    EXPECT_TRUE(m.GetTempFileName(1, name));
    EXPECT_TRUE(name.endsWith("5.3.2024-8.30.kn04"));
    // A telegram saved by hand earlier loses to the one the pass wrote later, and the reverse.
    Write(".KN4", {"TTAA"});
    // With both kinds present, the newer modification time decides. KN4 set 60 seconds back loses
    // to kn04; kn04 set 120 seconds back then loses to KN4.
    Age(Path("5.3.2024-8.30.KN4"), 60);
    EXPECT_TRUE(m.GetTempFileName(1, name));
    EXPECT_TRUE(name.endsWith(".kn04"));
    Age(Path("5.3.2024-8.30.kn04"), 120);
    EXPECT_TRUE(m.GetTempFileName(1, name));
    EXPECT_TRUE(name.endsWith(".KN4"));
    // System 7 knows only KN4.
    QFile::remove(Path("5.3.2024-8.30.KN4"));
    m.systemNumber = 7;
    // The kn04 file still exists, but system 7 does not look for it.
    EXPECT_FALSE(m.GetTempFileName(1, name));
    EXPECT_TRUE(name.endsWith(".KN4"));

    Write(".Layers", {""});
    m.systemNumber = 4;
    EXPECT_TRUE(m.GetLayerFileName(name));
    EXPECT_FALSE(m.GetGroundFileName(name));
    EXPECT_TRUE(name.endsWith(".GROUND"));
    m.systemNumber = 0;
    // System 0 looks for .LAYER and .GLAYER, so the written .Layers file is not found there, and
    // the names it expects are still returned.
    EXPECT_FALSE(m.GetLayerFileName(name));
    EXPECT_TRUE(name.endsWith(".LAYER"));
    EXPECT_FALSE(m.GetGroundFileName(name));
    EXPECT_TRUE(name.endsWith(".GLAYER"));
}

TEST_F(QevraMessage, DefaultFolderFallsBackToEarlierMonthsAndParents)
{
    m.systemNumber = 1;
    const QString settingsFile = Path("pelagor.ini");
    const auto folderFor = [&](const QString& src, const QDate& day, bool& found) {
        // The settings file is rewritten on every call, so each lookup sees only the Src given to
        // it.
        std::ofstream(settingsFile.toStdString()) << "[OPTIONS]\nSrc=" << src.toStdString() << "\n";
        TMyIniFile settings(settingsFile);
        QString folder;
        m.GetDefaultFolder(settings, found, folder, QDateTime(day, QTime(10, 0)));
        return folder;
    };
    const QString root = dir.path() + "/qevra";
    const QString templ = dir.path() + "\\qevra\\{yyyy\\m}";
    bool found = true;
    EXPECT_EQ(folderFor(templ, QDate(2024, 3, 5), found), "");
    EXPECT_FALSE(found);
    QDir().mkpath(root);
    // With no month folder present, the search climbs two levels to the root.
    EXPECT_EQ(folderFor(templ, QDate(2024, 3, 5), found), root + "/"); // the parent's parent
    QDir().mkpath(root + "/2024/2");
    // A folder of an earlier month is returned, but found stays false because it holds no release.
    EXPECT_EQ(folderFor(templ, QDate(2024, 3, 5), found), root + "/2024/2/"); // five days back
    EXPECT_FALSE(found);
    QDir().mkpath(root + "/2024/3");
    QFile(root + "/2024/3/4.3.2024-23.30.info").open(QIODevice::WriteOnly);
    EXPECT_EQ(folderFor(templ, QDate(2024, 3, 5), found), root + "/2024/3/");
    // found is true only when the folder holds a release of the day before: the release dated 4
    // March counts on 5 March but not on 7 March.
    EXPECT_TRUE(found); // a release of the day before
    EXPECT_EQ(folderFor(templ, QDate(2024, 3, 7), found), root + "/2024/3/");
    EXPECT_FALSE(found);
    m.systemNumber = 12; // no built-in folder
    EXPECT_EQ(folderFor("", QDate(2024, 3, 5), found), "");
}

TEST_F(QevraMessage, LoadDataRunsTheSystemsReaderAndReportsMissingTables)
{
    for (int system : {1, 3, 5, 12}) {
        Open(system);
        EXPECT_THROW(
            try { m.LoadData(); } catch (const StationError& e) {
                EXPECT_EQ(e.message(), "Нет файла prof!");
                throw;
            },
            StationError);
    }
    for (int system : {0, 7}) {
        Open(system);
        // Systems 0 and 7 still report tae3 missing even though a .tae03 file is present.
        Write(".tae03", {""});
        try {
            m.LoadData();
            ADD_FAILURE() << system;
        } catch (const StationError& e) {
            EXPECT_EQ(e.message(), "Нет файла tae3!");
        }
    }
    Open(2);
    QFile::remove(Path("20240305-0830.tae03"));
    try {
        m.LoadData();
        ADD_FAILURE();
    } catch (const StationError& e) {
        // System 2 accepts either table, so the error names both once the .tae03 file is removed.
        EXPECT_EQ(e.message(), "Нет файлов tae3/tae03!");
    }
}

} // namespace
