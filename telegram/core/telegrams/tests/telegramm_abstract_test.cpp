#include "launch/launch_info.h"
#include "support/sounding_profiles.h"
#include "telegrams/telegramm_abstract.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// The smallest telegram: its text is set by the test.
class plain_telegram : public telegramm_abstract {
public:
    explicit plain_telegram(launch_info* l) { set_launch(l); }
    void encode() override {}
    bool save() override { return save_as("KN04"); }
};

TEST(TelegramBase, RoundingRules)
{
    // Both cut to tenths toward zero first; negative values are therefore cut, not rounded.
    const struct {
        float x;
        int up, even;
    } cases[] = {
        {2.449f, 2, 2},
        {2.45f, 2, 2},
        {2.5f, 3, 2},
        {2.55f, 3, 2},
        {2.96f, 3, 3},
        {3.5f, 4, 4},
        {0.5f, 1, 0},
        {-0.5f, 0, 0},
        {-2.5f, -2, -2},
        {-2.7f, -2, -2},
        {-3.5f, -3, -3},
        {0.0f, 0, 0},
        {1e31f, 200000000, 200000000}, // out of range values are clamped, never undefined
    };
    for (const auto& c : cases) {
        EXPECT_EQ(telegramm_abstract::round_half_up(c.x), c.up) << c.x;
        EXPECT_EQ(telegramm_abstract::round_half_even(c.x), c.even) << c.x;
    }
}

TEST(TelegramBase, FileNames)
{
    const struct {
        const char* launch;
        const char* suffix;
        const char* name;
    } cases[] = {
        {"D:/arc/12.3.2024-11.28.info", "", "D:/arc/12.3.2024-11.28.KN04"},
        {"D:/arc/12.3.2024-11.28.info", "txt", "D:/arc/12.3.2024-11.28.KN04txt"},
        {"/arc/20240312-1128.*", "", "/arc/20240312-1128.KN04"},
        {"12.3.2024-11.28.", "", "12.3.2024-11.28.KN04"},
        // A name without an extension gets one, as the loader reads "launch.info".
        {"launch", "", "launch.KN04"},
        {"/arc/", "", "/arc/KN04"},
        {"", ".t", "KN04.t"},
        // Only a dot of the file name counts: a folder's dot never cuts the path.
        {"/data/arch.v2/launch", "", "/data/arch.v2/launch.KN04"},
        {"C:\\arch.v2\\12.3.2024-11.28.info", "", "C:\\arch.v2\\12.3.2024-11.28.KN04"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(telegramm_abstract::make_file_name(c.launch, "KN04", c.suffix), c.name)
            << c.launch;
}

TEST(TelegramBase, TermHour)
{
    const struct {
        int y, mo, d, h, mi;
        const char* term;
    } cases[] = {
        {2024, 3, 12, 11, 28, "2024-03-12 11"},
        {2024, 3, 12, 11, 29, "2024-03-12 12"},
        {2024, 12, 31, 23, 45, "2025-01-01 00"},
        {2024, 2, 29, 23, 29, "2024-03-01 00"},
        // the night the clocks went forward in Moscow's old rules: no hour is lost
        {2010, 3, 28, 1, 40, "2010-03-28 02"},
    };
    for (const auto& c : cases) {
        auto launch = profiles::empty_launch();
        launch->start_year = c.y;
        launch->start_month = c.mo;
        launch->start_day = c.d;
        launch->start_hour = c.h;
        launch->start_minute = c.mi;
        plain_telegram t(launch.get());
        EXPECT_EQ(t.term_time().toString("yyyy-MM-dd hh"), c.term);
    }
}

TEST(TelegramBase, SavesCp1251WithCrLfAtomically)
{
    QTemporaryDir dir;
    auto launch = profiles::empty_launch();
    launch->path = dir.filePath("12.3.2024-11.28.info");
    plain_telegram t(launch.get());
    t.options.filename_suffix = "txt";
    t.text = QString::fromUtf8("СЛОЙ 27612\r\nTTAA=\r\n");
    ASSERT_TRUE(t.save());
    QFile f(dir.filePath("12.3.2024-11.28.KN04txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xD1\xCB\xCE\xC9 27612\r\nTTAA=\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file stays behind
}

TEST(TelegramBase, SaveFailureIsReported)
{
    QTemporaryDir dir;
    auto launch = profiles::empty_launch();
    launch->path = dir.filePath("missing-folder/12.3.2024-11.28.info");
    plain_telegram t(launch.get());
    t.text = "TTAA=\r\n";
    EXPECT_FALSE(t.save());
    EXPECT_EQ(t.text, "TTAA=\r\n");
}

TEST(TelegramBase, FullDiskKeepsTheOldTelegram)
{
    // A file-size limit stands in for a full disk: the write fails only when the buffer is flushed.
    QTemporaryDir dir;
    auto launch = profiles::empty_launch();
    launch->path = dir.filePath("12.3.2024-11.28.info");
    plain_telegram t(launch.get());
    t.text = "TTAA=\r\n";
    ASSERT_TRUE(t.save());
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    t.text = QString(1000, 'x');
    const bool saved_big = t.save();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved_big);
    QFile f(dir.filePath("12.3.2024-11.28.KN04"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("TTAA=\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(TelegramBase, MarkTexts)
{
    auto launch = profiles::empty_launch();
    profiles::add_level(*launch, 1000, 10, 1, 2, 100);
    profiles::add_level(*launch, 900, 5, 1, 2, 100);
    profile_level& first = launch->levels[0];
    profile_level& second = launch->levels[1];
    first.sp_t = 1;
    first.tropopause = 1;
    second.sp_u = second.sp_v = 1;
    second.max_wind_vr = second.max_wind_m = 1;
    second.tropopause = 1;
    second.added_v = 1;
    second.added_d = 1;   // added but no longer marked
    second.deleted_t = 1; // deleted and not marked
    second.deleted_u = 1; // deleted but marked again

    plain_telegram t(launch.get());
    EXPECT_EQ(t.profile_marks(first), "TTR0");
    EXPECT_EQ(t.profile_marks(first), ""); // the first level carries its marks once
    EXPECT_EQ(t.profile_marks(second), "UVvRMTR1");

    plain_telegram s(launch.get());
    EXPECT_EQ(s.special_point_flags(first), " T TR0");
    EXPECT_EQ(s.special_point_flags(second), " U V TR1");
    EXPECT_EQ(telegramm_abstract::added_point_flags(second), " V");
    EXPECT_EQ(telegramm_abstract::deleted_point_flags(second), " T");
}

} // namespace
