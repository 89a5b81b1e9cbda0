/*
 * Tests the KN-04 (FM 35 TEMP) encoder at three levels: single code groups against their code
 * tables, whole reports for a set of profile cases read back and compared by the fm35 checker, and
 * the checker itself on deliberately broken reports. encode runs telegramm_kn04 with a scheme and
 * returns its text. part_of cuts one part out of a report. nearest and insert_level edit profiles
 * built by profiles::normal. Two tests change process-wide state, abPartsOnly and
 * settings::instance, and restore it at a fixed point around construction or encoding.
 */
#include "base/command_line_flags.h"
#include "launch/launch_info.h"
#include "settings/settings.h"
#include "support/fm35_checker.h"
#include "support/sounding_profiles.h"
#include "telegrams/telegramm_kn04.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace {

// Schemes 0 to 3 give reports; MissingDataForms shows that 4 gives an empty text.
QString encode(launch_info& launch, int scheme = 0)
{
    telegramm_kn04 t(&launch, scheme);
    t.encode();
    return t.text;
}

// The body of one part, without its "=", its lines joined by blanks.
QString part_of(const QString& text, const QString& identifier)
{
    // Takes the first occurrence of the identifier, or returns empty when it is absent. With no
    // "=" after it, mid gets a negative length and returns the rest of the text.
    const int start = text.indexOf(identifier);
    if (start < 0)
        return QString();
    return text.mid(start, text.indexOf('=', start) - start).replace("\r\n", " ");
}

profile_level* nearest(launch_info& launch, float pressure)
{
    // Ties keep the earlier level. An empty profile returns null.
    profile_level* best = nullptr;
    for (auto& l : launch.levels)
        if (!best || std::fabs(l.pressure - pressure) < std::fabs(best->pressure - pressure))
            best = &l;
    return best;
}

// Inserts a level at pressure p (between two existing ones), copying the level above it.
profile_level& insert_level(launch_info& launch, float p)
{
    // Levels run from high to low pressure, so i stops at the first level at or above the new
    // height. p must lie strictly between the first and last pressures, so that both levels[i - 1]
    // and levels[i] exist.
    auto& levels = launch.levels;
    std::size_t i = 0;
    while (i < levels.size() && levels[i].pressure > p)
        ++i;
    profile_level level = levels[i];
    level.pressure = p;
    // The height is interpolated in log-pressure between the two neighbours. A pressure halfway
    // between them in log p gets half the height difference.
    level.height = levels[i - 1].height + (levels[i].height - levels[i - 1].height) *
                                              std::log(levels[i - 1].pressure / p) /
                                              std::log(levels[i - 1].pressure / levels[i].pressure);
    // The copy must not inherit the upper level's role as standard isobar, special point,
    // tropopause or maximum wind; each test sets the flags it needs.
    level.std_isobar = 0;
    level.sp_t = level.sp_u = level.sp_d = level.sp_v = 0;
    level.tropopause = level.max_wind_m = level.max_wind_vr = 0;
    // The returned reference points into the vector. around_100_hpa therefore sets every flag on
    // one insert's result before making the next insert.
    levels.insert(levels.begin() + static_cast<long>(i), level);
    return levels[i];
}

// ---- group codes against the code tables ----

TEST(Kn04Groups, TemperatureTenthsAndSign)
{
    // Ta: even tenths figure for positive, odd for negative temperatures (code table 3931).
    const struct {
        // Negative values are cut to tenths (-12.39 gives 123, -0.06 gives 000). A positive value
        // needs an even tenth, so 12.3 gives 122 and 12.36 gives 124.
        float t;
        const char* group;
    } cases[] = {
        {-0.04f, " 000"}, {-0.06f, " 000"},  {-0.1f, " 001"},   {-0.15f, " 001"}, {-0.4f, " 005"},
        {-12.3f, " 123"}, {-12.39f, " 123"}, {12.3f, " 122"},   {12.36f, " 124"}, {0.0f, " 000"},
        {25.0f, " 250"},  {-56.5f, " 565"},  {-120.0f, " 999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(telegramm_kn04::temperature_group(c.t), c.group) << c.t;
}

TEST(Kn04Groups, DewPointDepression)
{
    // Code table 0777: tenths up to 5.0, whole degrees + 50 from 6; 51 to 55 unused.
    const struct {
        // Whole degrees round half to even: 9.5 and 10.5 both give 10, coded 60, while 11.5 gives
        // 62. 5.5 becomes 6, coded 56, which passes over the unused 51 to 55.
        float d;
        const char* group;
    } cases[] = {
        {0.0f, "00"},  {0.3f, "03"},  {4.94f, "49"}, {5.4f, "50"},  {5.5f, "56"},
        {7.0f, "57"},  {9.5f, "60"},  {10.5f, "60"}, {11.5f, "62"}, {49.0f, "99"},
        {50.0f, "//"}, {-0.3f, "00"}, // supersaturation: never a minus sign in the group
    };
    for (const auto& c : cases)
        EXPECT_EQ(telegramm_kn04::dew_point_group(c.d), c.group) << c.d;
}

TEST(Kn04Groups, WindToNearestFiveDegrees)
{
    const struct {
        // Directions go to the nearest 5 degrees: 2 gives 0, written 360, and 4 gives 005. Speeds
        // of 100 and more put their hundreds into the direction's last figure: 85 and 120 give 086
        // and 20. A negative, NaN or 600 m/s input gives no group.
        float speed, direction;
        const char* group;
    } cases[] = {
        {15.4f, 273.0f, " 27515"}, {7.0f, 2.0f, " 36007"},   {7.0f, 4.0f, " 00507"},
        {10.0f, 358.0f, " 36010"}, {0.5f, 100.0f, " 00000"}, {3.0f, 360.001f, " 36003"},
        {120.0f, 85.0f, " 08620"}, {-1.0f, 100.0f, ""},      {10.0f, -1.0f, ""},
        {NAN, 90.0f, ""},          {600.0f, 90.0f, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(telegramm_kn04::wind_group(c.speed, c.direction), c.group)
            << c.direction << " " << c.speed;
}

TEST(Kn04Groups, StandardSurfaceCodes)
{
    const struct {
        // At 1000 to 700 hPa, heights are metres modulo 1000 (1457 gives 457, 3012 gives 012).
        // From 500 hPa up they are decametres modulo 1000: 10363 gives 036, and 31055 gives
        // 3105.5, rounded to 106. A negative 1000 hPa height adds 500 to its size, so -30 gives
        // 530.
        float p, h;
        const char* pp;
        const char* hhh;
    } cases[] = {
        {1000, -30, "00", "530"},  {1000, 110, "00", "110"},  {925, 760, "92", "760"},
        {850, 1457, "85", "457"},  {700, 3012, "70", "012"},  {500, 5574, "50", "557"},
        {250, 10363, "25", "036"}, {100, 16180, "10", "618"}, {70, 18443, "70", "844"},
        {10, 31055, "10", "106"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(telegramm_kn04::isobar_code(c.p), c.pp) << c.p;
        EXPECT_EQ(telegramm_kn04::height_code(c.p, c.h), c.hhh) << c.p;
    }
}

TEST(Kn04PartA, StandardSurfaceAtTheGroundCarriesTheGroundValues)
{
    const float standard[] = {1000, 925, 850, 700, 500};
    // 999.96 and 924.96 lie within 0.05 hPa of a standard surface. They must take the ground
    // values there and not slashes.
    for (float ground : {1000.0f, 999.96f, 925.0f, 924.96f, 850.0f, 700.0f, 500.0f}) {
        auto launch = profiles::normal(ground);
        const profile_level& g = launch->levels.front();
        const QString text = encode(*launch);
        const fm35::report r = fm35::parse(text);
        EXPECT_TRUE(r.errors.isEmpty()) << ground << ": " << r.errors.join("; ").toStdString();
        const fm35::part* a = r.find('A');
        ASSERT_NE(a, nullptr) << ground;
        for (float s : standard) {
            const fm35::level* found = nullptr;
            int times = 0;
            for (const fm35::level& l : a->levels)
                if (l.kind == fm35::level::standard && l.pressure == s) {
                    found = &l;
                    ++times;
                }
            // Each standard surface must appear exactly once, whether it lies above, at or below
            // the ground.
            ASSERT_EQ(times, 1) << ground << " " << s;
            const bool atGround = std::fabs(s - ground) < 0.05f;
            if (s < ground - 0.05f || atGround) {
                // Reported from the profile: values and wind, never slashes.
                EXPECT_FALSE(found->temperature_missing) << ground << " " << s;
                EXPECT_FALSE(found->depression_missing) << ground << " " << s;
                EXPECT_TRUE(found->w.group && !found->w.missing) << ground << " " << s;
            } else {
                EXPECT_TRUE(found->temperature_missing) << ground << " " << s; // below the ground
            }
            if (atGround) {
                // The tolerance allows for the tenth being shifted to carry the sign, plus
                // rounding.
                EXPECT_NEAR(found->temperature, g.temperature, 0.21)
                    << ground; // the tenth's parity is the sign
                EXPECT_EQ(QString::asprintf("%03d", found->hhh),
                          telegramm_kn04::height_code(s, g.height))
                    << ground;
            }
        }
        // The independent check of the surfaces, where the hand-built profile's station height fits
        // its ground pressure (its dew points near 5.5 degrees are left to the other tests).
        if (ground < 900)
            continue;
        // Every fault compare reports must be a dew-point-depression fault. Any other kind makes
        // the two counts differ.
        const QStringList faults =
            fm35::compare(r, *launch).filter("dew-point depression", Qt::CaseInsensitive);
        const QStringList all = fm35::compare(r, *launch);
        EXPECT_EQ(all.size(), faults.size()) << ground << ": " << all.join("; ").toStdString();
    }
}

// The inserted level is a temperature special point 3 degrees colder, so part D must carry it. It
// must read back as 99.9 hPa, and every level in part D must read back above 1 hPa.
TEST(Kn04PartD, PressureThatRoundsTo100HpaIsNotCodedZero)
{
    // Part D holds the levels above 100 hPa in tenths: 99.97 hPa must not wrap to "000".
    for (float p : {99.97f, 99.951f}) {
        auto launch = profiles::normal();
        profile_level& level = insert_level(*launch, p);
        level.sp_t = 1;
        level.temperature -= 3.0f;
        const fm35::report r = fm35::parse(encode(*launch));
        const fm35::part* d = r.find('D');
        ASSERT_NE(d, nullptr);
        bool found = false;
        for (const fm35::level& l : d->levels) {
            EXPECT_GT(l.pressure, 1.0f) << p;
            found = found || std::fabs(l.pressure - 99.9f) < 0.01f;
        }
        EXPECT_TRUE(found) << p;
    }
}

// Squares run west from Greenwich: 5N 5W is 1 and 5N 5E is 36. South of the equator adds 300, so
// 5S 5W is 301.
TEST(Kn04Groups, MarsdenSquares)
{
    // Code table 2590: 10-degree squares numbered westward from Greenwich.
    EXPECT_EQ(telegramm_kn04::marsden_square(55.7f, 37.6f), 213);
    EXPECT_EQ(telegramm_kn04::marsden_square(5.0f, -5.0f), 1);
    EXPECT_EQ(telegramm_kn04::marsden_square(5.0f, 5.0f), 36);
    EXPECT_EQ(telegramm_kn04::marsden_square(-5.0f, -5.0f), 301);
    EXPECT_EQ(telegramm_kn04::marsden_square(85.0f, 5.0f), 936);
}

// ---- whole reports, read back by an independent FM 35 checker ----

struct sounding_case {
    // A factory, so each scheme encodes a launch of its own.
    const char* name;
    std::function<std::unique_ptr<launch_info>()> make;
};

// One tropopause near 160 hPa falls in parts A and B. The one near 85 hPa lies above 100 hPa and
// so goes to parts C and D.
std::unique_ptr<launch_info> double_tropopause()
{
    auto l = profiles::normal();
    profile_level* second = nearest(*l, 160);
    second->tropopause = 1;
    second->sp_t = 1;
    profile_level* upper = nearest(*l, 85);
    upper->tropopause = 1;
    upper->sp_t = 1;
    return l;
}

// Only levels strictly between 350 and 650 hPa lose their wind, so the 500 and 400 hPa surfaces
// need slashed wind groups.
std::unique_ptr<launch_info> missing_wind_layer()
{
    auto l = profiles::normal();
    for (auto& level : l->levels)
        if (level.pressure < 650 && level.pressure > 350) {
            level.wind_speed = -1;
            level.wind_direction = -1;
        }
    return l;
}

// Above 600 hPa, 62 degrees exceeds the 50 that dew_point_group still codes.
std::unique_ptr<launch_info> very_dry()
{
    auto l = profiles::normal();
    for (auto& level : l->levels) {
        if (level.pressure < 800)
            level.dew_point_depression = 24.0f;
        if (level.pressure < 600)
            level.dew_point_depression = 62.0f;
    }
    l->levels[0].dew_point_depression = -0.2f; // a ground slightly supersaturated
    return l;
}

// The two levels 0.4 hPa either side of 100 hPa test the split between the lower and upper parts.
// The upper one is also a tropopause and a 52 m/s maximum wind.
std::unique_ptr<launch_info> around_100_hpa()
{
    auto l = profiles::normal();
    profile_level& just_below = insert_level(*l, 100.4f);
    just_below.sp_t = 1;
    just_below.sp_v = 1;
    profile_level& just_above = insert_level(*l, 99.6f);
    just_above.sp_t = 1;
    just_above.sp_u = 1;
    just_above.sp_d = 1;
    just_above.tropopause = 1;
    just_above.wind_speed = 52.0f;
    just_above.max_wind_vr = 1;
    return l;
}

std::unique_ptr<launch_info> one_level()
{
    auto l = profiles::empty_launch();
    // add_level returns the new level, so its height is set in place. 990 hPa puts the ground
    // under 1000 hPa.
    profiles::add_level(*l, 990.0f, 8.2f, 2.4f, 3.0f, 120.0f).height = 147;
    return l;
}

const sounding_case soundings[] = {
    {"normal", [] { return profiles::normal(); }},
    {"ends between 500 and 100 hPa", [] { return profiles::normal(1004.3f, 300.0f); }},
    {"ground under 1000 hPa", [] { return profiles::normal(962.0f); }},
    {"double tropopause", double_tropopause},
    {"missing wind layer", missing_wind_layer},
    {"very dry air", very_dry},
    {"levels around 100 hPa", around_100_hpa},
    {"one level", one_level},
    {"no level", profiles::empty_launch},
};

// Every case, the empty one included, must parse into four parts under each scheme.
TEST(Kn04Report, EverySchemeReadsBackAsTheProfile)
{
    for (const sounding_case& c : soundings) {
        for (int scheme = 0; scheme < 4; ++scheme) {
            auto launch = c.make();
            const QString text = encode(*launch, scheme);
            const fm35::report r = fm35::parse(text);
            ASSERT_EQ(r.parts.size(), 4u) << c.name;
            const QStringList errors = r.errors + fm35::compare(r, *launch);
            EXPECT_TRUE(errors.isEmpty()) << c.name << ", scheme " << scheme << ":\n"
                                          << qPrintable(errors.join("\n")) << "\n"
                                          << qPrintable(text);
        }
    }
}

TEST(Kn04Report, NormalSoundingLayout)
{
    auto launch = profiles::normal();
    const QString text = encode(*launch);
    // Launch 11:28 gives the 11 h term; the top wind above 100 hPa gives Id 1.
    EXPECT_TRUE(text.startsWith("TTAA  12111 27612 99004 "));
    EXPECT_TRUE(part_of(text, "TTBB").startsWith("TTBB  12113 27612 00004 "));
    EXPECT_TRUE(part_of(text, "TTCC").startsWith("TTCC  12111 27612 70"));
    EXPECT_TRUE(part_of(text, "TTDD").startsWith("TTDD  1211/ 27612 11"));
    EXPECT_TRUE(part_of(text, "TTBB").endsWith(" 31313 59003 81128 41414 38562"));
    // Parts A to C end with "=", CR LF and a blank line; part D with "=" and CR LF.
    EXPECT_EQ(text.count("=\r\n\r\n\r\n"), 3);
    EXPECT_TRUE(text.endsWith("=\r\n"));
    // Ten groups to a line, the break replacing the blank.
    for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts)) {
        EXPECT_LE(line.split(' ', Qt::SkipEmptyParts).size(), 10) << qPrintable(line);
        EXPECT_FALSE(line.endsWith(' '));
    }
}

TEST(Kn04Report, SoundingEndingBelow100HpaHasNilUpperParts)
{
    // The top at 120 hPa never reaches 100 hPa, so parts C and D hold only NIL.
    auto launch = profiles::normal(1004.3f, 120.0f);
    const QString text = encode(*launch);
    EXPECT_EQ(part_of(text, "TTCC"), "TTCC  1211/ 27612 NIL");
    EXPECT_EQ(part_of(text, "TTDD"), "TTDD  1211/ 27612 NIL");
}

TEST(Kn04Report, GroundUnder1000HpaExtrapolatesThe1000HpaHeight)
{
    auto launch = profiles::normal(990.0f);
    const QString a = part_of(encode(*launch), "TTAA");
    // 1000 hPa lies 84 m under a ground at 147 m: 063 m, with slashes for temperature and wind.
    EXPECT_TRUE(a.contains(" 99990 ")) << qPrintable(a);
    EXPECT_TRUE(a.contains(" 00063 ///// ///// 92")) << qPrintable(a);
}

TEST(Kn04Report, MissingWindIsWrittenAsSlashes)
{
    auto launch = missing_wind_layer();
    const QString a = part_of(encode(*launch), "TTAA");
    // The wind group starts 12 characters after " 50", past the pressure-height group and the
    // temperature group, and fills 6 characters.
    const int at500 = a.indexOf(" 50");
    ASSERT_GE(at500, 0);
    EXPECT_EQ(a.mid(at500 + 12, 6), " /////") << qPrintable(a);
}

TEST(Kn04Report, LevelsBetween99And100HpaGoToPartsCAndD)
{
    auto launch = around_100_hpa();
    const QString text = encode(*launch);
    // 99.6 hPa is coded in tenths as 996 after the tropopause marker 88 and the maximum-wind
    // marker 77. The regex checks that the 100.4 hPa level appears in part B as a numbered level
    // at 100.
    EXPECT_TRUE(part_of(text, "TTCC").contains(" 88996 ")) << qPrintable(text);
    EXPECT_TRUE(part_of(text, "TTCC").contains(" 77996 ")) << qPrintable(text);
    EXPECT_TRUE(part_of(text, "TTDD").contains("11996 ")) << qPrintable(text);
    EXPECT_TRUE(part_of(text, "TTBB").contains(QRegularExpression(" (\\d)\\g{1}100 ")))
        << qPrintable(text);
}

TEST(Kn04Report, RegionalGroupsAndSharedLaunchData)
{
    auto launch = profiles::normal();
    launch->sonde_type = -1;
    // Zeroing the first cloud code drops the 41414 section. The l616_code set next adds a 61616
    // section.
    launch->nebulosity_code[0] = 0;
    std::snprintf(launch->l616_code, sizeof launch->l616_code, "%s", "12345");
    const QString b = part_of(encode(*launch), "TTBB");
    EXPECT_TRUE(b.endsWith(" 31313 58803 81128 61616 12345")) << qPrintable(b);
    EXPECT_FALSE(b.contains("41414"));
    EXPECT_EQ(launch->sonde_type, -1); // the launch keeps its own value for the other encoders
}

TEST(Kn04Report, MissingDataForms)
{
    auto none = profiles::empty_launch();
    const QString text = encode(*none);
    EXPECT_EQ(part_of(text, "TTAA"), "TTAA  1211/ 27612 NIL");
    EXPECT_EQ(part_of(text, "TTBB"), "TTBB  1211/ 27612 NIL");

    auto launch = profiles::normal();
    // Scheme 4 lies outside 0 to 3.
    telegramm_kn04 unknown_scheme(launch.get(), 4);
    unknown_scheme.encode();
    EXPECT_TRUE(unknown_scheme.text.isEmpty());

    telegramm_kn04 no_launch(nullptr, 0);
    no_launch.encode();
    EXPECT_TRUE(no_launch.text.isEmpty());
}

TEST(Kn04Report, PartsAAndBOnly)
{
    auto launch = profiles::normal();
    // abPartsOnly is a process-wide flag read during encode. It is reset right after, so the other
    // tests see 0.
    abPartsOnly = 1;
    const QString text = encode(*launch);
    abPartsOnly = 0;
    EXPECT_FALSE(text.contains("TTCC"));
    EXPECT_FALSE(text.contains("TTDD"));
    EXPECT_TRUE(text.endsWith(" 41414 38562=\r\n\r\n\r\n"));
    EXPECT_TRUE(fm35::check(text, *launch).isEmpty())
        << qPrintable(fm35::check(text, *launch).join("\n"));
}

TEST(Kn04Report, HeadingsAndEndingsFrameEachPart)
{
    auto launch = profiles::normal();
    telegramm_kn04 t(launch.get(), 0);
    const char* letters[] = {"a", "b", "c", "d"};
    // Slots 0 to 3 frame parts A to D. The heading goes before the identifier, and the ending goes
    // after "=" and before the blank lines.
    for (int i = 0; i < 4; ++i) {
        t.frames.head[i] = QString("HEAD %1\r\n").arg(letters[i]);
        t.frames.ending[i] = QString("END %1\r\n").arg(letters[i]);
    }
    t.encode();
    EXPECT_TRUE(t.text.startsWith("HEAD a\r\nTTAA  "));
    EXPECT_TRUE(t.text.contains("=\r\nEND a\r\n\r\n\r\nHEAD b\r\nTTBB"));
    EXPECT_TRUE(t.text.endsWith("=\r\nEND d\r\n"));
    EXPECT_TRUE(fm35::check(t.text, *launch).isEmpty());
}

TEST(Kn04Report, SavedAsKn04BesideTheLaunch)
{
    QTemporaryDir dir;
    auto launch = profiles::normal();
    launch->path = dir.filePath("12.3.2024-11.28.info");
    telegramm_kn04 t(launch.get(), 0);
    t.encode();
    ASSERT_TRUE(t.save());
    QFile f(dir.filePath("12.3.2024-11.28.KN04"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The report holds only characters that Latin-1 maps one to one, so the file equals toLatin1
    // of the text.
    EXPECT_EQ(f.readAll(), t.text.toLatin1());
}

TEST(Kn04Report, TakesTheStationSettings)
{
    settings* s = settings::instance();
    // The settings are restored before encode, yet the text and file name still show the changed
    // values. The constructor therefore takes what it needs from the settings.
    const settings saved_values = *s;
    s->m_shipId = "UBCD7";
    s->m_kn04_header_space = false;
    s->m_filenamePrefix = "txt";
    auto launch = profiles::normal();
    QTemporaryDir dir;
    launch->path = dir.filePath("20240312-1128.info");
    // Scheme 1 gives the ship form "UUAA", with the ship id and position groups.
    // m_kn04_header_space off leaves a single blank after the identifier.
    telegramm_kn04 t(launch.get(), 1);
    *s = saved_values;
    t.encode();
    EXPECT_TRUE(t.text.startsWith("UUAA UBCD7 12111 99557 10375 21357 99004 "))
        << qPrintable(t.text.left(60));
    ASSERT_TRUE(t.save());
    EXPECT_TRUE(QFile::exists(dir.filePath("20240312-1128.KN04txt")));
}

// ---- the checker itself finds the faults it is meant to find ----

TEST(Fm35Checker, FindsBrokenReports)
{
    auto launch = profiles::normal();
    // Line breaks become blanks, so one replace can reach groups across lines.
    const QString good = encode(*launch).replace("\r\n", " ");
    ASSERT_TRUE(fm35::check(good, *launch).isEmpty());
    // The 850 hPa triple and its wind group as written.
    const int at850 = good.indexOf(" 85");
    // The wind group's offset and length are the same ones MissingWindIsWrittenAsSlashes relies
    // on. Removing 18 characters from " 85" drops that surface's three groups.
    const QString wind850 = good.mid(at850 + 12, 6);
    const struct {
        const char* fault;
        QString text;
    } broken[] = {
        {"wind group left out", QString(good).replace(at850 + 12, 6, "")},
        {"negative depression", QString(good).replace(" 12015 ", " 120-01 ")},
        {"temperature off", QString(good).replace(" 12015 ", " 12215 ")},
        {"surface left out", QString(good).remove(at850, 18)},
        {"part without '='", QString(good).replace("38562=", "38562")},
        {"numbering", QString(good).replace(" 22001 ", " 33001 ")},
        {"empty cloud group", QString(good).replace(" 41414 38562", " 41414")},
        {"missing tropopause section", QString(good).remove(" 88233 57766 27547")},
        {"wind direction off", QString(good).replace(wind850, " 23004")},
    };
    for (const auto& b : broken) {
        // A replace that found no target would leave the good text and let the check below pass
        // without testing anything.
        ASSERT_TRUE(b.text != good) << b.fault;
        EXPECT_FALSE(fm35::check(b.text, *launch).isEmpty()) << b.fault;
    }
}

} // namespace
