#include "launch_info.h"
#include "old_info_loader.h"
#include "user_prompts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

// Answers the loader's questions and records everything it shows.
class prompt_recorder : public UserPrompts {
public:
    bool question(const QString& title, const QString& text) override
    {
        questions << title + "|" + text;
        return answer;
    }
    void warning(const QString& title, const QString& text) override { warnings << title + "|" + text; }
    void progress(int percent) override { steps.push_back(percent); }

    bool answer = true;
    QStringList questions;
    QStringList warnings;
    std::vector<int> steps;
};

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());  // the log goes here
        info.path = dir.filePath("20240115-2330.*");
        loader.progress_bar = &prompts;
    }

    // Writes a launch file in the station's code page, exactly as given (line ends included).
    void write(const QString& ext, const QString& text)
    {
        QFile f(dir.filePath("20240115-2330." + ext));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QTextCodec::codecForName("Windows-1251")->fromUnicode(text));
    }

    QTemporaryDir dir;
    launch_info info;
    old_info_loader loader{&info};
    prompt_recorder prompts;
};

TEST(LoaderSiblingPath, ReplacesTheExtensionOfTheFileName)
{
    const struct { const char *path, *kind, *expected; } cases[] = {
        {"/arch/20240115-2330.info", "crd", "/arch/20240115-2330.crd"},
        {"/arch/20240115-2330.*", "tu", "/arch/20240115-2330.tu"},
        {"/arch/15.01.2024-23.30.", "info", "/arch/15.01.2024-23.30.info"},
        {"/arch/15.01.2024-23.30.tu", "sp2", "/arch/15.01.2024-23.30.sp2"},
        {"/arch.2024/launch", "crd", "/arch.2024/launch.crd"},  // a dot in a folder is no extension
        {"C:\\arch.1\\N.info", "sp2", "C:\\arch.1\\N.sp2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(old_info_loader::sibling_path(c.path, c.kind), QString(c.expected)) << c.path;
}

TEST_F(LoaderTest, InfoKeysAndDefaults)
{
    write("info",
          "StationSynopticIndex:\t27612\r\n"
          "StationLongitude:\t37.6\r\n"
          "StationLattitude:\t55.75\r\n"
          "StationHeightAboveSeaLevel:\t150\r\n"
          "OnGroundPressure:\t1013.2\r\n"
          "OnGroundWindDirection:\t270\r\n"
          "OnGroundWindVelocity:\t3.5\r\n"
          "OnGroundHumidityError:\t-1.5\r\n"
          "OnGroundTemperatureError:\t0.25\r\n"
          "SondeTDeltaAtSetup:\t0.1\r\nSondeUDeltaAtSetup:\t0.2\r\n"
          "SondeTDeltaAtLaunch:\t0.3\r\nSondeUDeltaAtLaunch:\t0.4\r\n"
          "StartYear:\t2024\r\nStartMonth:\t1\r\nStartDay:\t15\r\nStartHour:\t23\r\nStartMinute:\t30\r\n"
          "ObserverName:\tИванов\r\n"
          "NebulosityCode:\t8/7//\r\n"
          "StationSynopticIndex:\t27613\r\n");  // a later key overrides
    EXPECT_FALSE(loader.load_info());
    EXPECT_EQ(info.station_index, 27613);
    EXPECT_FLOAT_EQ(info.station_longitude, 37.6f);
    EXPECT_FLOAT_EQ(info.station_latitude, 55.75f);
    EXPECT_EQ(info.station_height, 150);
    EXPECT_FLOAT_EQ(info.ground_pressure, 1013.2f);
    EXPECT_FLOAT_EQ(info.ground_wind_direction, 270);
    EXPECT_FLOAT_EQ(info.ground_wind_speed, 3.5f);
    EXPECT_FLOAT_EQ(info.ground_humidity_error, -1.5f);
    EXPECT_FLOAT_EQ(info.ground_temperature_error, 0.25f);
    EXPECT_FLOAT_EQ(info.sonde_t_delta_setup, 0.1f);
    EXPECT_FLOAT_EQ(info.sonde_u_delta_setup, 0.2f);
    EXPECT_FLOAT_EQ(info.sonde_t_delta_launch, 0.3f);
    EXPECT_FLOAT_EQ(info.sonde_u_delta_launch, 0.4f);
    EXPECT_EQ(std::vector<int>({info.start_year, info.start_month, info.start_day, info.start_hour, info.start_minute}),
              std::vector<int>({2024, 1, 15, 23, 30}));
    EXPECT_STREQ(info.nebulosity_code, "8/7//");
    // Keys the file does not have keep their documented defaults.
    EXPECT_EQ(info.sonde_type, -1);
    EXPECT_STREQ(info.l616_code, "/////");
    EXPECT_EQ(info.termcode, 1);
    EXPECT_TRUE(prompts.warnings.isEmpty());
}

TEST_F(LoaderTest, InfoReloadForgetsThePreviousDescription)
{
    write("info", "RadioZondType:\t90\nZondL616Type:\t90000\ntermcode:\t4\nNebulosityCode:\t0////\n");
    ASSERT_FALSE(loader.load_info());
    EXPECT_EQ(info.sonde_type, 90);
    EXPECT_STREQ(info.l616_code, "90000");
    EXPECT_EQ(info.termcode, 4);

    write("info", "StationSynopticIndex:\t27612\n");
    ASSERT_FALSE(loader.load_info());
    EXPECT_EQ(info.sonde_type, -1);
    EXPECT_STREQ(info.l616_code, "/////");
    EXPECT_EQ(info.termcode, 1);
    EXPECT_STREQ(info.nebulosity_code, "");
}

// Malformed descriptions must not shift the keys that follow; what each line says is the truth.
TEST_F(LoaderTest, InfoDamagedLinesStayWithinTheirLine)
{
    write("info",
          "StationSynopticIndex:\t27612\n"
          "NebulosityCode:\t\n"                  // empty value
          "StationHeightAboveSeaLevel:\t150.0\n"  // whole number written with a fraction
          "ZondL616Type:\t90 000\n"              // value with a space: its first word
          "StationLongitude:\tabc\n"             // not a number: 0
          "OnGroundPressure:\t1013,2\n"          // decimal comma: not a pressure
          "NebulosityCode:\t123456789\n"         // longer than the field: cut to 7
          "StartYear:\t2024\n"
          "StartMinute:\t5");                     // last line without a line end still counts
    EXPECT_FALSE(loader.load_info());
    EXPECT_EQ(info.station_index, 27612);
    EXPECT_EQ(info.station_height, 150);
    EXPECT_STREQ(info.l616_code, "90");
    EXPECT_FLOAT_EQ(info.station_longitude, 0);
    EXPECT_FLOAT_EQ(info.ground_pressure, 0);
    EXPECT_STREQ(info.nebulosity_code, "1234567");
    EXPECT_EQ(info.start_year, 2024);
    EXPECT_EQ(info.start_minute, 5);
}

TEST_F(LoaderTest, MissingFilesAreReportedUnlessQuiet)
{
    const struct { const char* missing; bool quiet; const char* text; } cases[] = {
        {"info", false, "Info file loading error: "},
        {"crd", false, "CRD file loading error: "},
        {"tu", false, "TU file loading error: "},
        {"tu", true, nullptr},
    };
    for (const auto& c : cases) {
        for (const char* ext : {"info", "crd", "tu"})
            QFile::remove(dir.filePath(QString("20240115-2330.") + ext));
        for (const char* ext : {"info", "crd", "tu"})
            if (QString(ext) != c.missing)
                write(ext, "");
        prompt_recorder recorder;
        old_info_loader l(&info);
        l.progress_bar = &recorder;
        l.quiet = c.quiet;
        l.load();
        EXPECT_FALSE(info.profile_ok) << c.missing;
        if (c.text) {
            ASSERT_EQ(recorder.warnings.size(), 1) << c.missing;
            EXPECT_EQ(recorder.warnings[0],
                      "|" + QString(c.text) + old_info_loader::sibling_path(info.path, c.missing));
        } else {
            EXPECT_TRUE(recorder.warnings.isEmpty() && recorder.questions.isEmpty());
            EXPECT_EQ(recorder.steps, (std::vector<int>{30, 35}));
        }
    }
}

TEST_F(LoaderTest, CoordinateRecords)
{
    write("crd",
          "0 0 0 0\r\n"
          "// 1 2 3\r\n"                   // comment line
          "1\t100.5\t0.25\t0.5\r\n"
          "1 101 0.25 0.5\r\n"             // same time: kept
          "0.5 50 0.2 0.4\r\n"             // earlier: dropped
          "2 2x0 0.3 0.6\r\n"              // not a number: skipped
          "2 200 0.3\r\n"                  // too few values: skipped
          "\r\n"
          "3 300 0.35 0.7\n"
          "4 400 0.4 0.8");                // no line end: still being written, not used
    EXPECT_FALSE(loader.load_crd());
    const float expected[][4] = {{0, 1, 0, 0}, {1, 100.5f, 0.25f, 0.5f}, {1, 101, 0.25f, 0.5f}, {3, 300, 0.35f, 0.7f}};
    for (const auto* list : {&info.crd_points, &info.raw_crd_points}) {
        ASSERT_EQ(list->size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const crd_point& p = *(*list)[i];
            EXPECT_FLOAT_EQ(p.time, expected[i][0]);
            EXPECT_FLOAT_EQ(p.range, expected[i][1]);
            EXPECT_FLOAT_EQ(p.azimuth, expected[i][2]);
            EXPECT_FLOAT_EQ(p.elevation, expected[i][3]);
        }
    }
}

TEST_F(LoaderTest, TelemetryRecords)
{
    write("tu",
          "0 15.5 80\n"
          "0.5 70.01 80\n"   // out of range: dropped
          "1 14.9 100\n"
          "1.5 nan 50\n"     // not finite: skipped
          "2 14.2 79.5 3 14 79\n"  // two records on one line
          "4 13.9");         // incomplete and without a line end
    EXPECT_FALSE(loader.load_tu());
    const float expected[][3] = {{0, 15.5f, 80}, {1, 14.9f, 100}, {2, 14.2f, 79.5f}, {3, 14, 79}};
    for (const auto* list : {&info.tu_points, &info.raw_tu_points}) {
        ASSERT_EQ(list->size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ((*list)[i]->time, expected[i][0]);
            EXPECT_FLOAT_EQ((*list)[i]->temperature, expected[i][1]);
            EXPECT_FLOAT_EQ((*list)[i]->humidity, expected[i][2]);
        }
    }
}

TEST_F(LoaderTest, GarbageGivesNoSamplesAndNoCrash)
{
    const QByteArray garbage[] = {
        QByteArray(),
        QByteArray("\0\0\0\n\0\n", 6),
        QByteArray(200000, 'x') + "\n",
        "\r\r\r\n\n",
        "//\n// 1\n",
        "1 2 3 4 5\n",
        "A\nD\nA x T\n",
        "inf inf inf inf\n1e50 1 1 1\n",
    };
    loader.auto_accept = true;
    for (const QByteArray& content : garbage) {
        for (const char* ext : {"info", "crd", "tu", "sp2"}) {
            QFile f(dir.filePath(QString("20240115-2330.") + ext));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        info.clear();
        info.levels.push_back(std::make_unique<profile_level>());
        EXPECT_FALSE(loader.load_info());
        EXPECT_FALSE(loader.load_crd());
        EXPECT_FALSE(loader.load_tu());
        EXPECT_FALSE(loader.load_sp2());
        EXPECT_TRUE(info.crd_points.empty() && info.tu_points.empty()) << content.left(20).toHex().constData();
        EXPECT_FALSE(info.levels[0]->sp_t || info.levels[0]->sp_u || info.levels[0]->sp_d || info.levels[0]->sp_v);
        EXPECT_EQ(info.ground_pressure, 0);
    }
}

TEST_F(LoaderTest, UpperCaseExtensionsAreFound)
{
    QFile f(dir.filePath("20240115-2330.TU"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 15 80\n");
    f.close();
    EXPECT_FALSE(loader.load_tu());
    EXPECT_EQ(info.tu_points.size(), 1u);
}

class SpecialPointFile : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        for (float t : {0.0f, 10.0f, 20.0f, 30.0f}) {
            auto l = std::make_unique<profile_level>();
            l->time = t;
            info.levels.push_back(std::move(l));
        }
    }
    const profile_level& at(int i) const { return *info.levels[i]; }
};

TEST_F(SpecialPointFile, AddsAndDeletesAtTheNamedLevels)
{
    info.levels[2]->sp_u = 1;
    write("sp2",
          "A 10.3 T V\r\n"
          "D 19.8 U\r\n"
          "A 20\r\n"         // no kinds: nothing
          "A  20 T\r\n"      // empty time field: not a time, line skipped
          "X 20 T\r\n"       // unknown edit: ignored
          "A 30 Q D\r\n");   // unknown kind ignored, direction added at the top
    loader.auto_accept = true;
    EXPECT_FALSE(loader.load_sp2());
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_TRUE(at(1).sp_t && at(1).added_t && at(1).sp_v && at(1).added_v);
    EXPECT_FALSE(at(1).sp_u || at(1).sp_d);
    EXPECT_TRUE(at(2).deleted_u && !at(2).sp_u);
    EXPECT_FALSE(at(2).sp_t || at(0).sp_t);
    EXPECT_TRUE(at(3).sp_d && at(3).added_d);
}

TEST_F(SpecialPointFile, AskedBeforeReadingUnlessAccepted)
{
    write("sp2", "A 10 T\n");
    const struct { bool quiet, answer; bool asked, read; } cases[] = {
        {false, false, true, false},
        {false, true, true, true},
        {true, true, false, false},
    };
    for (const auto& c : cases) {
        info.levels[1]->sp_t = 0;
        prompts.questions.clear();
        prompts.answer = c.answer;
        loader.quiet = c.quiet;
        EXPECT_FALSE(loader.load_sp2());
        EXPECT_EQ(at(1).sp_t != 0, c.read);
        if (c.asked) {
            ASSERT_EQ(prompts.questions.size(), 1);
            EXPECT_EQ(prompts.questions[0],
                      QString("! ВНИМАНИЕ !|В архиве обнаружен файл с сохранёнными особыми точками. \nЗагрузить?"));
        } else {
            EXPECT_TRUE(prompts.questions.isEmpty());
        }
    }
}

TEST_F(SpecialPointFile, MissingFileIsNoFailure)
{
    EXPECT_FALSE(loader.load_sp2());
    EXPECT_TRUE(prompts.questions.isEmpty());
}

} // namespace
