/*
 * Tests the settings constructor's defaults and its reading of sondes.ini from the application
 * folder. The cases cover the fields of each sonde definition, the choice of the current sonde by
 * code, name lookup by index, and the process-wide instance. Each test gets an empty temporary
 * folder, so sondes.ini exists only where a test writes it before building settings.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { settings::setApplicationFolder(dir.path()); }
    void TearDown() override { settings::setApplicationFolder(QString()); }
    // ASSERT_TRUE in a void helper returns only from the helper; the test itself goes on.
    void writeSondes(const QByteArray& content)
    {
        QFile file(dir.filePath("sondes.ini"));
        // The file must be written before settings is constructed, because the constructor does
        // the reading.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QTemporaryDir dir;
};

TEST_F(SettingsTest, DefaultsWithoutSondesIni)
{
    const settings s;
    // With no sondes.ini the list is empty, yet it still counts as parsed. With no current sonde,
    // the profile name and any sonde name are empty.
    EXPECT_TRUE(s.m_sondeDefs.empty());
    EXPECT_TRUE(s.m_sondesParsed);
    EXPECT_EQ(s.m_currentSondeIndex, -1);
    EXPECT_EQ(s.setupProfileName(), "");
    EXPECT_EQ(s.sondeName(0), "");
    // The constructor's defaults differ from those an empty profile element gives, such as a ship
    // id with a leading space.
    EXPECT_EQ(s.m_autoUpdateInterval, 10.0f);
    EXPECT_EQ(s.m_mobilId, "RSDOL");
    EXPECT_EQ(s.m_shipId, " SHIP");
    EXPECT_TRUE(s.m_kn04_header_space);
    EXPECT_TRUE(s.progressBarVisible());
    EXPECT_FALSE(s.m_gpm || s.m_ob || s.m_pilot || s.m_sever || s.m_mergeTU || s.m_mergeDV
                 || s.m_rectPoints || s.copySloy1ToKN4() || s.copySloy2ToKN4() || s.m_nocheck
                 || s.override100mbIsobar() || s.m_headers_sep || s.m_telemetryEnabled
                 || s.m_hideButtonMenu || s.m_autoUpdateAutoStart);
    for (double size : {s.m_tx, s.m_ty, s.m_hx, s.m_hy, s.m_dx, s.m_dy, s.m_vx, s.m_vy})
        EXPECT_EQ(size, 5.0);
    EXPECT_EQ(s.m_errorHum, 10.0);
    EXPECT_EQ(s.m_errorTemp, 0.75);
    EXPECT_EQ(s.m_kn04_scheme, 0);
    EXPECT_EQ(s.m_hoursShift, 0);
    EXPECT_EQ(s.m_correctorPath, "notepad.exe");
    EXPECT_EQ(s.m_bufrPath, "Pelagor.exe");
    EXPECT_EQ(s.m_pilotPath, "Tarnwick.exe");
    EXPECT_EQ(s.m_filenamePrefix, "");
    EXPECT_EQ(s.m_stylesheet, "");
    EXPECT_EQ(s.m_printerMargin, 20.0f);
    EXPECT_EQ(s.m_printerFontSize, 15.0f);
    EXPECT_EQ(s.m_printerPageSize, 15.0f);
}

TEST_F(SettingsTest, SondeDefinitionsEndAtTheFirstSectionWithoutAName)
{
    // Sections are read by consecutive number, and section names match in any case. [Sonde2] does
    // not exist, so it has no Name and reading stops there; [Sonde3] is never read.
    writeSondes("[Sonde0]\nName=МРЗ-3\nFMCode=89\nindex=0\nTlmProcessorName=\n"
                "TelemetryRateMeteo=abc\n"
                "[SONDE1]\nname=Second\nFMCode=90\nindex=1\nTelemetryRateMeteo=2.5x\n"
                "setupProfileName=second.xml\nType=7\nProcType=3\nKillProcCmd=kill it\n"
                "TelemetryRateCoord=0.5\n"
                "[Sonde3]\nName=Third\n");
    settings s;
    ASSERT_EQ(s.m_sondeDefs.size(), 2u);
    const SondeDef& first = s.m_sondeDefs[0];
    EXPECT_EQ(first.Name, QString::fromUtf8("МРЗ-3"));
    EXPECT_EQ(first.TlmProcessorName, ""); // present but empty
    // Rates take the leading number: "abc" keeps the default 8 and "2.5x" gives 2.5, while a
    // missing coordinate rate defaults to 1.
    EXPECT_EQ(first.TelemetryRateMeteo, 8.0f);
    EXPECT_EQ(first.TelemetryRateCoord, 1.0f);
    // A sonde without its own profile name falls back to the main profile's file name.
    EXPECT_EQ(first.setupProfileName, "DRZ_SETTINGS.XML");
    EXPECT_EQ(first.Type, 0);
    const SondeDef& second = s.m_sondeDefs[1];
    EXPECT_EQ(second.Name, "Second");
    EXPECT_EQ(second.FMCode, 90);
    // A key present but empty stays empty, while a missing one takes the built-in executable name.
    EXPECT_EQ(second.TlmProcessorName, "notepad.exe"); // missing
    EXPECT_EQ(second.TelemetryRateMeteo, 2.5f);
    EXPECT_EQ(second.TelemetryRateCoord, 0.5f);
    EXPECT_EQ(second.KillProcCmd, "kill it");
    EXPECT_EQ(second.Type, 7);
    EXPECT_EQ(second.ProcType, 3);

    // A second reading is refused.
    s.parseSondesIni();
    EXPECT_EQ(s.m_sondeDefs.size(), 2u);
}

TEST_F(SettingsTest, ChoosingTheCurrentSonde)
{
    // Positions in the list run from 0 to 3, while the index values are 0, 4, 2 and 1.
    writeSondes("[Sonde0]\nName=A\nFMCode=89\nindex=0\nsetupProfileName=a.xml\n"
                "[Sonde1]\nName=B\nFMCode=90\nindex=4\nsetupProfileName=b.xml\n"
                "[Sonde2]\nName=C\nFMCode=89\nindex=2\nsetupProfileName=c.xml\n"
                "[Sonde3]\nName=D\nFMCode=68\nindex=1\nsetupProfileName=d.xml\n");
    settings s;
    ASSERT_EQ(s.m_sondeDefs.size(), 4u);
    EXPECT_EQ(s.setupProfileName(), ""); // none chosen yet

    // The argument is the sonde's code, and the first definition with that code wins, here Sonde0
    // rather than Sonde2.
    EXPECT_TRUE(s.writeNumBySondeDefIdx(89)); // the first of two with code 89
    EXPECT_EQ(s.currentSondeIndex(), 0);
    EXPECT_EQ(s.setupProfileName(), "a.xml");
    EXPECT_EQ(s.sondeName(s.currentSondeIndex()), "A");

    // The profile is that of the chosen definition, even where index and position differ.
    EXPECT_TRUE(s.writeNumBySondeDefIdx(68));
    // Code 68 is Sonde3, whose index is 1. currentSondeIndex reports that index, and the profile
    // is d.xml, not b.xml at position 1.
    EXPECT_EQ(s.currentSondeIndex(), 1);
    EXPECT_EQ(s.setupProfileName(), "d.xml");
    EXPECT_EQ(s.sondeName(1), "D");

    // An index beyond the list is refused and the current sonde stays.
    EXPECT_FALSE(s.writeNumBySondeDefIdx(90));
    EXPECT_EQ(s.currentSondeIndex(), 1);

    // An unknown sonde selects no definition, so no other sonde's profile is read for it.
    EXPECT_FALSE(s.writeNumBySondeDefIdx(55));
    // Unlike the out-of-range case, an unknown code clears the current sonde to -1.
    EXPECT_EQ(s.currentSondeIndex(), -1);
    EXPECT_EQ(s.setupProfileName(), "");
}

TEST_F(SettingsTest, SondeNameMatchesTheIndexNotThePosition)
{
    writeSondes("[Sonde0]\nName=A\nindex=0\n[Sonde1]\nName=C\nindex=2\n");
    const settings s;
    // sondeName matches each definition's index field. No definition has index 1, so that name is
    // empty even though position 1 is filled.
    EXPECT_EQ(s.sondeName(0), "A");
    EXPECT_EQ(s.sondeName(1), "");
    EXPECT_EQ(s.sondeName(2), "C");
}

TEST_F(SettingsTest, ProcessWideInstance)
{
    settings* first = settings::instance();
    // instance returns the same object on every call.
    EXPECT_EQ(settings::instance(), first);
}

} // namespace
