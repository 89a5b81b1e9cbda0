/*
 * Checks PILOT wind telegram encoding. wind_level builds synthetic launches, encode() turns them
 * into t.text, and that text is compared with golden strings and then saved next to the launch
 * file. Separate tables pin down the static helpers top_figure, surface_wind and wind_code, and a
 * last case encodes an empty profile with no ground winds.
 */
#include "launch/launch_info.h"
#include "support/sounding_profiles.h"
#include "telegrams/telegramm_pilot.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Appends a level that carries only height, wind and the standard-height flag, and returns the
// stored element so callers can set further fields on it.
profile_level& wind_level(launch_info& launch, float height, float speed, float direction,
                          bool std_height)
{
    profile_level l;
    l.height = height;
    l.wind_speed = speed;
    l.wind_direction = direction;
    l.std_height = std_height;
    launch.levels.push_back(l);
    return launch.levels.back();
}

TEST(Pilot, GoldenMessage)
{
    auto launch = profiles::empty_launch();
    launch->start_day = 31;
    launch->start_hour = 23;
    launch->start_minute = 10;
    wind_level(*launch, 147, 1, 100, false);         // surface: sector 3, class 0
    wind_level(*launch, 500, 5, 90, true);           // below 1000 m: no group
    wind_level(*launch, 1000, 12.34f, 123.4f, true); // 0 1212
    wind_level(*launch, 1500, 0.4f, 200, true);      // 1 0000: too weak for a direction
    wind_level(*launch, 2000, -1, -1, true);         // no wind: no group, no number
    wind_level(*launch, 2500, 8, 90, true);          // 2500 m is never reported
    wind_level(*launch, 3000, 25.5f, 245, true);     // 2 2426: both halves to even
    // Eight levels from 4000 to 11000 m; with the 1000, 1500 and 3000 m groups the message carries
    // eleven numbered wind groups.
    for (float h = 4000; h <= 11000; h += 1000)
        wind_level(*launch, h, 10, 90, true);  // 3 .. 9, then 0 again
    wind_level(*launch, 12000, -1, -1, false); // above the top wind level

    telegramm_pilot t(launch.get());
    t.hours_shift = 3;
    t.ground_winds = {{100, 4, 10}, {275, 8, 30}, {3, 5, 60}, {360, 12, 90}, {360, 0, 200}};
    t.encode();
    // Term 31 March 23 h plus 3 h: 1 April 02 h. Top wind at 11 km: figure 4. Ten groups a line.
    EXPECT_EQ(t.text, "27612 77000 01024 02830 32808 63605 93612 01212 10000 22426\r\n"
                      "30910 40910 50910 60910 70910 80910 90910 00910=");

    // save() derives the output name from launch->path by replacing the .info suffix with .PILOT
    // in the same folder.
    QTemporaryDir dir;
    launch->path = dir.filePath("31.3.2024-23.10.info");
    ASSERT_TRUE(t.save());
    EXPECT_TRUE(QFile::exists(dir.filePath("31.3.2024-23.10.PILOT")));
}

// The pairs pin each boundary from both sides: 5999 m still gives 1 and 6000 m gives 2, 18900 m
// gives 6 and 19000 m gives 7. A top below 1000 m gives 9.
TEST(Pilot, TopFigures)
{
    const struct {
        float height;
        int figure;
    } cases[] = {
        {800, 9},   {1000, 1},  {5999, 1},  {6000, 2},  {9999, 3},  {12999, 4},
        {15000, 5}, {18900, 6}, {19000, 7}, {25900, 8}, {26000, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(telegramm_pilot::top_figure(c.height), c.figure) << c.height;
}

// Two characters: a direction sector and a speed class. Sectors change after each 45 degrees (45
// gives 1, 46 gives 2), and 360 falls back to sector 1. A speed of 23 has no class and prints '/'.
// Calm gives "00" and missing wind (-1) gives "//".
TEST(Pilot, SurfaceWindAndWindCodes)
{
    const struct {
        float direction, speed;
        const char* code;
    } surface[] = {
        {100, 1, "30"},  {0, 0, "00"},    {45, 3, "11"},   {46, 7, "21"},   {315, 8, "72"},
        {316, 13, "82"}, {360, 14, "13"}, {180, 22, "44"}, {181, 23, "5/"}, {-1, -1, "//"},
    };
    for (const auto& c : surface)
        EXPECT_EQ(telegramm_pilot::surface_wind(c.direction, c.speed), c.code)
            << c.direction << " " << c.speed;

    // Direction 0 with wind prints as 36 and full calm prints as 0000. A speed above 99 adds 50 to
    // dd and keeps the last two digits, so 27 and 104 give "7704".
    const struct {
        int dd, ff;
        const char* code;
    } winds[] = {
        {27, 8, "2708"}, {0, 5, "3605"}, {0, 0, "0000"}, {36, 99, "3699"}, {27, 104, "7704"},
    };
    for (const auto& c : winds)
        EXPECT_EQ(telegramm_pilot::wind_code(c.dd, c.ff), c.code) << c.dd << " " << c.ff;
}

// With no levels and no ground winds, the message keeps only the header groups and the surface
// group, and no wind group follows.
TEST(Pilot, EmptyProfileAndNoGroundWinds)
{
    auto launch = profiles::empty_launch();
    telegramm_pilot t(launch.get());
    t.hours_shift = 0;
    t.encode();
    EXPECT_EQ(t.text, "27612 77000 12119 118//=");
}

} // namespace
