/*
 * Checks the TAE-16 result table. Flagged levels are fed to encode(), and the text is compared
 * with a golden header plus a body of two 37-character halves joined by one space. The left half
 * lists standard isobars and the right half standard heights, followed by the ground-layer rows
 * and the special-point, tropopause and maximum-wind sections. Further cases cover coordinate
 * formatting, a profile whose first isobar is 1000 hPa, and an empty profile.
 */
#include "launch/launch_info.h"
#include "support/sounding_profiles.h"
#include "telegrams/telegramm_tae16.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

profile_level& level(launch_info& launch, float h, float p, float t, float u, float d, float speed,
                     float dir)
{
    profile_level l;
    l.height = h;
    l.pressure = p;
    l.temperature = t;
    l.humidity = u;
    l.dew_point_depression = d;
    l.wind_speed = speed;
    l.wind_direction = dir;
    l.ascent_rate = 5;
    launch.levels.push_back(l);
    return launch.levels.back();
}

// Fills a half-column that has no row; it is 37 wide in the body.
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

TEST(Tae16, GoldenTable)
{
    auto launch = profiles::empty_launch();
    launch->ground_temperature = 10.04f;
    launch->ground_humidity = 80.4f;
    launch->ground_wind_direction = 0.3f;
    launch->ground_wind_speed = 2.0f;
    // The ground wind direction of 0.3 rounds to 0 and prints as 360 in r0, while 0.7 in r1 prints
    // as 1.
    profile_level& ground = level(*launch, 147, 990, 10, 80, 1, 2, 0.3f);
    ground.sp_t = ground.sp_d = 1;
    level(*launch, 800, 925, 6.25f, 70, 2, 5.55f, 0.7f).std_isobar = 1;
    level(*launch, 1000, 900, 5, 60, 3, 0, 45).std_height = 1;
    // With no_meteo set, every field after the pressure prints as slashes (r3), in both the isobar
    // and the height columns.
    profile_level& gap = level(*launch, 1500, 850, 1, 55, 3, 8, 90);
    gap.std_isobar = 1;
    gap.std_height = 1;
    gap.no_meteo = 1;
    profile_level& tropo = level(*launch, 3000, 700, -5, 50, 4, 12, 270);
    // This level appears in both special-point columns, under tropopauses, and under the largest
    // wind.
    tropo.std_isobar = tropo.sp_t = tropo.sp_v = tropo.tropopause = tropo.max_wind_vr = 1;
    profile_level& top = level(*launch, 5500, 500, -20, 40, 5, 20, 280);
    // max_wind_m puts this level alone in the right column under the maximum-wind title.
    top.std_isobar = top.sp_t = top.max_wind_m = 1;

    telegramm_tae16 t(launch.get());
    // Only the first ground-layer row is supplied; the other eleven print as blank halves.
    t.ground_rows[0] = "   100  998.0   9.0  82  1.8 100  4.0";
    t.encode();

    const QString r0 =
        "   147  990.0  10.0  80  1.0 360  2.0"; // ground values of the station block
    const QString r1 = "   800  925.0   6.3  70  2.0   1  5.6";
    // A zero speed leaves the V field blank while the direction 45 still prints.
    const QString r2 = "  1000  900.0   5.0  60  3.0  45     ";
    const QString r3 = "  1500  850.0 ///// ///  /// ///  ///";
    const QString r4 = "  3000  700.0  -5.0  50  4.0 270 12.0";
    const QString r5 = "  5500  500.0 -20.0  40  5.0 280 20.0";
    const QString e = blanks(37);
    QStringList body = {
        "    63 1000.0" + blanks(24) + " " + r2, // 1000 hPa lies under the ground: extrapolated
        r1 + " " + r3,
        r3 + " ",
        r4 + " ",
        r5 + " ",
        e + " ",
        QString::fromUtf8("   Приземный слой над уровнем земли  ") + " ",
        t.ground_rows[0] + " ",
    };
    // Together with ground_rows[0], these give twelve ground-layer rows.
    for (int i = 1; i < 12; ++i)
        body << e + " ";
    body << e + " "
         << QString::fromUtf8("        Особые точки температуры     ") + " " +
                QString::fromUtf8("            Особые точки ветра ")
         << r0 + " " + r0 << r4 + " " + r4 << r5 + " " << e + " "
         << QString::fromUtf8("             Тропопаузы              ") + " " +
                QString::fromUtf8("          Наибольший ветер       ")
         << r4 + " " + r4 << e + " "
         << e + " " + QString::fromUtf8("           Максимальный ветер        ") << e + " " + r5
         << e + " ";

    // The fourteen header lines come from the empty launch's station and term data, except the
    // ascent rate.
    const QString header = QString::fromUtf8(
        "               ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-16\r\n"
        "\r\n"
        "                       Широта: 55° 45' 0.0'' С\r\n"
        "                       Долгота: 37° 34' 12.0'' В\r\n"
        "                       Дата: 12.03.2024\r\n"
        "                       Время: 11:28\r\n"
        "                       Код Облачности: 38562\r\n"
        "                       Средняя скорость подъема: 300.00 м/мин\r\n"
        "                       Радиозонд: 90\r\n"
        "--------------------------------------------------------------------------\r\n"
        "    H      P     T   U   Td   D    V     H      P     T   U   Td   D    V \r\n"
        "    м     гПа   °C   %   °C  град м/с    м     гПа   °C   %   °C  град м/с\r\n"
        "--------------------------------------------------------------------------\r\n"
        "Стандартные изобарические поверхности           Стандартные высоты       \r\n");
    EXPECT_EQ(t.text, header + body.join("\r\n") + "\r\n");
    const QStringList lines = t.text.split("\r\n");
    for (int i = 14; i < lines.size() - 1; ++i)
        EXPECT_EQ(lines[i].indexOf(' ', 37), 37) << "line " << i << ": " << lines[i].toStdString();

    QTemporaryDir dir;
    launch->path = dir.filePath("12.3.2024-11.28.info");
    ASSERT_TRUE(t.save());
    EXPECT_TRUE(QFile::exists(dir.filePath("12.3.2024-11.28.TAE16")));
}

// Seconds round to tenths and carry upward: 59.99999 becomes 60° 0' 0.0''. For 55.9999, 0.9999 ×
// 60 = 59.994', so 59', then 0.994 × 60 = 59.64'', printed 59.6''. Zero latitude still takes a
// hemisphere letter, but zero longitude takes none. Values out of range print "///".
TEST(Tae16, CoordinateTexts)
{
    const struct {
        double value;
        bool latitude;
        const char* text;
    } cases[] = {
        {55.9333, true, "55° 55' 59.9'' С"}, // 55°55'59.88''
        {55.9999, true, "55° 59' 59.6'' С"},
        {59.99999, true, "60° 0' 0.0'' С"},
        {-33.5, true, "33° 30' 0.0'' Ю"},
        {0, true, "0° 0' 0.0'' С"},
        {0, false, "0° 0' 0.0''"},
        {-0.5, false, "0° 30' 0.0'' З"},
        {179.99999, false, "180° 0' 0.0'' В"},
        {91, true, "///"},
        {-180.5, false, "///"},
    };
    for (const auto& c : cases) {
        const QString text = c.latitude ? telegramm_tae16::latitude_text(c.value)
                                        : telegramm_tae16::longitude_text(c.value);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.value;
    }
}

TEST(Tae16, FirstLevelAtOrAbove1000HpaAndEmptyProfile)
{
    auto launch = profiles::empty_launch();
    // The first isobar is 1000 hPa itself, so no extrapolated 1000 hPa row is needed. The 1013 hPa
    // surface level is not printed as an isobar.
    level(*launch, 147, 1013, 10, 80, 1, 2, 90);
    level(*launch, 250, 1000, 9, 80, 1, 2, 90).std_isobar = 1;
    telegramm_tae16 t(launch.get());
    t.encode();
    EXPECT_TRUE(t.text.contains("\r\n   250 1000.0   9.0  80  1.0  90  2.0 \r\n"));

    auto empty = profiles::empty_launch();
    telegramm_tae16 e(empty.get());
    e.encode();
    // An empty profile gives a mean ascent rate of zero, and both column states end at 4.
    EXPECT_TRUE(e.text.contains(QString::fromUtf8("Средняя скорость подъема: 0.00 м/мин")));
    EXPECT_EQ(e.left_table_state, 4);
    EXPECT_EQ(e.right_table_state, 4);
}

} // namespace
