// The viewer's window driven offscreen on a synthetic launch (the flight generator's files and
// the telegram generator's tables written from them) and on messages of the suite's own BUFR
// encoder: the pages shown follow the data, the listings and the caption follow the two
// soundings, a secondary sounding is added and cleared, the neighbour-day items offer the
// right files, and the settings come back at the next start.
#include "ChartPages.h"
#include "MainWindow.h"
#include "flight_generator.h"
#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "passes/telegram_pass.h"
#include "support/pelagor_messages.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <gtest/gtest.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_div.h>

#include <algorithm>

namespace {

int argc = 1;
char name[] = "main_window_test";
char* argv[] = {name, nullptr};

const QString Caption = QString::fromUtf8("Архив Vestrel(ЮР-версия)");

class ViewerWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp)
            new QApplication(argc, argv);
        folder = new QTemporaryDir;
        QDir::setCurrent(folder->path()); // the telegram generator's log goes here
        profile = new flightgen::FlightProfile(flightgen::FlightProfile::from_table(
            {{0, 15, 70, 10, 270}, {20000, -60, 10, 10, 270}}));
        options.station_height = 147;
        options.ascent_rate = 5;
        options.burst_height = 9000;
        options.telemetry_interval = 2;
        options.coordinate_interval = 2;
        options.year = 2021;
        options.month = 12;
        options.day = 31;
        base = flightgen::archive_base_name(options);
        flightgen::write_launch(folder->path(), base, *profile, options);
        launch_info launch;
        ASSERT_TRUE(run_launch_pass(launch, folder->filePath(base + ".info"), {}));
        run_telegram_pass(launch);
        launch.clear();
        // A second launch of the next day: the same files under its name.
        secondBase = base;
        secondBase.replace("20211231", "20220101");
        for (const QString& file : QDir(folder->path()).entryList({base + ".*"}))
            QFile::copy(folder->filePath(file),
                        folder->filePath(QString(file).replace(base, secondBase)));
        const PelagorOptions bufr;
        QFile message(folder->filePath("27612.bin"));
        ASSERT_TRUE(message.open(QIODevice::WriteOnly));
        message.write(PelagorMessage(bufr));
    }

    static void TearDownTestSuite()
    {
        delete profile;
        delete folder;
    }

    void SetUp() override
    {
        settings = QDir(settingsDir.path()).filePath("vestrel.CNFG");
        window = std::make_unique<TfmMainFrm>(settings, &dialogs);
    }

    // The file of the launch whose extension is given in any letter case.
    static QString launchFile(const QString& Base, const QString& Extension)
    {
        const QStringList found =
            QDir(folder->path()).entryList({Base + Extension}, QDir::Files | QDir::CaseSensitive);
        const QStringList any = QDir(folder->path()).entryList({Base + Extension}, QDir::Files);
        return folder->filePath(found.isEmpty() ? any.value(0) : found.first());
    }

    static int lineCount(const QString& Path)
    {
        QFile file(Path);
        file.open(QIODevice::ReadOnly);
        return file.readAll().count('\n');
    }

    QStringList shownPages() const
    {
        QStringList shown;
        for (int i = 0; i < window->PageControlTU->count(); ++i)
            if (window->PageControlTU->isTabVisible(i))
                shown << window->PageControlTU->tabText(i);
        return shown;
    }

    void openPrimary(const QString& Path, int Filter, QAction* Item = nullptr)
    {
        dialogs.Files.push_back({Path, Filter});
        window->idPrimaryAroundClick(Item ? Item : window->idPrimary);
    }

    void openSecondary(const QString& Path, int Entry)
    {
        dialogs.Files.push_back({Path, Entry});
        window->idSecondaryClick();
    }

    static QTemporaryDir* folder;
    static flightgen::FlightProfile* profile;
    static flightgen::FlightOptions options;
    static QString base, secondBase;

    QTemporaryDir settingsDir;
    QString settings;
    TScriptedDialogs dialogs;
    std::unique_ptr<TfmMainFrm> window;
};

QTemporaryDir* ViewerWindow::folder = nullptr;
flightgen::FlightProfile* ViewerWindow::profile = nullptr;
flightgen::FlightOptions ViewerWindow::options;
QString ViewerWindow::base, ViewerWindow::secondBase;

TEST_F(ViewerWindow, ShowsNoPageBeforeData)
{
    EXPECT_TRUE(shownPages().isEmpty());
    EXPECT_EQ(window->windowTitle(), Caption);
    EXPECT_FALSE(window->idSecondary->isEnabled());
    EXPECT_FALSE(window->idPrimaryNext->isEnabled());
    EXPECT_TRUE(window->idKML->isEnabled());
    EXPECT_FALSE(window->idGMinteractive->isEnabled());
}

TEST_F(ViewerWindow, PrimaryLaunchShowsThePagesOfItsData)
{
    const QString table = launchFile(base, ".TAE03");
    openPrimary(table, 1);

    EXPECT_EQ(shownPages(),
              QStringList({"Первичный", "Температура и Влажность", "Ветер", "Телеметрия",
                           "Координаты", "Траектория", "Скорость подъема", "3D"}));
    EXPECT_EQ(window->windowTitle(), Caption + "-" + base.toUpper());
    EXPECT_EQ(window->PageControlTU->currentWidget(), window->tsPrimary); // the first shown
    EXPECT_EQ(window->lbPrim->count(), lineCount(table) + lineCount(launchFile(base, ".KN04")));
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("\n").toStdString();
    EXPECT_TRUE(window->idExportTraj->isEnabled()); // the prof table was read
    EXPECT_TRUE(window->idSecondary->isEnabled());
    EXPECT_TRUE(window->idPrimaryNext->isEnabled());
    EXPECT_TRUE(window->lbSecWin2->isHidden());

    // The series hold the flight: telemetry as many points as the .tu has samples, the
    // levels up to the burst, the track downwind (the wind blows from the west).
    const TViewerSeries& s = window->Charts().Series;
    EXPECT_EQ(s.TlmT1.Count() + s.rT1.Count() > 0, true);
    const double top = *std::max_element(s.T1.YValues().begin(), s.T1.YValues().end());
    EXPECT_NEAR(top, (options.burst_height - options.station_height) / 1000, 1.0);
    ASSERT_GT(s.XY.Count() + s.rXY1.Count(), 1);
    const tChartSeries& track = s.XY.Count() > 1 ? s.XY : s.rXY1;
    EXPECT_GT(track.X(track.Count() - 1), 0); // east of the station
}

TEST_F(ViewerWindow, NeighbourDaysOfferTheNextDaysFiles)
{
    openPrimary(launchFile(base, ".TAE03"), 1);
    window->idPrimaryAroundClick(window->idPrimaryNext); // cancelled
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[1].FileName, "20220101-????.TAE*");
    EXPECT_EQ(dialogs.Requests[1].Folder, folder->path() + "/");

    dialogs.Files.push_back({launchFile(secondBase, ".TAE03"), 3}); // the TU/CRD entry
    window->SetFilterIndex(3);
    window->idPrimaryAroundClick(window->idPrimaryPrev);
    EXPECT_EQ(dialogs.Requests[2].FileName, "20211230-????.TU*;20211230-????*.CRD");
}

TEST_F(ViewerWindow, SecondaryAddedAndClearedSplitsAndJoinsTheListing)
{
    openPrimary(launchFile(base, ".TAE03"), 1);
    window->PageControlTU->setCurrentWidget(window->Charts().TempPage);
    openSecondary(launchFile(secondBase, ".TAE03"), 1);

    const TViewerSeries& s = window->Charts().Series;
    EXPECT_EQ(window->windowTitle(), Caption + "-" + base.toUpper() + "/" + secondBase.toUpper());
    EXPECT_TRUE(window->idClearSecondary->isEnabled());
    EXPECT_FALSE(window->lbSecWin2->isHidden());
    EXPECT_EQ(window->lbSecWin2->count(), window->lbPrim->count());
    EXPECT_GT(s.T2.Count(), 0);
    EXPECT_GT(s.TlmT2.Count(), 0);
    EXPECT_EQ(window->PageControlTU->currentWidget(), window->Charts().TempPage);

    // The two listings share the page half and half.
    window->show();
    window->PageControlTU->setCurrentWidget(window->tsPrimary);
    QApplication::processEvents();
    EXPECT_NEAR(window->lbPrim->width(), window->lbSecWin2->width(), 20);
    EXPECT_GT(window->lbSecWin2->width(), window->width() / 3);

    window->idClearSecondaryClick();
    EXPECT_EQ(window->windowTitle(), Caption + "-" + base.toUpper());
    EXPECT_FALSE(window->idClearSecondary->isEnabled());
    EXPECT_TRUE(window->lbSecWin2->isHidden());
    QApplication::processEvents();
    EXPECT_GT(window->lbPrim->width(), window->width() * 3 / 4); // the whole page again
    EXPECT_EQ(s.T2.Count(), 0);
    EXPECT_EQ(s.TlmT2.Count(), 0);
    EXPECT_GT(s.T1.Count(), 0);
}

TEST_F(ViewerWindow, TableAloneNamesTheMissingFilesAndShowsItsLevels)
{
    QTemporaryDir alone;
    const QString table = alone.filePath("20211231-0000.TAE03");
    ASSERT_TRUE(QFile::copy(launchFile(base, ".TAE03"), table));
    openPrimary(table, 1);
    EXPECT_EQ(dialogs.Messages,
              QStringList({"20211231-0000.KN04 отсутствует!", "20211231-0000.TU отсутствует!",
                           "20211231-0000.CRD отсутствует!"}));
    EXPECT_EQ(shownPages(), QStringList({"Первичный", "Температура и Влажность", "Ветер"}));
    EXPECT_FALSE(window->idExportTraj->isEnabled());

    // The page active before a load stays active while it is shown.
    window->PageControlTU->setCurrentWidget(window->Charts().WindPage);
    dialogs.Messages.clear();
    openPrimary(table, 1);
    EXPECT_EQ(window->PageControlTU->currentWidget(), window->Charts().WindPage);
    EXPECT_EQ(dialogs.Messages.size(), 3);
}

TEST_F(ViewerWindow, BUFRPrimaryAndSecondaryTakeTheReportTitles)
{
    const QString message = folder->filePath("27612.bin");
    openPrimary(message, 5);
    const QString title = window->Archive().PrimBUFRTitle;
    ASSERT_FALSE(title.isEmpty());
    EXPECT_EQ(window->windowTitle(), Caption + ":" + title);
    EXPECT_TRUE(shownPages().contains("Температура и Влажность"));
    EXPECT_TRUE(shownPages().contains("Ветер"));
    EXPECT_GT(window->lbPrim->count(), 20);
    EXPECT_TRUE(window->idSecondary->isEnabled());
    EXPECT_FALSE(window->idSecondaryM->isEnabled());
    EXPECT_EQ(window->Charts().Series.T1.Count() > 0, true);
    // The report's own positions make the track of the exports.
    ASSERT_TRUE(window->idKML->isEnabled());
    dialogs.Messages.clear();
    window->idKMLClick();
    EXPECT_EQ(dialogs.Messages, QStringList("KML OK!"));
    EXPECT_TRUE(QFile::exists(folder->filePath("27612.kml")));

    window->PageControlTU->setCurrentWidget(window->Charts().WindPage);
    openSecondary(message, 4);
    EXPECT_EQ(window->windowTitle(), Caption + "-" + title + "/" + window->Archive().SecBUFRTitle);
    EXPECT_EQ(window->PageControlTU->currentWidget(), window->tsPrimary);
    EXPECT_GT(window->lbSecWin2->count(), 20);
    EXPECT_GT(window->Charts().Series.T2.Count(), 0);
}

TEST_F(ViewerWindow, ExportsWriteTheTrackBesideThePrimaryFile)
{
    QTemporaryDir copy;
    for (const QString& file : QDir(folder->path()).entryList({base + ".*"}))
        ASSERT_TRUE(QFile::copy(folder->filePath(file), copy.filePath(file)));
    openPrimary(copy.filePath(QFileInfo(launchFile(base, ".TAE03")).fileName()), 1);
    ASSERT_TRUE(window->idExportTraj->isEnabled());
    dialogs.Messages.clear();

    window->idKMLClick();
    window->idGMStaticClick();
    EXPECT_EQ(dialogs.Messages, QStringList({"KML OK!", "Google статика  OK!"}));
    QFile kml(copy.filePath(base + ".kml"));
    ASSERT_TRUE(kml.open(QIODevice::ReadOnly));
    // The launch point and a point for every 0.25 km of climb up to the burst.
    const int points = kml.readAll().count(',') / 2;
    EXPECT_GT(points, int((options.burst_height - options.station_height) / 250) - 4);
    EXPECT_TRUE(QFile::exists(copy.filePath(base + ".htm")));
}

TEST_F(ViewerWindow, TelemetryPeriodsAreAskedForWhenTicked)
{
    window->mniTDRequest->setChecked(true);
    openPrimary(launchFile(base, ".TAE03"), 1); // the periods' dialog is cancelled
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[1].Title, "Найдите периоды телеметрии " + base.toUpper());
    EXPECT_EQ(dialogs.Requests[1].FileName, "20211231-????.TD;20211231-????.CD");
    EXPECT_EQ(window->FilterIndex(), 1);
    EXPECT_TRUE(window->lbPrim->count() > 0);
}

TEST_F(ViewerWindow, OtherSystemsSecondariesReadTheirListings)
{
    openPrimary(launchFile(base, ".TAE03"), 1);
    QTemporaryDir other;

    // АВК-М: level lines of exactly 50 characters, the listing in the DOS code page.
    const QString heading = QString::fromUtf8("Станция 27612 АВК-М");
    QByteArray kn = QTextCodec::codecForName("IBM 866")->fromUnicode(heading) + "\r\n";
    for (const char* line : {"  147 1000.0  15.0         70        270  10      ",
                             " 5000  540.0 -17.5         40        265  22      "})
        kn += QByteArray(line) + "\r\n";
    QFile knFile(other.filePath("KN27612.001"));
    ASSERT_TRUE(knFile.open(QIODevice::WriteOnly));
    knFile.write(kn);
    knFile.close();
    dialogs.Files.push_back({knFile.fileName(), 1});
    window->idSecondaryMClick();
    EXPECT_EQ(window->lbSecWin2->item(0)->text(), heading);
    EXPECT_EQ(window->Charts().Series.T2.Count(), 2);
    EXPECT_EQ(window->windowTitle(), Caption + "-" + base.toUpper() + "/KN27612");
    EXPECT_EQ(window->Archive().SecDir, other.path() + "/");

    // Workstation: the level records, the .RES listing, then the coordinates looked for in
    // the DATA folder beside the RESULT folder.
    ASSERT_TRUE(QDir(other.path()).mkdir("RESULT"));
    QByteArray edt(32, '\0');
    for (float height : {147.f, 3000.f}) {
        const float row[14] = {0, 1000, 10, 60, height, 270, 8, 0, 0, 0, 37.6f, 55.7f, 0, 0};
        edt.append(reinterpret_cast<const char*>(row), sizeof row);
    }
    QFile edtFile(other.filePath("RESULT/R0101234.EDT"));
    ASSERT_TRUE(edtFile.open(QIODevice::WriteOnly));
    edtFile.write(edt);
    edtFile.close();
    QFile res(other.filePath("RESULT/R0101234.RES"));
    ASSERT_TRUE(res.open(QIODevice::WriteOnly));
    res.write("RESULT LISTING\r\n");
    res.close();
    window->SetFilterIndex(3);
    dialogs.Files.push_back({edtFile.fileName(), 1});
    window->idSecondaryKRVClick(); // the coordinates' dialog is cancelled
    EXPECT_EQ(window->lbSecWin2->count(), 1);
    EXPECT_EQ(window->Charts().Series.T2.Count(), 2);
    EXPECT_EQ(dialogs.Requests.back().Folder, other.filePath("DATA"));
    EXPECT_EQ(dialogs.Requests.back().FileName, "R010123?.CR?");
    EXPECT_EQ(window->FilterIndex(), 3);
    EXPECT_EQ(window->windowTitle(), Caption + "-" + base.toUpper() + "/R0101234");
}

// Writes Lines joined by CR LF into Path.
void writeLines(const QString& Path, const QStringList& Lines)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((Lines.join("\r\n") + "\r\n").toLatin1());
}

TEST_F(ViewerWindow, SR10SoundingsWithAndWithoutTheirFilteredTable)
{
    QTemporaryDir sr10;
    const QStringList cor = {
        "Temps\tAltitude\tLat\tLon",
        "10\t500\t0.9738937\t0.6557\t0\t0\t7\t12.5\t270\t0\t0\t0\t-5.5\t0\t85\t950",
        "40\t1000\t0.9739\t0.6558\t0\t0\t7\t12\t270\t0\t0\t0\t-9\t0\t80\t910"};
    writeLines(sr10.filePath("a1.ref"), {"SR10 RELEASE A1", "STATION 27612"});
    writeLines(sr10.filePath("a1.COR"), cor);

    // Without its FTR table the primary goes on after the question, without the exports.
    window->SetFilterIndex(4);
    dialogs.Yes = true;
    openPrimary(sr10.filePath("a1.ref"), 4);
    EXPECT_EQ(dialogs.Asked, QStringList("A1.FTR не найден! Попробовать открыть COR?"));
    EXPECT_EQ(window->lbPrim->count(), 2);
    EXPECT_FALSE(window->idExportTraj->isEnabled());
    EXPECT_EQ(window->windowTitle(), Caption + "-A1");
    EXPECT_TRUE(window->idSecondaryKRV->isEnabled());

    // The secondary needs its FTR table: the listing, then the levels drawn.
    writeLines(sr10.filePath("b2.ref"), {"SR10 RELEASE B2"});
    writeLines(sr10.filePath("b2.ftr"), {"ftr_time\tftr_alt\tftr_pres\tftr_temp",
                                         "10\t500\t950\t-5.5\t85\t0\t12.5\t270\t0\t0\t55.75\t37.57",
                                         "40\t1000\t910\t-9\t80\t0\t12\t260\t0\t0\t55.76\t37.58"});
    writeLines(sr10.filePath("b2.cor"), cor);
    openSecondary(sr10.filePath("b2.ref"), 3);
    EXPECT_EQ(window->lbSecWin2->count(), 1);
    EXPECT_EQ(window->Charts().Series.T2.Count(), 2);
    EXPECT_EQ(window->windowTitle(), Caption + "-A1/B2");
}

TEST_F(ViewerWindow, SettingsComeBackAtTheNextStart)
{
    window->SetFilterIndex(5);
    window->mniTDRequest->setChecked(true);
    window->close();
    window = std::make_unique<TfmMainFrm>(settings, &dialogs);
    EXPECT_EQ(window->FilterIndex(), 6); // the BUFR entry is not restored
    EXPECT_TRUE(window->mniTDRequest->isChecked());
}

// The check charts keep their fixed scales (dT -2..2, dU -15..15, df -5..5, dD -10..10,
// dfx|dfy -5..5 up to dVxy 10, Va 0..15) through primary and secondary loads of every kind and
// when a zoom is undone with the right mouse button, label steps included.
TEST_F(ViewerWindow, CheckChartsKeepTheirScalesThroughLoadsAndZoom)
{
    // The window is up and drawn before the observer opens anything.
    window->show();
    QApplication::processEvents();
    TViewerCharts& c = window->Charts();
    const struct {
        TChartPage* page;
        TChartPlot* plot;
        int axis;
        double min, max;
        QList<double> ticks; // none: only the range
    } fixed[] = {
        {c.TempPage, c.TempPage->ChrtSigTemp, QwtPlot::xBottom, -2, 2, {-2, -1, 0, 1, 2}},
        {c.TempPage, c.TempPage->ChrtSigTemp, QwtPlot::xTop, -15, 15, {-15, 0, 15}},
        {c.WindPage, c.WindPage->chrtSigDV, QwtPlot::xBottom, -5, 5, {-5, 0, 5}},
        {c.WindPage, c.WindPage->chrtSigDV, QwtPlot::xTop, -10, 10, {-10, 0, 10}},
        {c.WindPage, c.WindPage->chrtSigWind, QwtPlot::xBottom, -5, 5, {-5, 0, 5}},
        {c.ZPage, c.ZPage->ChrtZ, QwtPlot::yLeft, 0, 15, {}},
    };
    auto expectFixed = [&](const char* When) {
        for (const auto& f : fixed) {
            SCOPED_TRACE(std::string(When) + " " + f.plot->objectName().toStdString() + " axis " +
                         std::to_string(f.axis));
            window->PageControlTU->setCurrentWidget(f.page);
            QApplication::processEvents();
            ASSERT_EQ(window->PageControlTU->currentWidget(), f.page) << "page shown";
            const QwtScaleDiv div = f.plot->axisScaleDiv(f.axis);
            EXPECT_EQ(div.lowerBound(), f.min);
            EXPECT_EQ(div.upperBound(), f.max);
            if (!f.ticks.isEmpty()) {
                EXPECT_EQ(div.ticks(QwtScaleDiv::MajorTick), f.ticks);
            }
        }
        const QwtScaleDiv dVxy = c.WindPage->chrtSigWind->axisScaleDiv(QwtPlot::xTop);
        EXPECT_EQ(dVxy.upperBound(), 10) << When;
    };

    openPrimary(launchFile(base, ".TAE03"), 1);
    expectFixed("primary launch");
    openSecondary(launchFile(secondBase, ".TAE03"), 1);
    expectFixed("secondary launch");
    openPrimary(launchFile(base, ".TAE03"), 1);
    expectFixed("second primary");
    openPrimary(folder->filePath("27612.bin"), 5);
    openSecondary(folder->filePath("27612.bin"), 4);
    expectFixed("BUFR primary and secondary");
    openPrimary(launchFile(base, ".TAE03"), 1);

    // A zoom by hand, undone by a right click on the chart.
    for (const auto& f : fixed) {
        SCOPED_TRACE(f.plot->objectName().toStdString());
        window->PageControlTU->setCurrentWidget(f.page);
        QApplication::processEvents();
        QwtPlotZoomer* zoomer = f.plot->Zoomer();
        const QRectF base = zoomer->zoomBase();
        zoomer->zoom(QRectF(base.left(), base.top(), base.width() / 3, base.height() / 3));
        QApplication::processEvents();
        EXPECT_NE(f.plot->axisScaleDiv(QwtPlot::xBottom).interval(),
                  QwtInterval(base.left(), base.right()));
        QTest::mouseClick(f.plot->canvas(), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
        QApplication::processEvents();
    }
    expectFixed("zoom undone");
}

// A failed primary load leaves nothing of the sounding before it: no charts, no decoded report,
// and no export, which would write the earlier file's track in the failed file's name.
TEST_F(ViewerWindow, AFailedLoadLeavesNothingOfTheFileBefore)
{
    QTemporaryDir broken;
    QFile good(folder->filePath("27612.bin"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray message = good.readAll();
    // A message cut in its data section; a table that is not one.
    QFile cut(broken.filePath("CUT.bin"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(message.left(message.size() / 2) + "7777");
    cut.close();
    writeLines(broken.filePath("20211231-0000.TAE03"), {"not a table", "of any kind"});
    writeLines(broken.filePath("20211231-0000.info"),
               {"StationLattitude:\t55.75", "StationLongitude:\t37.5"});

    const struct {
        const char* what;
        QString first;
        int firstFilter;
        QString then;
        int thenFilter;
    } cases[] = {
        {"BUFR after BUFR", folder->filePath("27612.bin"), 5, cut.fileName(), 5},
        {"BUFR after a launch", launchFile(base, ".TAE03"), 1, cut.fileName(), 5},
        {"table after BUFR", folder->filePath("27612.bin"), 5,
         broken.filePath("20211231-0000.TAE03"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window = std::make_unique<TfmMainFrm>(settings, &dialogs);
        openPrimary(c.first, c.firstFilter);
        ASSERT_TRUE(window->idExportTraj->isEnabled());
        ASSERT_GT(window->Charts().Series.T1.Count(), 0);
        openPrimary(c.then, c.thenFilter);

        EXPECT_FALSE(window->idExportTraj->isEnabled());
        const TViewerSeries& s = window->Charts().Series;
        EXPECT_EQ(s.T1.Count() + s.XY.Count() + s.rXY1.Count() + s.p3D.Count(), 0);
        if (c.thenFilter == 5) {
            // The report of the message before is gone with it.
            EXPECT_TRUE(window->Archive().PrimUARep.Levels.empty());
            EXPECT_TRUE(window->Archive().PrimBUFRTitle.isEmpty());
        }
        EXPECT_TRUE(window->windowTitle().contains(QFileInfo(c.then).completeBaseName(),
                                                   Qt::CaseInsensitive))
            << window->windowTitle().toStdString();
        dialogs.Messages.clear();
        window->idKMLClick();
        window->idGMStaticClick();
        EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("\n").toStdString();
        EXPECT_TRUE(QDir(broken.path()).entryList({"*.kml", "*.htm"}).isEmpty());
    }
}

// The listings' columns stay under their headings: the font is of fixed pitch even where the
// platform names no fixed font (the offscreen platform names none).
TEST_F(ViewerWindow, ListingsAreInAFixedPitchFont)
{
    for (QListWidget* list : {window->lbPrim, window->lbSecWin2}) {
        EXPECT_TRUE(QFontInfo(list->font()).fixedPitch())
            << QFontInfo(list->font()).family().toStdString();
        const QFontMetrics metrics(list->font());
        EXPECT_EQ(metrics.horizontalAdvance("iiiiiiiiii"), metrics.horizontalAdvance("WWWWWWWWWW"));
        EXPECT_EQ(list->font().pixelSize(), 16);
    }
}

} // namespace
