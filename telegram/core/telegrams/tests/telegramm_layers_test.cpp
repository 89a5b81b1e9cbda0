#include "launch/launch_info.h"
#include "support/sounding_profiles.h"
#include "telegrams/telegramm_layers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr double deg = M_PI / 180.0;

// A level reached at `time` after a steady drift of `speed` m/s from `from` degrees since the
// launch (x north, z east).
profile_level& drift_level(launch_info& launch, float height, float time, double speed, double from)
{
    profile_level l;
    l.height = height;
    l.time = time;
    const double to = (from + 180.0) * deg;
    l.x = static_cast<float>(speed * time * std::cos(to));
    l.z = static_cast<float>(speed * time * std::sin(to));
    launch.levels.push_back(l);
    return launch.levels.back();
}

TEST(Layers, GoldenMessagesInBothUnits)
{
    auto launch = profiles::empty_launch();
    drift_level(*launch, 147, 0, 0, 0);
    drift_level(*launch, 1400, 280, 12.7, 265.4);
    drift_level(*launch, 1500, 300, 12.7, 265.4); // exactly at the top counts
    drift_level(*launch, 3000, 600, 0, 0);        // back over the station: zero drift
    drift_level(*launch, 6000, 1200, 30, 270);
    drift_level(*launch, 12000, 2300, 5, 90).meteo_only = 1; // skipped
    drift_level(*launch, 12500, 2350, 5, 90).std_height = 1; // skipped
    drift_level(*launch, 12600, 2400, 50, 180);
    drift_level(*launch, 13000, 2500, 50, 180); // no layer left below 18 km

    telegramm_layers t(launch.get());
    t.frames.head[telegram_frames::layers] = "HEAD\r\n";
    t.frames.ending[telegram_frames::layers] = "NNNN\r\n";
    t.encode();
    // m/s: 12.7 from 265.4 -> dd 27 ff 12; zero drift -> 18 and 1; 30 from 270; 50 from 180.
    const QString ms = QString::fromUtf8("СЛОЙ  27612 12110 12712 21801 32730 41850=\r\n");
    // km/h: 45.72; zero drift -> 0000; 108 -> dd+50, ff/10; 180 -> dd+50, ff/10.
    const QString kmh = QString::fromUtf8("СЛОЙ  27612 12110 12745 20000 37710 46818=\r\n");
    EXPECT_EQ(t.text, "HEAD\r\n" + ms + kmh + "NNNN\r\n");
    EXPECT_EQ(t.sloy1_text(), "HEAD\r\n" + ms + "NNNN\r\n");
    EXPECT_EQ(t.sloy2_text(), "HEAD\r\n" + kmh + "NNNN\r\n");

    QTemporaryDir dir;
    launch->path = dir.filePath("20240312-1128.info");
    ASSERT_TRUE(t.save());
    EXPECT_TRUE(QFile::exists(dir.filePath("20240312-1128.LAYERS")));
}

TEST(Layers, HeaderWithoutSpaceAndSoundingBelowFirstTop)
{
    auto launch = profiles::empty_launch();
    drift_level(*launch, 147, 0, 0, 0);
    drift_level(*launch, 1499, 300, 10, 90);
    telegramm_layers t(launch.get());
    t.options.kn04_header_space = false;
    t.encode();
    EXPECT_EQ(t.text, QString::fromUtf8("СЛОЙ 27612 12110=\r\nСЛОЙ 27612 12110=\r\n"));
}

TEST(Layers, MountainStationAndEmptyProfileDoNotDivideByZero)
{
    // The first level already lies above 1500 m: it has no elapsed time and is skipped.
    auto mountain = profiles::empty_launch();
    drift_level(*mountain, 1600, 0, 0, 0);
    drift_level(*mountain, 1600, 0, 0, 0);
    drift_level(*mountain, 2000, 100, 10, 270);
    telegramm_layers t(mountain.get());
    t.encode();
    EXPECT_EQ(t.sloy1_text(), QString::fromUtf8("СЛОЙ  27612 12110 12710=\r\n"));

    auto empty = profiles::empty_launch();
    telegramm_layers e(empty.get());
    e.encode();
    EXPECT_EQ(e.sloy2_text(), QString::fromUtf8("СЛОЙ  27612 12110=\r\n"));
}

TEST(Layers, FiguresAndGroups)
{
    const float tops[] = {1500, 3000, 6000, 12000, 18000, 24000, 30000};
    float top = 1500;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(top, tops[i]);
        EXPECT_EQ(telegramm_layers::layer_figure(top), i + 1);
        top = telegramm_layers::next_layer(top);
    }
    EXPECT_EQ(top, 100000.0f);
    EXPECT_EQ(telegramm_layers::layer_figure(100000), 0);

    const struct {
        float vx, vz;
        bool kmh;
        const char* group;
    } cases[] = {
        {-10, 0, false, " 13610"},   // wind from the north is 36, never 00
        {0, -27.8f, true, " 15910"}, // 100.08 km/h from the east: dd + 50, ff / 10
        {0, -27.7f, false, " 10927"},  {0.2f, 0.1f, true, " 10000"}, // below 1 km/h: calm
        {0.2f, 0.1f, false, " 12101"}, // below 1 m/s: raised to 1 with its direction
    };
    for (const auto& c : cases)
        EXPECT_EQ(telegramm_layers::layer_group(1500, c.vx, c.vz, c.kmh), c.group)
            << c.vx << " " << c.vz;
}

} // namespace
