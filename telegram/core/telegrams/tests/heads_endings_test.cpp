/*
 * Tests heads_endings, which reads heading and ending texts from files in the settings'
 * application folder. It converts their line ends to CR LF and replaces each "DateGroup" with the
 * term's day and hour, two digits each. set_term must run first: it fixes term, term_day and
 * term_hour, and at hour 0 the ".night" variant of a file is used. A missing file gives an empty
 * text.
 */
#include "settings/settings.h"
#include "telegrams/heads_endings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

class HeadsEndingsTest : public ::testing::Test {
protected:
    // Each test reads its files from its own temporary folder, and TearDown clears the folder
    // setting so no later test reads from the removed folder.
    void SetUp() override { settings::setApplicationFolder(dir.path()); }
    void TearDown() override { settings::setApplicationFolder(QString()); }
    void write(const QString& name, const QByteArray& content)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QTemporaryDir dir;
    heads_endings he;
};

TEST_F(HeadsEndingsTest, NoFilesGiveEmptyTexts)
{
    he.set_term(QDateTime(QDate(2024, 6, 12), QTime(11, 25)), true);
    for (const QString& text : {he.head_a(), he.head_b(), he.head_c(), he.head_d(),
                                he.head_ground(), he.head_layers(), he.head_sever(),
                                he.ending_a(), he.ending_sever()})
        EXPECT_EQ(text, "");
}

TEST_F(HeadsEndingsTest, LinesDateGroupAndCodePage)
{
    // With no final line end, CR LF is still appended. "DateGroup00" becomes "121200": day 12,
    // hour 12, then the literal "00".
    write("heada.dat", "ZCZC 001\nTTAA DateGroup00 RUMS"); // no final line end
    write("head_ground.dat", "\xcf\xd0\xc8\xc7 DateGroup\r\n"); // ПРИЗ in CP1251, CR LF
    write("ending_layers.dat", "NNNN\n");
    write("headb.dat", "");
    // A start of 11:25 with the flag false gives term hour 12, so the start moves forward to a
    // whole hour.
    he.set_term(QDateTime(QDate(2024, 6, 12), QTime(11, 25)), false);
    EXPECT_EQ(he.term_day, 12);
    EXPECT_EQ(he.term_hour, 12);
    EXPECT_EQ(he.head_a(), "ZCZC 001\r\nTTAA 121200 RUMS\r\n");
    EXPECT_EQ(he.head_ground(), QString::fromUtf8("ПРИЗ 1212\r\n"));
    EXPECT_EQ(he.ending_layers(), "NNNN\r\n");
    EXPECT_EQ(he.head_b(), "");
    EXPECT_EQ(he.replace_date_group("DateGroup/DateGroup"), "1212/1212");
}

TEST_F(HeadsEndingsTest, TermAndNightTexts)
{
    write("heada.dat", "DAY DateGroup");
    write("heada.night.dat", "NIGHT DateGroup");
    write("endinga.night.dat", "END NIGHT");
    // With the flag true, 23:20 rolls into the next day at hour 0 while 23:19 stays at 23. Every
    // case with term hour 0 uses the night files, and endinga is empty at other hours because only
    // its night file exists.
    const struct { QDateTime start; bool sep; int day, hour; const char* head; const char* end; } cases[] = {
        {QDateTime(QDate(2024, 1, 31), QTime(23, 20)), true, 1, 0, "NIGHT 0100\r\n", "END NIGHT\r\n"},
        {QDateTime(QDate(2024, 2, 29), QTime(23, 19)), true, 29, 23, "DAY 2923\r\n", ""},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 19)), true, 5, 0, "NIGHT 0500\r\n", "END NIGHT\r\n"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 20)), true, 5, 1, "DAY 0501\r\n", ""},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 10)), false, 5, 0, "DAY 0500\r\n", ""},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 45)), true, 1, 0, "NIGHT 0100\r\n", "END NIGHT\r\n"},
    };
    for (const auto& c : cases) {
        he.set_term(c.start, c.sep);
        EXPECT_EQ(he.term_day, c.day) << c.start.toString().toStdString();
        EXPECT_EQ(he.term_hour, c.hour) << c.start.toString().toStdString();
        EXPECT_EQ(he.head_a(), c.head) << c.start.toString().toStdString();
        EXPECT_EQ(he.ending_a(), c.end) << c.start.toString().toStdString();
        EXPECT_EQ(he.head_b(), ""); // no night file of that kind
    }
    // The last case, 31 December 23:45, rolls the term into the next year.
    EXPECT_EQ(he.term.date(), QDate(2025, 1, 1));

    // An impossible date and hour give the date group "0000".
    he.set_term(2024, 2, 30, 25, 0, false); // a damaged launch description
    EXPECT_EQ(he.head_a(), "DAY 0000\r\n");
}

// A heading file removed between two launches does not leave the first launch's text (and
// date) in the second launch's telegrams.
TEST_F(HeadsEndingsTest, AFileThatIsGoneLeavesNoStaleText)
{
    write("headc.dat", "HEAD DateGroup");
    he.set_term(QDateTime(QDate(2024, 6, 12), QTime(11, 0)), false);
    EXPECT_EQ(he.head_c(), "HEAD 1211\r\n");
    // Removing the file between two set_term calls must empty head_c, showing the text is read
    // again for each term.
    ASSERT_TRUE(QFile::remove(dir.filePath("headc.dat")));
    he.set_term(QDateTime(QDate(2024, 6, 13), QTime(23, 0)), false);
    EXPECT_EQ(he.head_c(), "");
}

} // namespace
