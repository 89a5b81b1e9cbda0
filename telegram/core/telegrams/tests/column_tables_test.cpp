// Column-exact golden lines of the tables written beside a launch (profile file, TAE-3, source
// data, special points), for one small hand-made profile that carries the edge values: a ground
// below the 1000 hPa surface, halfway values, negative temperatures, a humidity of 100 %, a wind
// speed above 100 m/s, a level without a radar sample, data-gap levels and a time above 10000 s.
// The expected lines are written from the column rules of each table, not from the encoders.
#include "base/command_line_flags.h"
#include "base/user_prompts.h"
#include "launch/launch_info.h"
#include "support/sounding_profiles.h"
#include "telegrams/column_format.h"
#include "telegrams/telegramm_ob.h"
#include "telegrams/telegramm_prof.h"
#include "telegrams/telegramm_raw.h"
#include "telegrams/telegramm_sp.h"
#include "telegrams/telegramm_sp2.h"
#include "telegrams/telegramm_tae3.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

profile_level& level(launch_info& l, float time, float range, float elevation, float azimuth,
                     float height, float pressure)
{
    profile_level lv;
    lv.time = time;
    lv.range = range;
    lv.elevation = elevation;
    lv.azimuth = azimuth;
    lv.height = height;
    lv.pressure = pressure;
    lv.has_meteo = 1;
    l.levels.push_back(lv);
    return l.levels.back();
}

void meteo(profile_level& lv, float t, float u, float td, float direction, float speed)
{
    lv.temperature = t;
    lv.humidity = u;
    lv.dew_point_depression = td;
    lv.wind_direction = direction;
    lv.wind_speed = speed;
}

// Station 27612 at 147 m, launch 12.03.2024 11:28, cloud code 38562, sonde 90.
std::unique_ptr<launch_info> edge_launch()
{
    auto l = profiles::empty_launch();
    l->ground_temperature = 5.25f;
    l->ground_humidity = 85.0f;
    l->ground_pressure = 995.3f;
    l->ground_wind_direction = 0.3f;
    l->ground_wind_speed = 4.25f;
    l->ground_temperature_error = 0.2f;
    l->ground_humidity_error = -0.5f;
    l->sonde_t_delta_setup = 0.2f;
    l->sonde_u_delta_setup = -1.5f;
    l->sonde_t_delta_launch = 0.35f;
    l->sonde_u_delta_launch = 2.0f;
    l->sun_elevation = 23.7f;

    profile_level& l0 = level(*l, 0, 15, 0, 0, 147, 995.3f); // ground, under the 1000 hPa surface
    meteo(l0, 5.25f, 85, 2.25f, 180, 3.5f);
    l0.sp_t = l0.sp_u = l0.sp_d = l0.sp_v = 1;
    l0.deleted_v = 1; // deleted, then marked again: no edit to keep

    profile_level& l1 = level(*l, 30, 1234.5f, 0.5f, 3.0f, 400.5f, 966.125f); // halfway values
    meteo(l1, -12.125f, 99.5f, 0.05f, 90.125f, 12.125f);
    l1.sp_t = 1;
    l1.added_t = 1;

    profile_level& l2 = level(*l, 45, 0, 0, 0, 0, 0); // telemetry only: coordinates interpolated
    meteo(l2, -20, 50, 10.04f, -1, 7);

    profile_level& l3 = level(*l, 60, 2234, 0.7f, 3.2f, 9000.4f, 300); // 100 m/s and more
    meteo(l3, -55.5f, 5, 30, 0.4f, 100.25f);
    l3.sp_v = 1;
    l3.max_wind_vr = 1;
    l3.max_wind_m = 1;
    l3.tropopause = 1;
    l3.deleted_d = 1;

    profile_level& l4 =
        level(*l, 90.5f, 3000, 0.7f, 3.2f, 10363.4f, 250); // standard isobar in a gap
    meteo(l4, -50.25f, 0, 0, 0, 0);
    l4.no_meteo = 1;
    l4.std_isobar = 1;

    profile_level& l5 =
        level(*l, 120, 3500, 0.7f, 3.2f, 11000.6f, 227.25f); // standard height in a gap
    l5.no_meteo = 1;
    l5.std_height = 1;

    profile_level& l6 =
        level(*l, 10000.4f, 250000, 0.05f, 1.0f, 30000, 11.5f); // long flight, 100 %
    meteo(l6, -45.678f, 100, 25, 270.5f, 45.126f);
    l6.std_height = 1;
    l6.added_u = 1; // added, then cleared: no edit to keep

    profile_level& l7 = level(*l, 10030, 250500, 0.05f, 1.0f, 30100, 11.4f); // plain level: no row
    meteo(l7, -45.5f, 100, 25, 270, 45);
    return l;
}

QStringList lines_of(const QString& text)
{
    QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines.takeLast(), QString()) << "the text ends with CR LF";
    return lines;
}

template <typename T>
QString encoded(launch_info& l)
{
    T t(&l);
    t.encode();
    return t.text;
}

TEST(ProfileFile, GoldenLines)
{
    auto l = edge_launch();
    const QStringList expected = {
        "Индекс станции : 27612",
        "Дата выпуска : 12.03.2024",
        "Местное время выпуска : 11:28",
        "Время выпуска по ВСВ : 11:28",
        "Код облачности : 38562",
        "Код радиозонда : 90",
        "Приземная ошибка температуры : 0.2 ГРАД.",
        "Приземная ошибка влажности   : -0.5 %",
        "Версия ПО обработки:  1.01.33 ",
        "   t      d     h       P      E      A      D     V      T  U   TD  SP",
        // 1000 hPa below the ground: 147 m + ln((1000-e)/(995.3-e)) * 278.4 K / -0.0341632 = 108.5
        // m
        "   0 //////   108 1000.00 ////// ////// ////// ///// ////// // //// ",
        "   0     15   147  995.30   0.00   0.00 180.00  3.50   5.25 85  2.3 TUDV",
        "  30   1235   401  966.13  28.65 171.89  90.13 12.13 -12.13 100  0.1 T",
        "  45   1734  4700  633.06  34.38 177.62 ////// ///// -20.00 50 10.0 ",
        "  60   2234  9000  300.00  40.11 183.35   0.40 100.25 -55.50  5 30.0 VvRMTR0",
        "  91 ////// 10363  250.00 ////// ////// ////// ///// ////// // ////",
        " 120 ////// 11001  227.25 ////// ////// ////// ///// ////// // ////",
        "10000 250000 30000   11.50   2.86  57.30 270.50 45.13 -45.68 100 25.0 ",
        "10030 250500 30100   11.40   2.86  57.30 270.00 45.00 -45.50 100 25.0 ",
    };
    const QStringList lines = lines_of(encoded<telegramm_prof>(*l));
    ASSERT_EQ(lines.size(), expected.size()) << qPrintable(lines.join("\n"));
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(Tae3Table, GoldenLines)
{
    auto l = edge_launch();
    telegramm_tae3 t(l.get());
    t.encode();
    const QStringList expected = {
        "ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-3",
        "НАЧАЛО НАБЛЮДЕНИЙ : 12.03.2024 11:28",
        "КОНЕЦ НАБЛЮДЕНИЙ  : 12.03.2024 14:15", // 11:28 + 10030 s
        "ВЫСОТА СОЛНЦА ПРИ ПУСКЕ : 23 ГРАД.",
        "СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ : 27612",
        "КОД ОБЛАЧНОСТИ : 38562",
        "КОНТРОЛЬ ТЕМПЕРАТУРЫ В А-51-1 : 0.2 ГРАД.",
        "КОНТРОЛЬ ВЛАЖНОСТИ В А-51-1   : -1.5 %",
        "D ТЕМПЕРАТУРЫ ПРИ ВЫПУСКЕ     : 0.35 ГРАД.",
        "D ВЛАЖНОСТИ ПРИ ВЫПУСКЕ       : 2 %",
        "         H       P       T    U   D      V   TD",
        "ИП      0.108  1000.0",
        // ground: the launch's own temperature, humidity and surface wind (0.3 degrees is north)
        "G       0.147   995.3    5.3  85  360   4.3    2.3",
        // negative tenths are cut toward zero by the telegrams' rounding
        "T       0.401   966.1  -12.1 100   90  12.1    0.1",
        // 100.25 m/s keeps the columns: the number takes one of the two leading blanks
        "НГ  V   9.000   300.0  -55.5   5  360 100.3   30.0",
        "ИП     10.363   250.0  ///// ///  ///  ////  /////",
        "       11.001   227.3  ///// ///  ///  ////  /////",
        "       30.000    11.5  -45.6 100  271  45.1   25.0",
    };
    const QStringList lines = lines_of(t.text);
    ASSERT_EQ(lines.size(), expected.size()) << qPrintable(lines.join("\n"));
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(t.ob_text, "OB\tOBT\r\n10363.4\t-50.25\r\n");
}

TEST(SourceDataTable, GoldenLines)
{
    auto l = edge_launch();
    const QString text = encoded<telegramm_raw>(*l);
    const QString first = "ИСХОДНЫЕ ДАННЫЕ ЗОНДИРОВАНИЯ ЗА 12.03.2024 11:28\n";
    ASSERT_TRUE(text.startsWith(first)) << "the first line ends with LF alone";
    const QStringList expected = {
        "ПРИЗЕМНЫЙ ВЕТЕР (D V) :   0  4",
        "ПРИЗЕМНОЕ ДАВЛЕНИЕ :  995.3",
        "РАСПОЛОЖЕНИЕ СТАНЦИИ : ",
        "    ШИРОТА :  55 ДОЛГОТА :  37",
        "    ВЫСОТА НАД УРОВНЕМ МОРЯ :   147",
        "СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ : 27612",
        "КОД ОБЛАЧНОСТИ : ",
        "ВРЕМ     H      D      E      A     T  U",
        "  30   401   1235  28.65 171.89 -12.1 100",
        "  45  4700   1734  34.38 177.62 -20.0 50",
        "  60  9000   2234  40.11 183.35 -55.5  5",
        " 120 11001 ////// ////// ////// ///// //",
        "10000 30000 250000   2.86  57.30 -45.7 100",
        "10030 30100 250500   2.86  57.30 -45.5 100",
    };
    const QStringList lines = lines_of(text.mid(first.size()));
    ASSERT_EQ(lines.size(), expected.size()) << qPrintable(lines.join("\n"));
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(SpecialPointFiles, MarksAndEdits)
{
    auto l = edge_launch();
    EXPECT_EQ(encoded<telegramm_sp>(*l), "   0 T U D V\r\n  30 T\r\n  60 V TR0\r\n");
    EXPECT_EQ(encoded<telegramm_sp2>(*l), "A 30 T\r\nD 60 D\r\n");

    telegramm_ob ob(l.get());
    telegramm_tae3 tae3(l.get());
    tae3.encode();
    ob.ob_text = tae3.ob_text;
    ob.encode();
    EXPECT_EQ(ob.text, "OB\tOBT\r\n10363.4\t-50.25\r\n\r\n");
}

TEST(Tae3Table, WindColumnsOfCalmAndMissingWind)
{
    // Columns 33-43 hold the wind: direction "  %3.0f" and speed "  %4.1f".
    auto l = profiles::empty_launch();
    meteo(level(*l, 0, 10, 0, 0, 147, 1000), 10, 50, 5, 90, 0);    // ground without wind
    meteo(level(*l, 30, 500, 0, 0, 500, 960), 8, 50, 5, 0, 0);     // calm under a wind
    meteo(level(*l, 60, 900, 0, 0, 900, 920), 6, 50, 5, 0.9f, 3);  // 0.9 degrees rounds to 1
    meteo(level(*l, 90, 1300, 0, 0, 1300, 880), 4, 50, 5, -1, -1); // no wind above the last one
    for (auto& lv : l->levels)
        lv.std_height = 1;
    l->ground_wind_speed = 0;
    const QStringList lines = lines_of(encoded<telegramm_tae3>(*l));
    const QStringList winds = {"        0.0", "  000   0.0", "    1   3.0", "           "};
    ASSERT_EQ(lines.size(), 11 + winds.size());
    for (int i = 0; i < winds.size(); ++i)
        EXPECT_EQ(lines[11 + i].mid(32, 11), winds[i]) << "row " << i;
}

TEST(ProfileFile, SurfaceBelowSeaLevel)
{
    // Ground at 3 m and 999 hPa, 10 degC, 50 %: the 1000 hPa surface lies 8.3 m lower, at
    // 3 + ln((1000 - e) / (999 - e)) * 283.15 K / -0.0341632 = -5.3 m.
    auto l = profiles::empty_launch();
    meteo(level(*l, 0, 10, 0, 0, 3, 999), 10, 50, 5, 0, 0);
    const QStringList prof = lines_of(encoded<telegramm_prof>(*l));
    ASSERT_GT(prof.size(), 10);
    EXPECT_EQ(prof[10], "   0 //////    -5 1000.00 ////// ////// ////// ///// ////// // //// ");
    const QStringList tae3 = lines_of(encoded<telegramm_tae3>(*l));
    ASSERT_GT(tae3.size(), 11);
    EXPECT_EQ(tae3[11], "ИП     -0.005  1000.0");
}

TEST(ColumnFormat, HalfwayValuesRoundAwayFromZero)
{
    const struct {
        double value;
        int width, precision;
        const char* text;
    } cases[] = {
        {0.25, 4, 1, " 0.3"},       {-0.25, 5, 1, " -0.3"},  {12.125, 6, 2, " 12.13"},
        {2.5, 2, 0, " 3"},          {-2.5, 3, 0, " -3"},     {0.15, 4, 1, " 0.2"},
        {99.96, 4, 1, "100.0"},     {0.0004, 5, 2, " 0.00"}, {12345500 / 1e6, 6, 3, "12.346"},
        {123456.0, 3, 0, "123456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column_format::fixed(c.value, c.width, c.precision), c.text) << c.value;
    // The decimal value counts, not its binary neighbour: a float's 2.675 is 2.67499995.
    EXPECT_EQ(column_format::fixed(2.675f, 4, 2), "2.67");
    // A number wider than its field takes the leading blanks, down to one.
    EXPECT_EQ(column_format::field(100.25, 2, 4, 1), " 100.3");
    EXPECT_EQ(column_format::field(100.25, 1, 5, 2), " 100.25");
    EXPECT_EQ(column_format::field(5, 1, 2, 0), "  5");
}

class TableFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        launch = edge_launch();
        launch->path = dir.filePath("12.3.2024-11.28.info");
        launch->progress_bar = &prompts;
    }

    QByteArray read(const QString& name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    struct recorder : UserPrompts {
        bool question(const QString&, const QString&) override { return true; }
        void warning(const QString& title, const QString& text) override
        {
            warnings << title + "|" + text;
        }
        void progress(int) override {}
        QStringList warnings;
    };

    QTemporaryDir dir;
    std::unique_ptr<launch_info> launch;
    recorder prompts;
};

TEST_F(TableFiles, WrittenInTheStationCodePageUnderTheirKinds)
{
    QTextCodec* cp1251 = QTextCodec::codecForName("Windows-1251");
    telegramm_prof prof(launch.get());
    prof.encode();
    ASSERT_TRUE(prof.save());
    EXPECT_EQ(prof.path, dir.filePath("12.3.2024-11.28.prof.1"));
    const QByteArray bytes = read("12.3.2024-11.28.prof.1");
    EXPECT_EQ(bytes, cp1251->fromUnicode(prof.text));
    EXPECT_TRUE(
        bytes.startsWith("\xC8\xED\xE4\xE5\xEA\xF1 \xF1\xF2\xE0\xED\xF6\xE8\xE8 : 27612\r\n"));

    abPartsOnly = 1;
    telegramm_prof ab(launch.get());
    ab.encode();
    ab.save();
    abPartsOnly = 0;
    EXPECT_EQ(ab.path, dir.filePath("12.3.2024-11.28.prof"));

    telegramm_tae3 tae3(launch.get());
    tae3.encode();
    tae3.save();
    telegramm_raw raw(launch.get());
    raw.encode();
    raw.save();
    // Column positions count CP1251 characters, one byte each.
    const QList<QByteArray> rows = read("12.3.2024-11.28.TAE03").split('\n');
    ASSERT_GT(rows.size(), 14);
    EXPECT_EQ(rows[14], QByteArray("\xCD\xC3  V   9.000   300.0  -55.5   5  360 100.3   30.0\r"));
    EXPECT_TRUE(read("12.3.2024-11.28.RAW").contains("3.2024 11:28\n\xCF\xD0"));
}

TEST_F(TableFiles, UnwritableSpecialPointFileIsReported)
{
    launch->path = dir.filePath("no such folder/12.3.2024-11.28.info");
    telegramm_sp sp(launch.get());
    sp.encode();
    EXPECT_FALSE(sp.save());
    telegramm_prof prof(launch.get());
    prof.encode();
    EXPECT_FALSE(prof.save());
    EXPECT_TRUE(prof.path.isEmpty());
    EXPECT_EQ(sp.attempted_file, dir.filePath("no such folder/12.3.2024-11.28.sp"));
    // The pass lists the files not written and the window names them once; no encoder asks.
    EXPECT_TRUE(prompts.warnings.isEmpty());
}

} // namespace
