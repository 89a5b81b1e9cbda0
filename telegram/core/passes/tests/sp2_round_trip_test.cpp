// The observer's special-point edits written by the pass and read back by the launch loader on
// the next opening of the launch: every edit comes back on its own level.
#include "base/user_prompts.h"
#include "launch/launch_info.h"
#include "passes/old_info_loader.h"
#include "settings/settings.h"
#include "support/sounding_profiles.h"
#include "telegrams/telegramm_sp2.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class Sp2RoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
    }

    // The profile as the analysis leaves it: the same on every opening. Levels 1.0 s apart
    // whose times round to neighbouring whole seconds (100.4 and 101.4) are both kept.
    std::unique_ptr<launch_info> analysed() const
    {
        auto l = profiles::empty_launch();
        l->path = dir.filePath("20240312-1128.*");
        for (float t : {0.0f, 30.0f, 100.4f, 101.4f, 150.0f, 600.0f, 10000.4f, 10200.0f}) {
            profile_level lv;
            lv.time = t;
            l->levels.push_back(lv);
        }
        l->levels[4].sp_u = 1;
        l->levels[2].sp_d = 1;
        l->profile_ok = 1;
        return l;
    }

    static QString save(launch_info& l)
    {
        telegramm_sp2 t(&l);
        t.encode();
        t.save();
        return t.text;
    }

    void reload(launch_info& l) const
    {
        old_info_loader loader(&l);
        loader.auto_accept = true;
        loader.load_sp2();
    }

    static std::vector<int> marks(const launch_info& l)
    {
        std::vector<int> m;
        for (const auto& lv : l.levels)
            m.push_back(lv.sp_t | lv.sp_u << 1 | lv.sp_d << 2 | lv.sp_v << 3 | lv.added_t << 4 |
                        lv.added_u << 5 | lv.added_d << 6 | lv.added_v << 7 | lv.deleted_t << 8 |
                        lv.deleted_u << 9 | lv.deleted_d << 10 | lv.deleted_v << 11);
        return m;
    }

    QString file() const { return dir.filePath("20240312-1128.sp2"); }

    QTemporaryDir dir;
};

TEST_F(Sp2RoundTrip, EditsComeBackOnTheirLevels)
{
    auto edited = analysed();
    edited->add_special_point(101.4f, sp_kind_temperature);
    edited->add_special_point(30.0f, sp_kind_wind_speed);
    edited->add_special_point(30.0f, sp_kind_humidity);
    edited->delete_special_point(150.0f, sp_kind_humidity);
    edited->delete_special_point(100.4f, sp_kind_wind_direction);
    edited->add_special_point(10000.4f, sp_kind_wind_speed);
    const QString text = save(*edited);
    EXPECT_EQ(text, "A 30 U V\r\nD 100.4 D\r\nA 101.4 T\r\nD 150 U\r\nA 10000.4 V\r\n");

    auto reopened = analysed();
    reload(*reopened);
    EXPECT_EQ(marks(*reopened), marks(*edited));
    // The next pass on the reopened launch writes the same edits again.
    EXPECT_EQ(save(*reopened), text);
    reload(*reopened);
    EXPECT_EQ(marks(*reopened), marks(*edited));
}

// A saved file touched by an editor (a tab or a no-break space after the time): the edits come
// back, and the next pass writes them again in the writer's own form.
TEST_F(Sp2RoundTrip, EditsWithOtherWhiteSpaceAreKept)
{
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("A 30\t U V\r\nD 100.4\xA0"
            "D\r\nA\t101.4\tT\r\n");
    f.close();
    auto reopened = analysed();
    reload(*reopened);
    EXPECT_EQ(save(*reopened), "A 30 U V\r\nD 100.4 D\r\nA 101.4 T\r\n");
}

TEST_F(Sp2RoundTrip, ClearedEditsStayCleared)
{
    auto edited = analysed();
    edited->add_special_point(30.0f, sp_kind_temperature);
    save(*edited);

    auto cleared = analysed(); // the observer cleared the edits
    EXPECT_TRUE(save(*cleared).isEmpty());
    ASSERT_TRUE(QFile::exists(file()));
    auto reopened = analysed();
    reload(*reopened);
    EXPECT_EQ(marks(*reopened), marks(*analysed()));
}

TEST_F(Sp2RoundTrip, FileNameWithTheConfiguredSuffix)
{
    settings* s = settings::instance();
    const QString kept = s->m_filenamePrefix;
    s->m_filenamePrefix = "txt";
    auto edited = analysed();
    edited->delete_special_point(150.0f, sp_kind_humidity);
    save(*edited);
    auto reopened = analysed();
    reload(*reopened);
    s->m_filenamePrefix = kept;
    EXPECT_TRUE(QFile::exists(file() + "txt"));
    EXPECT_EQ(marks(*reopened), marks(*edited));
}

TEST_F(Sp2RoundTrip, BatchPassKeepsTheSavedEdits)
{
    auto edited = analysed();
    edited->add_special_point(30.0f, sp_kind_temperature);
    save(*edited);

    auto batch = analysed(); // a quiet load does not read the edits
    batch->quiet = 1;
    save(*batch);
    auto reopened = analysed();
    reload(*reopened);
    EXPECT_EQ(marks(*reopened), marks(*edited));
}

} // namespace

TEST_F(Sp2RoundTrip, DeclinedEditsAreKeptUntilTheObserverEditsAgain)
{
    auto edited = analysed();
    edited->add_special_point(30.0f, sp_kind_temperature);
    const QString saved = save(*edited);

    struct Refuse : UserPrompts {
        bool question(const QString&, const QString&) override { return false; }
        void warning(const QString&, const QString&) override {}
        void progress(int) override {}
    } refuse;
    auto declined = analysed();
    declined->progress_bar = &refuse;
    old_info_loader loader(declined.get());
    loader.progress_bar = &refuse;
    loader.load_sp2();
    EXPECT_EQ(marks(*declined), marks(*analysed()));
    save(*declined); // the pass after the refusal
    auto reopened = analysed();
    reload(*reopened);
    EXPECT_EQ(marks(*reopened), marks(*edited));

    declined->add_special_point(150.0f, sp_kind_wind_speed); // a new edit replaces the file
    EXPECT_EQ(save(*declined), "A 150 V\r\n");
}
