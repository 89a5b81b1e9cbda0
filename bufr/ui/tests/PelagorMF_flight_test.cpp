// The window on a real release: a synthetic flight that the telegram generator processed,
// opened through the station's own reader, shows the station index, the nominal time and the
// sonde of the flight.

#include "readers/ReleaseReaders.h"
#include "support/pelagor_test_support.h"
#include "support/qevra_chain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelagor_test;

TEST(PelagorWindowFlight, ShowsIndexTimeAndSondeOfAGeneratedRelease)
{
    app();
    QTemporaryDir dir;
    flightgen::FlightOptions o;
    o.station_index = 27612;
    o.hour = 5;
    o.minute = 40;
    o.sonde_type = 90;
    o.burst_height = 12000;
    const QevraChainRelease r =
        MakeQevraChainRelease(dir.path(), flightgen::FlightProfile::standard(), o, 5);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The chain wrote STATION.CNF; the shipped settings, layout and code tables (five sondes,
    // the release's 90 the last) go beside it.
    const QString examples = qEnvironmentVariable("STATION_SOURCE_DIR") + "/examples/pelagor/";
    for (const char* name : {"Pelagor.CNF", "ZOLK.CNF", "BUFRCODES.CNF", "BUFRCODES.crc"}) {
        QFile::remove(dir.filePath(name));
        ASSERT_TRUE(QFile::copy(examples + name, dir.filePath(name)));
    }

    TRecorder recorder;
    auto w = MakeWindow(dir.path(), recorder, CreateReleaseReader, {"/I", r.info, "/T", "1"});
    w->Initialise();
    EXPECT_TRUE(recorder.Messages.isEmpty()) << recorder.Messages.join('|').toStdString();
    ASSERT_TRUE(w->FormReady());
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("27612-центр сообщений(Система зондирования 5)"));
    // 05:40 local start: the nominal time is the next full hour.
    EXPECT_EQ(w->lblAscent->text(), QString::fromUtf8("20261123-0540|23.11.26 06:00 ВСВ"));
    // The state file chose the first sonde; the release's code chose its own entry.
    EXPECT_EQ(w->cmbRaRa->currentText(), QString::fromUtf8("90:Радиозонд 90"));
    EXPECT_EQ(w->lbl61616->text(), "61616 10105"); // radar 1, national figures 1 and 5
    EXPECT_EQ(w->Message()->launchTime, QDateTime(QDate(2026, 11, 23), QTime(5, 40)));
    // The release's text parts may be sent; the BUFR messages wait for the metadata.
    EXPECT_TRUE(w->btnTTAA->isEnabled());
    EXPECT_TRUE(w->btnTTBB->isEnabled());    // the start release validated the sonde
    EXPECT_FALSE(w->btnBUFRAB->isEnabled()); // no serial number, no observer yet
}
