/*
 * Checks that the configuration under the source tree's examples folder loads as shipped. The
 * fixture points the application folder at it through an environment variable. One test reads the
 * sonde list and main profile, then applies each sonde's profile and checks that every formula
 * compiles and equals its built-in default. The other parses the layout file and checks the
 * telegram headings for a sample term.
 */
#include "settings/equation_set.h"
#include "settings/ini_reader.h"
#include "settings/settings.h"
#include "telegrams/heads_endings.h"
#include "telegrams/zolk_headings.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>

namespace {

// The default configuration shipped in examples/config loads cleanly and gives the sample
// launch (sonde code 90, 23 November 23:30) its settings, formulas and headings.
class ExampleConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runner must set STATION_SOURCE_DIR; without it the fatal assert ends SetUp and the
        // test body is not run.
        const char* source = std::getenv("STATION_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        folder = QString::fromLocal8Bit(source) + "/examples/config";
        settings::setApplicationFolder(folder);
    }
    // Clearing the folder keeps later tests in the same process from reading the example files.
    void TearDown() override { settings::setApplicationFolder(QString()); }
    QString folder;
};

TEST_F(ExampleConfigTest, ProfilesAndFormulas)
{
    EquationSet eq;
    settings s;
    s.setEquationSet(&eq);
    // The sonde list is already read by the constructor, so it can be checked before any profile
    // is loaded.
    ASSERT_EQ(s.m_sondeDefs.size(), 3u);
    EXPECT_EQ(s.m_sondeDefs[1].FMCode, 90);
    ASSERT_EQ(s.loadMainProfile(), 0);
    EXPECT_EQ(s.m_shipId, " SHIP");
    EXPECT_EQ(s.m_printerFontSize, 15.0f);

    // Pointers to members let a single loop compare each formula text with its compiled text and
    // with a default-constructed set.
    std::string EquationSet::*const texts[] = {
        &EquationSet::radEquation, &EquationSet::radMulEquation, &EquationSet::radActEquation,
        &EquationSet::startHEquation, &EquationSet::rad1Equation, &EquationSet::rad4Equation,
        &EquationSet::windZoneEquation, &EquationSet::windSpeedEquation,
        &EquationSet::tempErrorEquation, &EquationSet::vhErrorEquation, &EquationSet::heightEquation};
    const EquationSet defaults;
    for (int code : {89, 90, 68}) {
        ASSERT_EQ(s.applySondeProfile(code), 0) << code;
        EXPECT_NE(s.setupProfileName(), "") << code;
        EXPECT_TRUE(QFile::exists(folder + "/" + s.setupProfileName())) << code;
        for (auto text : texts) {
            EXPECT_EQ(eq.*text, eq.textInForce(text)) << eq.*text; // every formula compiled
            // No example profile gives a formula other than the built-in one.
            EXPECT_EQ(eq.*text, defaults.*text);
        }
    }
    // After the last profile the default wind-zone formula is in force: h = 6000 is not below 6000
    // but is below 14000, giving 400.
    EXPECT_EQ(eq.evaluateWindZone(6000), 400);
}

TEST_F(ExampleConfigTest, LayoutFileAndHeadings)
{
    const IniReader reader(QFile::encodeName(folder + "/ZOLK.CNF").toStdString());
    EXPECT_EQ(reader.parseError(), 0);
    zolk_headings z;
    sloy_options options;
    ASSERT_TRUE(z.load(folder + "/ZOLK.CNF", &options));
    EXPECT_EQ(z.fm35CRLF, "\r\n");
    EXPECT_EQ(z.secHeads[1], "TTBB");
    EXPECT_EQ(z.SLOYOrgSecHead, "\xD1\xCB\xCE\xC9");

    heads_endings he;
    he.set_term(QDateTime(QDate(2026, 11, 23), QTime(23, 30)), false);
    // A term set at 23:30 yields day 24, hour 00 in the heading, so the term falls on the next
    // day's midnight.
    EXPECT_EQ(he.head_a(), "USRS01 RUMS 240000\r\n");
    EXPECT_EQ(he.head_d(), "UERS01 RUMS 240000\r\n");
    EXPECT_EQ(he.ending_b(), "NNNN\r\n");
    EXPECT_EQ(he.head_ground(), "");
}

} // namespace
