/*
 * Checks the SEVER telegram. row() formats one level, and encode() writes the head frame, the
 * ground rows, the standard heights up to 6 km, the terminator and the ending frame. The
 * empty-profile case shows that only the terminator remains when nothing else applies.
 */
#include "launch/launch_info.h"
#include "support/sounding_profiles.h"
#include "telegrams/telegramm_sever.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds a level by value without adding it to a launch, for direct use with row().
profile_level level(float height, float pressure, float temperature, float humidity, float speed, float direction)
{
    profile_level l;
    l.height = height;
    l.pressure = pressure;
    l.temperature = temperature;
    l.humidity = humidity;
    l.wind_speed = speed;
    l.wind_direction = direction;
    return l;
}

TEST(Sever, Rows)
{
    // The height prints in kilometres with three decimals, so 5999.6 m rounds to 6.000. The
    // pressure prints in tenths over five digits, so 845.26 gives 08453. A speed of 0.4 prints as
    // 00000, and missing wind (-1) drops the wind group.
    const struct { profile_level l; const char* row; } cases[] = {
        {level(1500, 845.26f, -3.45f, 67, 12, 270), "1.500 08453 03567 27012"},
        {level(100, 1000.0f, 12.3f, 100, 0.4f, 80), "0.100 10000 122100 00000"},
        {level(5999.6f, 472.0f, -25.0f, 5, -1, -1), "6.000 04720 25105"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(telegramm_sever::row(c.l), c.row);
}

// The 230 m level is neither ground nor standard and is left out. The 6500 m level lies above 6 km
// and is left out too, so the 6000 m row carries the '='.
TEST(Sever, GroundAndStandardHeightsUpTo6Km)
{
    auto launch = profiles::empty_launch();
    profiles::add_level(*launch, 1000, 10, 1, 3, 90).height = 147;
    profiles::add_level(*launch, 990, 9, 1, 3, 90).height = 230;
    for (float h : {500.0f, 1000.0f, 6000.0f, 6500.0f}) {
        profile_level& l = profiles::add_level(*launch, 1000 - h / 10, -h / 200, 1, 5, 180);
        l.height = h;
        l.humidity = 50;
        l.std_height = 1;
    }
    QTemporaryDir dir;
    launch->path = dir.filePath("12.3.2024-11.28.info");
    telegramm_sever t(launch.get());
    t.frames.head[telegram_frames::sever] = "SEVER 27612\r\n";
    t.frames.ending[telegram_frames::sever] = "END\r\n";
    t.encode();
    // The text ends with CRLF, so split() yields an empty last element. That gives seven parts:
    // head, three data rows and the 6000 m row, END, and the empty tail.
    const QStringList rows = t.text.split("\r\n");
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0], "SEVER 27612");
    EXPECT_TRUE(rows[1].startsWith("0.147 10000 100"));
    EXPECT_TRUE(rows[2].startsWith("0.500 09500 02550 18005"));
    EXPECT_EQ(rows[4], "6.000 04000 30150 18005=");
    EXPECT_TRUE(rows[4].endsWith("="));
    EXPECT_EQ(rows[5], "END");
    ASSERT_TRUE(t.save());
    EXPECT_TRUE(QFile::exists(dir.filePath("12.3.2024-11.28.SEVER")));
}

// With no frames set and no levels, the text is only the terminator line.
TEST(Sever, EmptyProfile)
{
    auto launch = profiles::empty_launch();
    telegramm_sever t(launch.get());
    t.encode();
    EXPECT_EQ(t.text, "=\r\n");
}

}  // namespace
