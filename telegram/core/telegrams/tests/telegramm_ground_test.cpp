/*
 * Tests the ground-layer telegram encoder on hand-built launches: the golden message text, the
 * fixed-width table rows and the list of winds that the same encode call fills in, then short
 * soundings, empty input, single-row edge values and saving. hand_made_launch turns a list of rows
 * into a launch, with level times 30 s apart and a run of coordinate points. encode fills text,
 * ground_winds and table_rows from that launch. Frames set before encode wrap the message in a
 * head and an ending. save writes the text beside the launch path.
 */
#include "launch/launch_info.h"
#include "support/sounding_profiles.h"
#include "telegrams/telegramm_ground.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

// One row of a hand-made profile. A speed and direction of -1 mark a level without wind, which the
// interpolation skips. no_meteo is copied onto the level's flag of the same name, and the golden
// test shows the rows below such a level slashed.
struct hand_level {
    float height, pressure, temperature, humidity, depression, speed, direction;
    bool no_meteo;
};

// Station at 150 m; every row height meets the interpolation rules once: exact levels,
// midpoints, a direction across north, a level without wind, a gap, calm and no wind on top.
std::unique_ptr<launch_info> hand_made_launch(std::initializer_list<hand_level> levels,
                                              int crd_points = 20)
{
    // The station sits at 150 m, so the level at 150 m is the ground and row heights count from
    // it: the 100 m row lies at 250 m.
    auto launch = profiles::empty_launch();
    launch->station_height = 150;
    // Points are one second and 100 m apart. The header-alone test passes 19 here to fall short of
    // what encode needs.
    for (int i = 0; i < crd_points; ++i)
        launch->add_crd_point(static_cast<float>(i), 100.0f * i, 0, 0);
    // Times start at 0 and grow by 30 s in the order given, so the list must run from the ground
    // upward.
    float t = 0;
    for (const hand_level& h : levels) {
        profile_level l;
        l.time = t;
        t += 30;
        l.height = h.height;
        l.pressure = h.pressure;
        l.temperature = h.temperature;
        l.humidity = h.humidity;
        l.dew_point_depression = h.depression;
        l.wind_speed = h.speed;
        l.wind_direction = h.direction;
        l.no_meteo = h.no_meteo;
        launch->levels.push_back(l);
    }
    return launch;
}

// 250 and 450 m hit rows exactly. Between them, the 200 m row takes the midpoint: (998 + 975) / 2
// = 986.5 hPa, and a direction from 100 to 350 across north gives 45. 650 m has no wind, so the
// 400 m row interpolates from 450 to 850 m: 350 + 20 · 0.25 = 355 degrees at 7 m/s.
std::unique_ptr<launch_info> small_profile()
{
    return hand_made_launch({
        {150, 1010.0f, 10.0f, 80, 2.0f, 2, 90, false},
        {250, 998.0f, 9.0f, 82, 1.8f, 4, 100, false},
        {450, 975.0f, 8.25f, 70, 3.0f, 6, 350, false},
        {650, 952.0f, 7.0f, 60, 4.0f, -1, -1, false},
        {850, 930.0f, 6.0f, 50, 5.0f, 10, 10, false},
        {1150, 900.0f, 5.0f, 40, 6.0f, 12, 0.3f, true},
        {2150, 790.0f, -2.0f, 30, 10.0f, 0, 0, false},
        {4150, 610.0f, -15.25f, 20, 15.0f, -1, -1, false},
    });
}

// Rows step by 100 m up to 1000 m, then come 2000 and 4000 m, so this profile gives 12 rows.
TEST(Ground, GoldenMessageOfAHandMadeProfile)
{
    auto launch = small_profile();
    telegramm_ground t(launch.get());
    // Index ground selects this encoder's own frame slot.
    t.frames.head[telegram_frames::ground] = "HEAD\r\n";
    t.frames.ending[telegram_frames::ground] = "NNNN\r\n";
    t.encode();
    // Columns: tens of metres, hPa, m/s, degrees, degC, %, dew-point depression. Halfway
    // temperatures (8.25, -15.25) round away from zero.
    EXPECT_EQ(t.text, QString::fromUtf8("HEAD\r\n"
                                        "ПРИЗЕМНЫЙ СЛОЙ 27612 12111 \r\n"
                                        " 10 998.0  4 100   9.0 82  1.8\r\n"
                                        " 20 986.5  5  45   8.6 76  2.4\r\n"
                                        " 30 975.0  6 350   8.3 70  3.0\r\n"
                                        " 40 963.5  7 355   7.6 65  3.5\r\n"
                                        " 50 952.0  8 360   7.0 60  4.0\r\n"
                                        " 60 941.0  9   5   6.5 55  4.5\r\n"
                                        " 70 930.0 10  10   6.0 50  5.0\r\n"
                                        " 80 920.0 // /// ///// // ////\r\n"
                                        " 90 910.0 // /// ///// // ////\r\n"
                                        "100 900.0 // /// ///// // ////\r\n"
                                        "200 790.0  0 360  -2.0 30 10.0\r\n"
                                        "400 610.0 // /// -15.3 20 15.0=\r\n"
                                        "NNNN\r\n"));

    const struct {
        float direction, speed, height;
    } winds[] = {{100, 4, 10}, {45, 5, 20}, {350, 6, 30}, {355, 7, 40},
                 {360, 8, 50}, {5, 9, 60},  {10, 10, 70}, {360, 0, 200}};
    // Heights are in tens of metres. The gap rows 80 to 100 and the windless top row at 400 are
    // left out, so 8 of the 12 rows remain. The calm row at 200 has direction 360.
    ASSERT_EQ(t.ground_winds.size(), std::size(winds));
    for (size_t i = 0; i < std::size(winds); ++i) {
        EXPECT_EQ(t.ground_winds[i].direction, winds[i].direction) << i;
        EXPECT_EQ(t.ground_winds[i].speed, winds[i].speed) << i;
        EXPECT_EQ(t.ground_winds[i].height, winds[i].height) << i;
    }

    // Table rows give the height in metres and put the direction before the speed. Calm prints
    // direction 0 here, while the message prints 360.
    EXPECT_EQ(t.table_rows[0], "   100  998.0   9.0  82  1.8 100  4.0");
    EXPECT_EQ(t.table_rows[4], "   500  952.0   7.0  60  4.0 360  8.0");
    EXPECT_EQ(t.table_rows[7], "   800  920.0 ///// /// //// /// ////");
    EXPECT_EQ(t.table_rows[10], "  2000  790.0  -2.0  30 10.0   0  0.0");
    EXPECT_EQ(t.table_rows[11], "  4000  610.0 -15.3  20 15.0 /// ////");
    // Slots 0 to 11 hold the ten 100 m rows plus 2000 and 4000 m. Every one of them is 37
    // characters wide, and slots 12 to 15 stay empty.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(t.table_rows[i].size(), 37) << i;
    for (int i = 12; i < 16; ++i)
        EXPECT_TRUE(t.table_rows[i].isEmpty());
}

// Both levels carry wind, so every reached row also yields a wind entry.
TEST(Ground, ShortSoundingEndsWithItsLastReachedRow)
{
    // Top at 2500 m above the station: rows up to 2000 m, the "=" on a line of its own.
    auto launch = hand_made_launch(
        {{150, 1000, 10, 80, 2, 3, 200, false}, {2650, 750, -5, 50, 5, 13, 250, false}});
    telegramm_ground t(launch.get());
    t.encode();
    EXPECT_TRUE(t.text.endsWith("\r\n=\r\n"));
    // The 13 line ends are the header, the 11 rows up to 2000 m and the "=" line.
    EXPECT_EQ(t.text.count("\r\n"), 13);
    EXPECT_TRUE(t.table_rows[11].isEmpty());
    EXPECT_FALSE(t.table_rows[10].isEmpty());
    EXPECT_EQ(t.ground_winds.size(), 11u);
}

TEST(Ground, TooFewCoordinatePointsOrNoLevelsGiveTheHeaderAlone)
{
    // 19 coordinate points with a valid two-level profile still give only the header.
    auto few = hand_made_launch(
        {{150, 1000, 10, 80, 2, 3, 200, false}, {5000, 550, -20, 50, 5, 13, 250, false}}, 19);
    auto none = hand_made_launch({});
    auto one = hand_made_launch({{150, 1000, 10, 80, 2, 3, 200, false}});
    // The three launches have too few points, no level, or the ground level alone: nothing lies
    // above the ground to make a row.
    for (launch_info* l : {few.get(), none.get(), one.get()}) {
        telegramm_ground t(l);
        t.encode();
        EXPECT_EQ(t.text, QString::fromUtf8("ПРИЗЕМНЫЙ СЛОЙ 27612 12111 \r\n=\r\n"));
        EXPECT_TRUE(t.ground_winds.empty());
        for (const QString& row : t.table_rows)
            EXPECT_TRUE(row.isEmpty());
    }
}

// Each row_values holds pressure, temperature, humidity, depression, speed, direction, a
// wind-measured flag and a gap flag, in that order.
TEST(Ground, EdgeValuesOfOneRow)
{
    using values = telegramm_ground::row_values;
    const struct {
        values v;
        const char* message;
        const char* table;
    } cases[] = {
        // direction just below north: 360 everywhere
        {{950, 5, 50, 2, 7, 359.6f, true, false},
         " 50 950.0  7 360   5.0 50  2.0",
         "   500  950.0   5.0  50  2.0 360  7.0"},
        // direction just east of north: 360 in the message, 0 in the table
        {{950, 5, 50, 2, 7, 0.3f, true, false},
         " 50 950.0  7 360   5.0 50  2.0",
         "   500  950.0   5.0  50  2.0   0  7.0"},
        // calm
        {{950, 5, 50, 2, 0, 0, true, false},
         " 50 950.0  0 360   5.0 50  2.0",
         "   500  950.0   5.0  50  2.0   0  0.0"},
        // no wind measured at this height
        {{950, 5, 50, 2, 0, 0, false, false},
         " 50 950.0 // ///   5.0 50  2.0",
         "   500  950.0   5.0  50  2.0 /// ////"},
        // 1001.25 hPa prints 1001.3; the message columns shift by one, the table's do not
        {{1001.25f, -0.05f, 100, 0, 3, 180, true, false},
         " 50 1001.3  3 180  -0.1 100  0.0",
         "   500 1001.3  -0.1 100  0.0 180  3.0"},
        // 100 m/s and more widens the message field; the table keeps its width up to 99.9
        {{950, 5, 50, 2, 104.4f, 270, true, false},
         " 50 950.0 104 270   5.0 50  2.0",
         "   500  950.0   5.0  50  2.0 270 104.4"},
        // a gap hides the wind too
        {{950, 5, 50, 2, 7, 90, true, true},
         " 50 950.0 // /// ///// // ////",
         "   500  950.0 ///// /// //// /// ////"},
    };
    // message_row and table_row are static. A fixed 500 m prints as 50 in the message and as 500
    // in the table.
    for (const auto& c : cases) {
        EXPECT_EQ(telegramm_ground::message_row(500, c.v), c.message);
        EXPECT_EQ(telegramm_ground::table_row(500, c.v), c.table);
    }
}

// The top level at 4500 m has no wind, so wind rows stop at the 500 m level instead of reaching
// toward the top.
TEST(Ground, NoWindIsInventedAboveTheLastWindLevel)
{
    auto launch = hand_made_launch({
        {150, 1000, 10, 80, 2, 3, 200, false},
        {500, 960, 8, 70, 3, 6, 220, false},
        {4500, 600, -15, 40, 8, -1, -1, false},
    });
    telegramm_ground t(launch.get());
    t.encode();
    // The 300 m row lies at 450 m, 6/7 of the way from 150 to 500 m. That gives 1000 − 40 · 6/7 =
    // 965.7 hPa, a speed of 3 + 3 · 6/7 ≈ 5.6, rounded to 6, and a direction of 200 + 20 · 6/7 ≈
    // 217.
    EXPECT_TRUE(
        t.text.contains(QString::fromUtf8(" 30 965.7  6 217 "))); // 300 m, below the last wind
    EXPECT_TRUE(t.text.contains(QString::fromUtf8(" 40 955.5 // /// ")));
    for (const ground_wind& w : t.ground_winds)
        EXPECT_LE(w.height, 30.0f);
    // The 4000 m table row also keeps its wind slashed.
    EXPECT_TRUE(t.table_rows[11].endsWith(" /// ////"));
}

// The file takes the launch name with ".GROUND" in place of its extension. Decoding its bytes as
// Windows-1251 must give back the text exactly.
TEST(Ground, SavedBesideTheLaunchInCp1251)
{
    QTemporaryDir dir;
    auto launch = small_profile();
    launch->path = dir.filePath("12.3.2024-11.28.info");
    telegramm_ground t(launch.get());
    t.encode();
    ASSERT_TRUE(t.save());
    QFile f(dir.filePath("12.3.2024-11.28.GROUND"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith(QTextCodec::codecForName("Windows-1251")
                                     ->fromUnicode(QString::fromUtf8("ПРИЗЕМНЫЙ СЛОЙ"))));
    EXPECT_EQ(QTextCodec::codecForName("Windows-1251")->toUnicode(bytes), t.text);
}

} // namespace
