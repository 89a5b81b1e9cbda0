// Pelagor's auxiliary routines against hand-worked cases and a navigation reference.

#include "MiscLib.h"
#include "base/UAuxUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

// NormalizeAngle360 is checked at two points: -90 must come back as 270, and 0 must stay 0.
TEST(AuxUtils, NormalizeAngle360)
{
    EXPECT_EQ(NormalizeAngle360(-90), 270);
    EXPECT_EQ(NormalizeAngle360(0), 0);
}

TEST(AuxUtils, TransliterationAndObserver)
{
    // The expected text fixes the transliteration rules: some letters become two Latin letters,
    // some one, and the hard and soft signs become apostrophes.
    EXPECT_EQ(TranslitCyrillic(QStringLiteral("Щука, ёж и Ъ-съезд")), "Scuka, yozh i '-s'ezd");
    struct {
        const char *in, *out;
    } ids[] = {{"ИВА", "IVA"}, {"ЖЧШ", "ZhCh"},   {"АЖЧ", "AZhCh"},
               {"1ИВ", "1IV"}, {"ivanov", "IVA"}, {"Ю", "Yu"}};
    for (auto& c : ids)
        EXPECT_EQ(ObserverId(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(AuxUtils, WholeSecondsAndBlanks)
{
    const QDateTime minute(QDate(2024, 5, 12), QTime(6, 1));
    // Comparison is in rounded whole seconds: 10.1 s and 10.4 s both round to 10 and compare
    // equal, while 10.6 s rounds to 11, so 10.4 s against it gives -1.
    EXPECT_EQ(CompareDateTimeSec(minute.addMSecs(10100), minute.addMSecs(10400)), 0);
    EXPECT_EQ(CompareDateTimeSec(minute.addMSecs(10400), minute.addMSecs(10600)), -1);
    EXPECT_EQ(CompareDateTimeSec(minute.addSecs(1), minute), 1);

    EXPECT_EQ(StripBlanks("IUKD90 RUMS\t120600"), "IUKD90RUMS120600");
    // Path separators and dots-with-slashes lose their slashes, so the result cannot name a parent
    // folder: "../../etc/IUK D90" becomes "....etcIUKD90".
    EXPECT_EQ(StripBlanks("../../etc/IUK D90"), "....etcIUKD90");
    EXPECT_EQ(StripBlanks("a\\b:c*d?e\"f<g>h|i"), "abcdefghi");
}

TEST(AuxUtils, LogCopyAndSearch)
{
    QTemporaryDir dir;
    WriteLog("before"); // logging off: nothing happens
    // Opening a log in a folder that does not exist fails and leaves logging off.
    EXPECT_FALSE(OpenLog(dir.filePath("missing/log.txt")));
    EXPECT_FALSE(LogEnabled());
    const QString log = dir.filePath("pelagor.log");
    ASSERT_TRUE(OpenLog(log));
    WriteLog(QStringLiteral("Старт"));
    QFile f(log);
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Three pieces: the stamp line, the message line, and the empty piece after the final line
    // feed.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 24); // the 23-character stamp and its CR
    EXPECT_TRUE(lines[0].startsWith(" 4.")) << lines[0].constData();
    // The message is written in CP1251 and ends with CR before the LF.
    EXPECT_EQ(lines[1], ToCp1251(QStringLiteral("Старт")) + "\r");

    SaveFileAtomic(dir.filePath("12051206.TAE03"), "table");
    QString found;
    // The mask matches regardless of case, and Found returns the name as stored on disk.
    EXPECT_TRUE(FindFileByMask(dir.path() + "/*.tae03", found));
    EXPECT_EQ(found, dir.path() + "/12051206.TAE03");
    EXPECT_FALSE(FindFileByMask(dir.path() + "/*.prof", found));
    EXPECT_TRUE(CopyFileTo(found, dir.filePath("copy.txt")));
    EXPECT_EQ(FileSizeByName(dir.filePath("copy.txt")), 5);
}

TEST(Templates, HexEscapes)
{
    struct {
        const char *in, *out;
    } cases[] = {
        {"#$20", " "},
        {"#$2", "#$2"},
        {"ab#$41", "abA"},
        {"ab#$4", "ab#$4"},
        {"ab#$4G", "ab#$4G"},
        {"x#$0D#$0Ay", "x\r\ny"},
        {"#$d1#$cb#$ce#$c9", "СЛОЙ"},
        {"##$20#", "# #"},
    };
    // A "#$" escape needs exactly two hex digits in either case; a short or non-hex escape and a
    // lone '#' stay literal, and Cyrillic bytes decode in the same single-byte code page that
    // ToCp1251 writes.
    for (auto& c : cases)
        EXPECT_EQ(DecodeHexEscapes(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Templates, DateParts)
{
    const QDateTime t(QDate(2024, 5, 12), QTime(6, 7, 8));
    struct {
        const char *in, *out;
    } cases[] = {
        {"{ddhh00}", "120600"},
        {"{yyyy\\mm\\}", "2024\\05\\"},
        {"TTAA:{yyyymmdd-hh}", "TTAA:20240512-06"},
        {"IUKD90 RUMS {ddhh}00<BBB>", "IUKD90 RUMS 120600<BBB>"},
        {"{hh:mm:ss} {d.m.yy}", "06:07:08 12.5.24"},
        {"{hhmm}", "0607"},
        {"{mmmm mmm ddd dddd}", "May May Sun Sunday"},
        {"a{}b{dd}", "a{}b{dd}"},
        {"a}b{dd}", "a}b{dd}"},
        {"x{dd", "x{dd"},
        {"{{dd}", "{12"},
        {"{dd}{hh", "12{hh"},
        {"no braces", "no braces"},
    };
    // Braces expand only around known tokens; mm is minutes after hh and the month otherwise.
    // Empty, unmatched or unclosed braces stay literal, and in "{{dd}" the inner pair wins.
    for (auto& c : cases)
        EXPECT_EQ(ExpandDateTemplate(QString::fromUtf8(c.in), t), QString::fromUtf8(c.out)) << c.in;

    // A time not yet set has no month or weekday to name.
    EXPECT_EQ(ExpandDateTemplate("{mmm.ddd.mmmm.dddd}", QDateTime()), "...");
}

TEST(Templates, BBBMarkers)
{
    struct {
        const char *tpl, *bbb, *out;
    } cases[] = {
        {"IUKD90 RUMS 120600<BBB>", "CCA", "IUKD90 RUMS 120600 CCA "},
        {"IUKD90 RUMS 120600<BBB>", "", "IUKD90 RUMS 120600"},
        {"TTAA <BBX> <BBB>", "RRB", "TTAA <BBX>  RRB "},
        {"TTAA <BBX> <BRX>", "RRB", "TTAA  RTD  <BRX>"},
        {"TTAA<BBX>", "CCA", "TTAA COR "},
        {"120600<BBR>", "CCB", "120600 ЦЦБ "},
        {"120600<BBR>", "RRA", "120600 РРА "},
        {"<BRX>X", "CCA", " ЦОР X"},
        {"<BRX>X", "RRC", " РТД X"},
        {"<BBB><BBB>", "CCA", " CCA <BBB>"},
        {"plain", "CCA", "plain"},
    };
    // Only one marker is replaced per call, and only its first occurrence: <BBB> before <BBX>, and
    // <BBX> before <BRX>. An empty BBB removes the marker together with its separators.
    for (auto& c : cases)
        EXPECT_EQ(ExpandBBBTemplate(QString::fromUtf8(c.tpl), " ", QString::fromUtf8(c.bbb), " "),
                  QString::fromUtf8(c.out))
            << c.tpl << " " << c.bbb;
}
