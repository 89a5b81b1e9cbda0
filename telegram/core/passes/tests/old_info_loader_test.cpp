#include "launch/launch_info.h"
#include "passes/old_info_loader.h"
#include "settings/equation_set.h"
#include "settings/settings.h"
#include "support/flight_truth.h"
#include "support/prompt_recorder.h"
#include "telegrams/heads_endings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cmath>
#include <map>

namespace {

void write_file(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The program folder of these tests, set before the settings object exists: sondes.ini knows the
// sonde codes 89 and 90, whose profiles switch geopotential heights on and the night headings
// off; the main profile has them off and on. The profile of sonde 91 names a formula that is
// refused.
void use_test_program_folder()
{
    static QTemporaryDir folder;
    static const bool ready = [] {
        const QString f = folder.path() + "/";
        write_file(f + "sondes.ini",
                   "[Sonde0]\nName=A\nFMCode=89\nindex=0\nsetupProfileName=SONDE89.XML\n"
                   "[Sonde1]\nName=B\nFMCode=90\nindex=1\nsetupProfileName=SONDE90.XML\n"
                   "[Sonde2]\nName=C\nFMCode=91\nindex=2\nsetupProfileName=SONDE91.XML\n");
        write_file(f + "DRZ_SETTINGS.XML",
                   "<Config><GPM gpm=\"false\"/><Files headers_sep=\"true\"/></Config>");
        write_file(f + "SONDE89.XML", "<Config><Files headers_sep=\"false\"/></Config>");
        write_file(f + "SONDE90.XML", "<Config><GPM gpm=\"true\"/></Config>");
        write_file(f + "SONDE91.XML", "<Config><WindEquation wv=\"vx := 0; vz\"/></Config>");
        settings::setApplicationFolder(folder.path());
        settings::instance()->loadMainProfile();
        return true;
    }();
    (void)ready;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        use_test_program_folder();
        QDir::setCurrent(dir.path()); // the log goes here
        info.path = dir.filePath("20240115-2330.*");
        loader.progress_bar = &prompts;
    }

    // Writes a file of the launch in the station's code page, exactly as given (line ends
    // included).
    void write(const QString& ext, const QString& text)
    {
        write_file(old_info_loader::sibling_path(info.path, ext),
                   QTextCodec::codecForName("Windows-1251")->fromUnicode(text));
    }

    QTemporaryDir dir;
    launch_info info;
    old_info_loader loader{&info};
    prompt_recorder prompts;
};

TEST(LoaderSiblingPath, ReplacesTheExtensionOfTheFileName)
{
    const struct {
        const char *path, *kind, *expected;
    } cases[] = {
        {"/arch/20240115-2330.info", "crd", "/arch/20240115-2330.crd"},
        {"/arch/20240115-2330.*", "tu", "/arch/20240115-2330.tu"},
        {"/arch/15.01.2024-23.30.", "info", "/arch/15.01.2024-23.30.info"},
        {"/arch/15.01.2024-23.30.tu", "sp2", "/arch/15.01.2024-23.30.sp2"},
        {"/arch.2024/launch", "crd", "/arch.2024/launch.crd"}, // a dot in a folder is no extension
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
          "StartYear:\t2024\r\nStartMonth:\t1\r\nStartDay:\t15\r\nStartHour:\t23\r\nStartMinute:"
          "\t30\r\n"
          "ObserverName:\tИванов\r\n"
          "NebulosityCode:\t8/7//\r\n"
          "StationSynopticIndex:\t27613\r\n"); // a later key overrides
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
    EXPECT_EQ(std::vector<int>({info.start_year, info.start_month, info.start_day, info.start_hour,
                                info.start_minute}),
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
    write("info",
          "RadioZondType:\t90\nZondL616Type:\t90000\ntermcode:\t4\nNebulosityCode:\t0////\n");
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
          "StationHeightAboveSeaLevel:\t150.0\n" // whole number written with a fraction
          "ZondL616Type:\t90 000\n"              // value with a space: its first word
          "StationLongitude:\tabc\n"             // not a number: 0
          "OnGroundPressure:\t1013,2\n"          // decimal comma: not a pressure
          "NebulosityCode:\t123456789\n"         // longer than the field: cut to 7
          "StartYear:\t2024\n"
          "StartMinute:\t5"); // last line without a line end still counts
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

// Each launch gets the main profile with its own sonde's profile on top, never the profile of
// the launch before; a code that sondes.ini does not know selects no sonde.
TEST_F(LoaderTest, SondeProfileOfEachLaunch)
{
    const struct {
        const char* type_line;
        bool gpm, night;
        int sonde;
    } launches[] = {
        {"RadioZondType:\t90\n", true, true, 1},   {"", false, true, 1},
        {"RadioZondType:\t89\n", false, false, 0}, {"RadioZondType:\t90\n", true, true, 1},
        {"RadioZondType:\t77\n", false, true, -1},
    };
    for (const auto& l : launches) {
        write("info", QString("StartYear:\t2024\n") + l.type_line);
        ASSERT_FALSE(loader.load_info());
        EXPECT_EQ(settings::instance()->m_gpm, l.gpm) << l.type_line;
        EXPECT_EQ(settings::instance()->m_headers_sep, l.night) << l.type_line;
        EXPECT_EQ(settings::instance()->m_currentSondeIndex, l.sonde) << l.type_line;
    }
}

// A formula of the sonde's profile that is refused is told once, with the launch's other
// problems, and the formula in force stays with its text.
TEST_F(LoaderTest, RefusedFormulaOfTheSondeProfileIsToldOnce)
{
    const std::string speed = EquationSet::instance()->windSpeedEquation;
    for (int load = 0; load < 2; ++load) {
        launch_info launch;
        launch.path = info.path;
        old_info_loader second(&launch);
        write("info", "StartYear:\t2024\nRadioZondType:\t91\n");
        ASSERT_FALSE(second.load_info());
        EXPECT_EQ(EquationSet::instance()->windSpeedEquation, speed);
        EXPECT_DOUBLE_EQ(EquationSet::instance()->evaluateWindSpeed(3, 4), 5);
        ASSERT_EQ(launch.problems.size(), load == 0 ? 1u : 0u) << load;
        if (load == 0) {
            EXPECT_TRUE(launch.problems[0].second.contains("WindEquation wv (SONDE91.XML)"))
                << launch.problems[0].second.toStdString();
        }
    }
}

// The heading texts are dated one hour on from minute 20 of the start (local time).
TEST_F(LoaderTest, HeadingTermFromTheStart)
{
    const struct {
        int y, mo, d, h, mi;
        int day, hour, day_term;
    } cases[] = {
        {2024, 1, 15, 11, 19, 15, 11, 1}, {2024, 1, 15, 11, 20, 15, 12, 1},
        {2024, 1, 31, 23, 45, 1, 0, 0},   {2024, 2, 29, 23, 20, 1, 0, 0},
        {2024, 3, 31, 0, 19, 31, 0, 0},
    };
    for (const auto& c : cases) {
        write("info", QString("StartYear:\t%1\nStartMonth:\t%2\nStartDay:\t%3\nStartHour:\t%"
                              "4\nStartMinute:\t%5\n")
                          .arg(c.y)
                          .arg(c.mo)
                          .arg(c.d)
                          .arg(c.h)
                          .arg(c.mi));
        ASSERT_FALSE(loader.load_info());
        const heads_endings* h = heads_endings::instance();
        EXPECT_EQ(h->term_day, c.day) << c.d << " " << c.h << ":" << c.mi;
        EXPECT_EQ(h->term_hour, c.hour) << c.d << " " << c.h << ":" << c.mi;
        EXPECT_EQ(h->day_term, c.day_term) << c.d << " " << c.h << ":" << c.mi;
    }
}

TEST_F(LoaderTest, MissingFilesAreReportedUnlessQuiet)
{
    const struct {
        const char* missing;
        bool quiet;
        const char* text;
    } cases[] = {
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
          "// 1 2 3\r\n" // comment line
          "1\t100.5\t0.25\t0.5\r\n"
          "1 101 0.25 0.5\r\n" // same time: kept
          "0.5 50 0.2 0.4\r\n" // earlier: dropped
          "2 2x0 0.3 0.6\r\n"  // not a number: skipped
          "2 200 0.3\r\n"      // too few values: skipped
          "\r\n"
          "3 300 0.35 0.7\n"
          "4 400 0.4 0.8"); // no line end: still being written, not used
    EXPECT_FALSE(loader.load_crd());
    const float expected[][4] = {
        {0, 1, 0, 0}, {1, 100.5f, 0.25f, 0.5f}, {1, 101, 0.25f, 0.5f}, {3, 300, 0.35f, 0.7f}};
    for (const auto* list : {&info.crd_points, &info.raw_crd_points}) {
        ASSERT_EQ(list->size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const crd_point& p = (*list)[i];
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
          "0.5 70.01 80\n" // out of range: dropped
          "1 14.9 100\n"
          "1.5 nan 50\n"          // not finite: skipped
          "2 14.2 79.5 3 14 79\n" // two records on one line
          "4 13.9");              // incomplete and without a line end
    EXPECT_FALSE(loader.load_tu());
    const float expected[][3] = {{0, 15.5f, 80}, {1, 14.9f, 100}, {2, 14.2f, 79.5f}, {3, 14, 79}};
    for (const auto* list : {&info.tu_points, &info.raw_tu_points}) {
        ASSERT_EQ(list->size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ((*list)[i].time, expected[i][0]);
            EXPECT_FLOAT_EQ((*list)[i].temperature, expected[i][1]);
            EXPECT_FLOAT_EQ((*list)[i].humidity, expected[i][2]);
        }
    }
}

// Numbers are read as the C locale writes them: the same tokens, taken as numbers by Qt's own
// C-locale conversion, give the same samples to the last bit, and the same refusals.
TEST_F(LoaderTest, NumbersReadAsQtReadsThemInTheCLocale)
{
    const QStringList tokens =
        QString("12 +12 -12 12. .5 -.5 1e3 1E3 1e+3 2.5e-3 -0 0012 0.1 123456.7 0x10 1,5 1.2.3 ++1 "
                "+-1 -+1 --1 1e e3 . + - inf -inf nan 1e-50 1e-400 0e-400 1e400 3.4028236e38 "
                "1e-40 12a 1_000 5e5 1.5e6 0.30000001192092896 0.123456789012345 "
                "999999.999999999 -999999.99999999 0.1000000000000001 000000000000001 -0.0 -. "
                "..5 1.-2 0.000000000000001 1e-7 16777217 0.1e1")
            .split(' ');
    QByteArray file;
    std::vector<float> expected;
    for (const QString& token : tokens) {
        file += token.toLatin1() + " 15 50\n";
        bool ok = false;
        const float v = token.toFloat(&ok);
        if (ok && std::isfinite(v) && std::fabs(v) <= 1.0e6f)
            expected.push_back(v);
    }
    // Tabs, vertical tabs, form feeds, carriage returns and the no-break space separate values.
    file += "7\xA0\x0b"
            "15\x0c\t50\r\n";
    expected.push_back(7);
    write_file(old_info_loader::sibling_path(info.path, "tu"), file);
    EXPECT_FALSE(loader.load_tu());
    ASSERT_EQ(info.tu_points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::signbit(info.tu_points[i].time), std::signbit(expected[i])) << i;
        EXPECT_EQ(info.tu_points[i].time, expected[i]) << i;
        EXPECT_EQ(info.tu_points[i].temperature, 15.0f);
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
        info.levels.push_back(profile_level{});
        EXPECT_FALSE(loader.load_info());
        EXPECT_FALSE(loader.load_crd());
        EXPECT_FALSE(loader.load_tu());
        EXPECT_FALSE(loader.load_sp2());
        EXPECT_TRUE(info.crd_points.empty() && info.tu_points.empty())
            << content.left(20).toHex().constData();
        EXPECT_FALSE(info.levels[0].sp_t || info.levels[0].sp_u || info.levels[0].sp_d ||
                     info.levels[0].sp_v);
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
            profile_level l;
            l.time = t;
            info.levels.push_back(l);
        }
    }
    const profile_level& at(int i) const { return info.levels[i]; }
};

TEST_F(SpecialPointFile, AddsAndDeletesAtTheNamedLevels)
{
    info.levels[2].sp_u = 1;
    write("sp2",
          "A 10.3 T V\r\n"
          "D 19.8 U\r\n"
          "A 20\r\n"       // no kinds: nothing
          "A 2O T\r\n"     // a time that is no number: line skipped
          "X 20 T\r\n"     // unknown edit: ignored
          "A 30 Q D\r\n"); // unknown kind ignored, direction added at the top
    loader.auto_accept = true;
    EXPECT_FALSE(loader.load_sp2());
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_TRUE(at(1).sp_t && at(1).added_t && at(1).sp_v && at(1).added_v);
    EXPECT_FALSE(at(1).sp_u || at(1).sp_d);
    EXPECT_TRUE(at(2).deleted_u && !at(2).sp_u);
    EXPECT_FALSE(at(2).sp_t || at(0).sp_t);
    EXPECT_TRUE(at(3).sp_d && at(3).added_d);
}

// Fields are apart by any white space, as an editor may leave it: a tab or a no-break space
// (CP1251 0xA0) after the time, two blanks, a tab between every field. Each edit is applied.
TEST_F(SpecialPointFile, FieldsApartByAnyWhiteSpace)
{
    const char* const lines[] = {
        "A 10.00\t T U D V\r\n", "A 10.00\u00A0T U D V\r\n", "A  10 T U D V\r\n",
        "A\t10\tT\tU\tD\tV\r\n", " A 10 T U D V \t\r\n",
    };
    loader.auto_accept = true;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        for (profile_level& l : info.levels)
            l = profile_level{l.time};
        write("sp2", line);
        EXPECT_FALSE(loader.load_sp2());
        const profile_level& l = at(1);
        EXPECT_TRUE(l.sp_t && l.sp_u && l.sp_d && l.sp_v);
        EXPECT_TRUE(l.added_t && l.added_u && l.added_d && l.added_v);
        EXPECT_FALSE(at(0).sp_t || at(2).sp_t);
    }
}

TEST_F(SpecialPointFile, FileWithoutEditsAsksNothing)
{
    write("sp2", "\r\n");
    prompts.answer = true;
    EXPECT_FALSE(loader.load_sp2());
    EXPECT_TRUE(prompts.questions.isEmpty());
}

TEST_F(SpecialPointFile, AskedBeforeReadingUnlessAccepted)
{
    write("sp2", "A 10 T\n");
    const struct {
        bool quiet, answer;
        bool asked, read;
    } cases[] = {
        {false, false, true, false},
        {false, true, true, true},
        {true, true, false, false},
    };
    for (const auto& c : cases) {
        info.levels[1].sp_t = 0;
        prompts.questions.clear();
        prompts.answer = c.answer;
        loader.quiet = c.quiet;
        EXPECT_FALSE(loader.load_sp2());
        EXPECT_EQ(at(1).sp_t != 0, c.read);
        if (c.asked) {
            ASSERT_EQ(prompts.questions.size(), 1);
            EXPECT_EQ(prompts.questions[0], QString("! ВНИМАНИЕ !|В архиве обнаружен файл с "
                                                    "сохранёнными особыми точками. \nЗагрузить?"));
        } else {
            EXPECT_TRUE(prompts.questions.isEmpty());
        }
    }
}

// The edits are saved under the name with the configured file suffix; they are found there.
TEST_F(SpecialPointFile, FoundUnderTheSuffixedName)
{
    settings::instance()->m_filenamePrefix = "_st";
    write("sp2_st", "A 20 U\r\n");
    loader.auto_accept = true;
    EXPECT_FALSE(loader.load_sp2());
    settings::instance()->m_filenamePrefix.clear();
    EXPECT_TRUE(at(2).sp_u && at(2).added_u);
}

TEST_F(SpecialPointFile, MissingFileIsNoFailure)
{
    EXPECT_FALSE(loader.load_sp2());
    EXPECT_TRUE(prompts.questions.isEmpty());
}

// A synthetic flight of the project's generator: what the loader reads must be what the
// generator says it wrote, sample for sample, against its truth table.
class GeneratedLaunch : public LoaderTest {
protected:
    // Runs the generator; the truth rows are keyed by time in hundredths of a second.
    void generate(const QStringList& arguments)
    {
        const QString program =
            qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen";
        QProcess p;
        p.start(program,
                QStringList{"--folder", dir.path(), "--name", "20261123-2330"} + arguments);
        ASSERT_TRUE(p.waitForFinished(-1) && p.exitCode() == 0)
            << p.readAllStandardError().toStdString();
        for (flight_truth_row& row : read_flight_truth(dir.filePath("20261123-2330.truth.txt")))
            truth[std::lround(row["time"] * 100)] = row;
        ASSERT_FALSE(truth.empty());
        info.path = dir.filePath("20261123-2330.*");
    }

    const std::map<QString, double>& truth_at(float time)
    {
        const auto it = truth.find(std::lround(time * 100.0));
        EXPECT_NE(it, truth.end()) << time;
        static const std::map<QString, double> none;
        return it == truth.end() ? none : it->second;
    }

    std::map<long, std::map<QString, double>> truth;
};

TEST_F(GeneratedLaunch, SamplesAndDescriptionMatchTheTruth)
{
    generate({"--duration", "900", "--start", "2026-11-23T23:30", "--fault", "set:humidity:300:150",
              "--fault", "spike:temperature:600:5"});
    ASSERT_FALSE(loader.load_info());
    EXPECT_EQ(info.station_index, 27612);
    EXPECT_NEAR(info.station_latitude, 55.75, 1e-4);
    EXPECT_NEAR(info.station_longitude, 37.57, 1e-4);
    EXPECT_EQ(info.station_height, 147);
    EXPECT_NEAR(info.ground_pressure, truth_at(0).at("pressure"), 0.05);
    EXPECT_EQ(std::vector<int>({info.start_year, info.start_month, info.start_day, info.start_hour,
                                info.start_minute}),
              std::vector<int>({2026, 11, 23, 23, 30}));

    ASSERT_FALSE(loader.load_crd());
    ASSERT_FALSE(loader.load_tu());
    // Every sample time has one coordinate sample, as written (ranges to 0.01 m, angles to 1e-6
    // rad).
    ASSERT_EQ(info.crd_points.size(), truth.size());
    for (const auto& p : info.crd_points) {
        const auto& row = truth_at(p.time);
        EXPECT_NEAR(p.range, p.time == 0 ? 1.0 : row.at("range"), 0.02) << p.time;
        EXPECT_NEAR(p.azimuth, row.at("azimuth"), 2e-6) << p.time;
        EXPECT_NEAR(p.elevation, row.at("elevation"), 2e-6) << p.time;
    }
    // The telemetry sample with 150 % humidity is dropped; the spiked one is 5 degrees warm.
    ASSERT_EQ(info.tu_points.size(), truth.size() - 1);
    for (const auto& p : info.tu_points) {
        const auto& row = truth_at(p.time);
        EXPECT_NE(std::lround(p.time), 300);
        EXPECT_NEAR(p.temperature, row.at("temperature") + (std::lround(p.time) == 600 ? 5 : 0),
                    0.006)
            << p.time;
        EXPECT_NEAR(p.humidity, row.at("humidity"), 0.006) << p.time;
    }
}

TEST_F(GeneratedLaunch, FullLoadAppliesTheSavedEdits)
{
    generate({"--duration", "900"});
    write("sp2", "A 600 T\r\nD 0 V\r\n");
    loader.auto_accept = true;
    loader.load();
    ASSERT_TRUE(info.profile_ok);
    ASSERT_GE(prompts.steps.size(), 5u);
    EXPECT_EQ(std::vector<int>(prompts.steps.begin(), prompts.steps.begin() + 3),
              (std::vector<int>{30, 35, 40}));
    EXPECT_EQ(std::vector<int>(prompts.steps.end() - 2, prompts.steps.end()),
              (std::vector<int>{95, 10}));
    int added = 0;
    for (const auto& l : info.levels)
        if (l.added_t) {
            EXPECT_NEAR(l.time, 600, 1);
            ++added;
        }
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(info.levels.front().deleted_v);
}

} // namespace
