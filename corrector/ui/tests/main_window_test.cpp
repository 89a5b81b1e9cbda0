// The corrector's window driven offscreen: open a launch, select rows in the lists and on the
// charts, reject and restore, correct a time fault, shift the flight time, type into the
// filtered edits, save with the unedited copies kept, the questions on closing, the hand-over.
#include "CorrectorCharts.h"
#include "ExtraAxis.h"
#include "MainWindow.h"
#include "MiscLib.h"
#include "PointSeries.h"
#include "support/launch_fixture.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot.h>
#include <qwt_plot_zoomer.h>

#include <algorithm>

#include <unistd.h>

namespace {

// QApplication keeps references to argc and argv, so they live for the whole test program rather
// than inside the suite.
int argc = 1;
char name[] = "main_window_test";
char* argv[] = {name, nullptr};

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One QApplication serves every test, since only one may exist at a time.
        if (!qApp)
            new QApplication(argc, argv);
    }

    void SetUp() override
    {
        // The launch files share this base and differ only by extension; dir is a fixture member,
        // so each test gets a fresh temporary folder.
        base = dir.filePath("20261123-2330");
        WriteLines(base + ".info", SampleInfoLines());
        QStringList tu, crd;
        for (int t = 0; t < 10; ++t) {
            // Ten rows per file with times 0 to 9: t=3 gives the telemetry row "3\t9.7\t80" and
            // the coordinate row "3\t250\t1.570796\t0.13".
            tu << QString("%1\t%2\t80").arg(t).arg(10 - 0.1 * t);
            crd << QString("%1\t%2\t1.570796\t%3").arg(t).arg(100 + 50 * t).arg(0.1 + 0.01 * t);
        }
        WriteLines(base + ".tu", tu);
        WriteLines(base + ".crd", crd);
        cnf = dir.filePath("korvane.CNF");
    }

    std::unique_ptr<TfmMainFrm> makeWindow(const QStringList& args = {})
    {
        // The window owns the scripted dialogs; dialogs is a borrowed pointer, valid only while
        // that window lives.
        auto d = std::make_unique<TScriptedDialogs>();
        dialogs = d.get();
        auto w = std::make_unique<TfmMainFrm>(cnf, args, std::move(d));
        w->resize(1000, 700);
        w->show();
        return w;
    }

    static void selectLines(QListView* list, int from, int to)
    {
        // Selects rows from through to inclusive and drops any earlier selection.
        list->selectionModel()->select(
            QItemSelection(list->model()->index(from, 0), list->model()->index(to, 0)),
            QItemSelectionModel::ClearAndSelect);
    }
    static QList<int> selectedLines(QListView* list)
    {
        QList<int> rows;
        for (const QModelIndex& i : list->selectionModel()->selectedIndexes())
            rows << i.row();
        // Sorted, since the order of selectedIndexes is not one to rely on.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // How many points of a series carry a mark.
    static int marked(const TPointSeries* series, TPointMark mark)
    {
        int n = 0;
        TSeriesPoint p;
        for (size_t i = 0; i < series->Rows(); ++i)
            n += series->Point(i, p) && p.Mark == mark;
        return n;
    }

    QTemporaryDir dir;
    QString base, cnf;
    TScriptedDialogs* dialogs = nullptr;
};

TEST_F(MainWindowTest, OpenSelectRejectShiftAndSave)
{
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join('|').toStdString();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Корректор:27612-20261123-2330"));
    EXPECT_EQ(w->TelemetryList()->model()->rowCount(), 10);
    EXPECT_EQ(w->Edit("edtP0")->text(), "995.3");
    EXPECT_EQ(w->Edit("edtT0")->text(), "10.00");
    EXPECT_TRUE(w->Action("SaveAll")->isEnabled());
    EXPECT_FALSE(w->Action("SaveRun")->isEnabled()); // no [TELEGM] in the settings

    // Only the first line: no selection.
    selectLines(w->TelemetryList(), 0, 0);
    EXPECT_FALSE(w->TelemetrySelection().IsSet());
    // With no selection, the reject command leaves the telemetry unchanged.
    w->idMarkTUClick();
    EXPECT_FALSE(w->TUChanged());

    // Lines 5 to 9, rejected and restored, then rejected again.
    selectLines(w->TelemetryList(), 5, 9);
    // The selection is given by the times of rows 5 and 9, which still equal their line numbers
    // before any shift.
    EXPECT_EQ(w->TelemetrySelection().FirstTime, 5);
    EXPECT_EQ(w->TelemetrySelection().LastTime, 9);
    w->idMarkTUClick();
    auto rejected = [&] { return marked(w->Charts()->EditedTemperature(), TPointMark::Rejected); };
    EXPECT_EQ(rejected(), 5);
    // A second click on the same rows restores them, and a third rejects them again.
    w->idMarkTUClick();
    EXPECT_EQ(rejected(), 0);
    w->idMarkTUClick();
    EXPECT_TRUE(w->TUChanged());

    // The flight-time shift: 301 and "abc" do nothing, 12 shifts every row but the first.
    dialogs->Texts = {QString("301"), QString("abc"), QString("12")};
    // The answers "301" and "abc" are each used up by one call and leave row 1 at time 1.
    w->idTimeShiftClick();
    w->idTimeShiftClick();
    EXPECT_EQ(w->Launch().TU.Rows[1].Time, 1);
    // With the third answer, 12, row 1 goes from 1 to 13 and coordinate row 9 from 9 to 21, while
    // row 0 stays at 0.
    w->idTimeShiftClick();
    EXPECT_EQ(w->Launch().TU.Rows[0].Time, 0);
    EXPECT_EQ(w->Launch().TU.Rows[1].Time, 13);
    EXPECT_EQ(w->Launch().CRD.Rows[9].Time, 21);
    EXPECT_EQ(w->TelemetrySelection().FirstTime, 17); // from the rows, not the list's text
    EXPECT_TRUE(w->CRDChanged());

    dialogs->Messages.clear();
    // Only the telemetry and coordinates changed, so the description reports that it has nothing
    // to save.
    w->idSaveAllClick();
    EXPECT_TRUE(
        dialogs->Messages.contains(QString::fromUtf8("Нет изменений INFO для сохранения!")));
    EXPECT_TRUE(dialogs->Messages.contains(QString::fromUtf8("Данные TU обновлены")));
    EXPECT_TRUE(dialogs->Messages.contains(QString::fromUtf8("Данные CRD обновлены")));
    // Rows 5 to 9 were rejected, so five rows are written, with shifted times and two decimals: 0,
    // 13, 14, 15, 16.
    EXPECT_EQ(FileLines(base + ".tu"),
              QStringList({"0.00\t10.00\t80.00", "13.00\t9.90\t80.00", "14.00\t9.80\t80.00",
                           "15.00\t9.70\t80.00", "16.00\t9.60\t80.00"}));
    // The unedited file is kept whole as .org.tu.
    EXPECT_EQ(FileLines(base + ".org.tu").size(), 10);
    // The copy is read-only; root can write any file, so the check does not apply when running as
    // root.
    EXPECT_FALSE(QFileInfo(base + ".org.tu").isWritable() && geteuid() != 0);
    // Saved and opened again: the lists show the files, the unedited copies are on the charts.
    EXPECT_EQ(w->TelemetryList()->model()->rowCount(), 5);
    EXPECT_TRUE(w->Launch().HasOrgTU);
    EXPECT_FALSE(w->TUChanged());
}

TEST_F(MainWindowTest, TimeFaultCorrectedByThePreviousStepWhenTheBoxIsCancelled)
{
    // Times 0, 1, 2, 3, then 1.5 and 2.5: time runs back after 3, which the opening reports.
    WriteLines(base + ".tu",
               {"0 10 80", "1 10 80", "2 10 80", "3 10 80", "1.5 10 80", "2.5 10 80"});
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    EXPECT_TRUE(dialogs->Messages.contains(QString::fromUtf8("Сбой времени tu после:3.00")));
    EXPECT_TRUE(w->Action("TLMTime")->isEnabled());
    selectLines(w->TelemetryList(), 4, 5);
    dialogs->Texts = {QString("1e39")}; // beyond a telemetry time: nothing happens
    w->idTLMTimeClick();
    EXPECT_EQ(w->Launch().TU.Rows[4].Time, 1.5f);
    EXPECT_TRUE(w->Action("TLMTime")->isEnabled());
    EXPECT_FALSE(w->TUChanged());
    // A cancelled box: the box offered 4.00, rows 4 and 5 move forward by one step to 2.5 and 3.5,
    // and they are marked as corrected.
    dialogs->Texts = {std::nullopt};
    w->idTLMTimeClick();
    EXPECT_EQ(dialogs->Presets.last(), "4.00");
    EXPECT_EQ(w->Launch().TU.Rows[4].Time, 2.5f);
    EXPECT_EQ(w->Launch().TU.Rows[5].Time, 3.5f);
    EXPECT_TRUE(w->Launch().TU.Rows[5].TimeCorrected);
    // With the fault gone, the command is disabled.
    EXPECT_FALSE(w->Action("TLMTime")->isEnabled());
    EXPECT_EQ(w->TelemetrySelection().FirstTime, 2.5);
}

TEST_F(MainWindowTest, FilteredEditsMarkTheirFileAsChangedAndSavesCheckThem)
{
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    QLineEdit* p0 = w->Edit("edtP0");
    p0->clear();
    p0->setFocus();
    // Typed keys are filtered: the letter is dropped, the first comma becomes a point and the
    // second separator is dropped, giving "850.5".
    QTest::keyClicks(p0, "85a0,5,");
    EXPECT_EQ(p0->text(), "850.5");
    EXPECT_TRUE(w->InfoChanged());
    // No unedited copy exists yet, so no change is highlighted.
    EXPECT_EQ(p0->palette().color(QPalette::Base), QColor(Qt::white));
    p0->setText("850");
    dialogs->Messages.clear();
    // "850" is refused with a message, focus goes back to the edit, and nothing is written, not
    // even the unedited copy.
    w->idSaveInfoClick();
    EXPECT_EQ(dialogs->Messages, QStringList{QString::fromUtf8("Недопустимое значение!")});
    EXPECT_EQ(w->focusWidget(), p0);
    EXPECT_FALSE(QFileInfo::exists(base + ".org.info"));
    p0->setText("850.1");
    w->idSaveInfoClick();
    // The saved file holds the new pressure and keeps the other lines, such as termcode.
    EXPECT_TRUE(FileLines(base + ".info").contains("OnGroundPressure:\t850.1"));
    EXPECT_TRUE(FileLines(base + ".info").contains("termcode:\t3"));
    EXPECT_FALSE(w->InfoChanged());
    // Opened again: the changed pressure is highlighted against the unedited copy.
    w->ReOpenClick();
    // Cyan marks a value that differs from .org.info; the untouched D0 is not marked.
    EXPECT_EQ(w->Edit("edtP0")->palette().color(QPalette::Base), QColor(0, 255, 255));
    EXPECT_NE(w->Edit("edtD0")->palette().color(QPalette::Base), QColor(0, 255, 255));
}

TEST_F(MainWindowTest, ChartClicksSelectListLinesAndTheCoordinateZoomMovesTheExtraAxes)
{
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    // Two clicks make a range, rows 3 to 6, so four points on the track carry the selection mark.
    emit w->Charts()->CoordinateRowClicked(3);
    emit w->Charts()->CoordinateRowClicked(6);
    EXPECT_EQ(w->CoordinateSelection().FirstIndex, 3);
    EXPECT_EQ(w->CoordinateSelection().LastIndex, 6);
    EXPECT_EQ(marked(w->Charts()->EditedTrack(), TPointMark::Selected), 4);
    emit w->Charts()->CoordinateRowClicked(8); // a new single-line selection
    EXPECT_EQ(selectedLines(w->CoordinateList()), QList<int>{8});

    TExtraAxis* z = w->Charts()->HeightAxis();
    // Asserted first, since the zoom checks below mean nothing unless the axis starts out
    // automatic.
    ASSERT_TRUE(z->IsAutoScale());
    QwtPlotZoomer* zoomer = w->Charts()->CoordinateZoomer();
    const QRectF base = zoomer->zoomBase();
    // Zooming into a quarter of the base fixes the extra axis's scale; zoom(0) returns to the base
    // and restores auto scaling.
    zoomer->zoom(QRectF(base.left(), base.top(), base.width() / 2, base.height() / 2));
    EXPECT_FALSE(z->IsAutoScale());
    zoomer->zoom(0);
    EXPECT_TRUE(z->IsAutoScale());
}

TEST_F(MainWindowTest, ClickingAnElevationPointOnItsExtraAxisSelectsItsRow)
{
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    // The coordinates page is made current so the plot has its real size, then replotted so its
    // maps match the screen.
    w->findChild<QTabWidget*>("pgcPages")->setCurrentIndex(1);
    QwtPlot* plot = w->Charts()->Coordinates();
    plot->replot();
    QApplication::processEvents();
    const tCRDItem& row = w->Launch().CRD.Rows[5];
    // Row 5's point in canvas pixels: the time goes through the bottom axis, and the elevation
    // through the extra axis's own map of the left one.
    const double x = plot->canvasMap(QwtPlot::xBottom).transform(row.Time);
    const double y =
        w->Charts()->ElevationAxis()->Map(plot->canvasMap(QwtPlot::yLeft)).transform(row.Elevation);
    QTest::mouseClick(plot->canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(qRound(x), qRound(y)));
    EXPECT_EQ(selectedLines(w->CoordinateList()), QList<int>{5});
}

TEST_F(MainWindowTest, ClosingAsksForEachChangedFileAndRemembersTheFolder)
{
    // The argument is the folder the open dialog starts in.
    auto w = makeWindow({dir.path()});
    dialogs->Launch = base + ".info";
    w->OpenClick();
    EXPECT_EQ(dialogs->ChosenFrom, dir.path());
    w->Edit("edtV0")->setFocus();
    // The typed V0 changes the description and the rejection changes the telemetry, so closing
    // asks about both.
    QTest::keyClicks(w->Edit("edtV0"), "5");
    selectLines(w->TelemetryList(), 2, 3);
    w->idMarkTUClick();
    // Answers are used in order: No to the initial data, then Cancel to the telemetry, which
    // refuses the close.
    dialogs->Answers = {TCorrectorDialogs::Answer::No, TCorrectorDialogs::Answer::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs->Asked,
              QStringList({QString::fromUtf8("Начальные данные"), QString::fromUtf8("Данные TU")}));
    // No leaves the description as it was; Yes saves the telemetry, whose 10 rows less the two
    // rejected leave 8.
    dialogs->Answers = {TCorrectorDialogs::Answer::No, TCorrectorDialogs::Answer::Yes};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(FileLines(base + ".tu").size(), 8);
    EXPECT_EQ(FileLines(base + ".info"), SampleInfoLines());
    // The folder of the opened launch is remembered with a trailing slash.
    EXPECT_TRUE(FileLines(cnf).contains("Path=" + dir.path() + "/"));
}

TEST_F(MainWindowTest, UniversalTimeSaveAsksForTheDifference)
{
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    // "x" gets the message that it was not understood, 13 is over 12 hours and writes nothing, and
    // 3 writes copies named for 23:30 less 3 hours, that is 20.30.
    dialogs->Texts = {QString("x"), QString("13"), QString("3")};
    w->mniSaveQevraClick();
    EXPECT_EQ(dialogs->Messages.last(), QString::fromUtf8("Извините, не поняла?!"));
    w->mniSaveQevraClick(); // beyond 12 hours: ignored
    EXPECT_EQ(QDir(dir.path()).entryList({"23.11.2026*"}).size(), 0);
    w->mniSaveQevraClick();
    EXPECT_EQ(QDir(dir.path()).entryList({"23.11.2026-20.30.*"}).size(), 3);
    EXPECT_EQ(dialogs->Messages.last(), QString::fromUtf8("Данные CRD скопированы"));
}

TEST_F(MainWindowTest, ClosingWithoutAnOpenedLaunchKeepsTheLastFolder)
{
    // Settings that already remember a folder.
    WriteLines(cnf, {"[OPTIONS]", "Src=/data/src", "Path=/data/old/"});
    auto w = makeWindow({"/data/elsewhere"});
    // No launch is scripted, so the dialog ends with none chosen.
    w->OpenClick(); // cancelled: no launch chosen
    EXPECT_EQ(dialogs->ChosenFrom, "/data/elsewhere");
    EXPECT_TRUE(w->close());
    // Nothing was opened, so the remembered folder stays as it was.
    EXPECT_TRUE(FileLines(cnf).contains("Path=/data/old/"));
}

TEST_F(MainWindowTest, InvalidRadiosondeCodesMakeTheCodeReadOnly)
{
    // A code set that the settings check refuses, as the expected message shows.
    WriteLines(cnf, {"[RaRa]", "Set=90;100"});
    auto w = makeWindow();
    EXPECT_EQ(
        dialogs->Messages,
        QStringList{QString::fromUtf8(
            "90;100 набор кодов радиозондов задан неверно, редактирование кода невозможно!")});
    EXPECT_TRUE(w->Edit("edtRaRa")->isReadOnly());
}

// A telemetry file that cannot be read whole: the initial data and the rows before the bad line
// stay on screen, nothing can be saved, and closing asks nothing and writes nothing.
TEST_F(MainWindowTest, AnUnreadableTelemetryFileIsShownAsFarAsItWasReadAndNeverSaved)
{
    WriteLines(base + ".tu", {"0 10 80", "1 9.9 80", "2 9.8 80", "3O00.00 9.7 80", "4 9.6 80"});
    const QStringList tu = FileLines(base + ".tu");
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    ASSERT_FALSE(dialogs->Messages.isEmpty());
    EXPECT_TRUE(dialogs->Messages.last().startsWith(base + QString::fromUtf8(".tu, строка 4:")))
        << dialogs->Messages.last().toStdString();
    EXPECT_EQ(w->Edit("edtP0")->text(), "995.3");
    EXPECT_EQ(w->TelemetryList()->model()->rowCount(), 3);
    EXPECT_EQ(w->Charts()->EditedTemperature()->Rows(), 3u);
    // Every save, the hand-over and the reject command are disabled; only reopening stays
    // possible.
    for (const char* name : {"SaveAll", "SaveInfo", "SaveTLM", "SaveQevra", "SaveRun", "MarkTU"})
        EXPECT_FALSE(w->Action(name)->isEnabled()) << name;
    EXPECT_TRUE(w->Action("ReOpen")->isEnabled());
    selectLines(w->TelemetryList(), 1, 2);
    // Calling the reject command anyway changes nothing that closing would ask about.
    w->idMarkTUClick();
    dialogs->Asked.clear();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(dialogs->Asked.isEmpty());
    EXPECT_EQ(FileLines(base + ".tu"), tu);
    EXPECT_FALSE(QFileInfo::exists(base + ".org.tu"));
}

// A launch whose description is refused is not opened: no value or name of it (or of the launch
// shown before) stays on screen, its edits take no typing, no save or hand-over writes anything,
// closing asks nothing, and its files stay byte for byte as they were.
TEST_F(MainWindowTest, ALaunchWhoseDescriptionIsRefusedCannotBeSavedOrHandedOver)
{
    // Each case writes a launch in which one line of a description file is replaced.
    struct Case {
        const char *file, *from, *to;
    };
    // A latitude beyond the limits, a minute that is not a number, and the same bad minute placed
    // only in the unedited copy while .info itself is good.
    const Case cases[] = {
        {".info", "StationLattitude:\t55.750", "StationLattitude:\t1e39"},
        {".info", "StartMinute:\t30", "StartMinute:\txx"},
        {".org.info", "StartMinute:\t30", "StartMinute:\txx"},
    };
    // A file that cannot be opened reads as empty bytes.
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QDir(dir.path()).mkdir("TEMP");
    // The hand-over is configured, so its refusal below comes from the launch and not from the
    // settings.
    WriteLines(cnf, {"[TELEGM]", "EXE=/bin/true", "TEMP=" + dir.filePath("TEMP")});
    QDir(dir.path()).mkdir("other");
    const QString refused = dir.filePath("other/20261123-2330");
    for (const Case& c : cases) {
        QStringList info = SampleInfoLines();
        info.replaceInStrings(c.from, c.to);
        // Clears the previous case's files so that each case starts from the same set.
        for (const char* ext : {".info", ".org.info", ".tu", ".crd"})
            QFile::remove(refused + ext);
        WriteLines(refused + ".info", SampleInfoLines());
        WriteLines(refused + c.file, info);
        QFile::copy(base + ".tu", refused + ".tu");
        QFile::copy(base + ".crd", refused + ".crd");
        const QStringList before = QDir(dir.filePath("other")).entryList(QDir::Files, QDir::Name);
        const QByteArray infoBytes = bytes(refused + ".info");

        auto w = makeWindow();
        // A good launch is shown first so the test can check that none of its values survive the
        // refusal.
        w->OpenFlight(base + ".info"); // the launch shown before
        dialogs->Messages.clear();
        w->OpenFlight(refused + ".info");
        ASSERT_FALSE(dialogs->Messages.isEmpty()) << c.to;
        EXPECT_TRUE(dialogs->Messages.first().startsWith(QString::fromUtf8("Info-файл ошибка!")))
            << dialogs->Messages.first().toStdString();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Корректор"));
        EXPECT_FALSE(w->Launch().IsOpen());
        for (const char* name : {"edtP0", "edtD0", "edtV0", "edtClouds", "edtLat", "edtMin"})
            EXPECT_TRUE(w->Edit(name)->text().isEmpty()) << name;
        // Typing goes nowhere while no launch is open.
        for (const char* name : {"edtP0", "edtD0", "edtV0", "edtClouds", "edtT0", "edtSR0"}) {
            w->Edit(name)->setFocus();
            QTest::keyClicks(w->Edit(name), "5");
            EXPECT_TRUE(w->Edit(name)->text().isEmpty()) << name;
        }
        EXPECT_FALSE(w->InfoChanged() || w->TUChanged() || w->CRDChanged());
        for (const char* name : {"Save", "SaveAll", "SaveInfo", "SaveRun", "SaveQevra", "ReOpen"})
            EXPECT_FALSE(w->Action(name)->isEnabled()) << name;
        // The commands called all the same write nothing.
        dialogs->Texts = {QString("3")};
        // Every question that could come is answered yes, so only the refusal itself can be what
        // keeps the files unchanged.
        dialogs->Confirms = {true, true};
        w->idSaveAllClick();
        w->mniSaveRunClick();
        w->mniSaveQevraClick();
        dialogs->Asked.clear();
        dialogs->Answers = {TCorrectorDialogs::Answer::Yes, TCorrectorDialogs::Answer::Yes,
                            TCorrectorDialogs::Answer::Yes};
        EXPECT_TRUE(w->close());
        EXPECT_TRUE(dialogs->Asked.isEmpty()) << dialogs->Asked.join('|').toStdString();
        EXPECT_EQ(bytes(refused + ".info"), infoBytes) << c.to;
        EXPECT_EQ(QDir(dir.filePath("other")).entryList(QDir::Files, QDir::Name), before) << c.to;
        // An empty hand-over folder means nothing was copied there.
        EXPECT_TRUE(QDir(dir.filePath("TEMP")).entryList(QDir::Files).isEmpty()) << c.to;
    }
}

// The unedited series and their legend entries show only for the copies the launch has.
TEST_F(MainWindowTest, LegendsShowTheUneditedSeriesOnlyWithTheirCopies)
{
    // Counts the visible legend entries whose titles carry the prefix that the unedited series
    // use.
    auto legend = [](QwtPlot* plot) {
        QStringList titles;
        for (const QwtLegendLabel* l : plot->legend()->findChildren<QwtLegendLabel*>())
            if (!l->isHidden())
                titles << l->text().text();
        return titles.filter(QString::fromUtf8("Исх.")).size();
    };
    auto w = makeWindow();
    TCorrectorCharts* c = w->Charts();
    // With no launch, and then with a launch that has no unedited copies, there are no such
    // entries, and every unedited series is hidden.
    EXPECT_EQ(legend(c->Telemetry()) + legend(c->Coordinates()) + legend(c->Track()), 0);
    w->OpenFlight(base + ".info");
    EXPECT_EQ(legend(c->Telemetry()) + legend(c->Coordinates()) + legend(c->Track()), 0);
    for (const TPointSeries* s : c->AllSeries())
        if (s->title().text().startsWith(QString::fromUtf8("Исх."))) {
            EXPECT_FALSE(s->isVisible()) << s->title().text().toStdString();
        }
    selectLines(w->TelemetryList(), 2, 3);
    w->idMarkTUClick();
    w->SaveTLMClick(); // makes the unedited telemetry copy and opens the launch again
    // After the telemetry save there are two such entries on the telemetry chart and none
    // elsewhere.
    EXPECT_EQ(legend(c->Telemetry()), 2);
    EXPECT_EQ(legend(c->Coordinates()) + legend(c->Track()), 0);
    selectLines(w->CoordinateList(), 2, 3);
    w->idMarkCRDClick();
    w->SaveCRDClick();
    // The coordinates copy adds four entries on the coordinates chart and one on the track.
    EXPECT_EQ(legend(c->Coordinates()), 4);
    EXPECT_EQ(legend(c->Track()), 1);
}

// The list is as wide as its widest line drawn with its own tab stops: the last column is never
// cut, and a narrow list scrolls sideways.
TEST_F(MainWindowTest, ListLinesAreNeverCut)
{
    // The third line ends in a note longer than any list is wide, and its times have five digits
    // before the point.
    WriteLines(base + ".tu",
               {"0\t-1.5\t79.08", "1\t-1.6\t79.1",
                QString::fromUtf8("10000.25\t-45.55\t100.00\tпримечание радиолокатора к строке, "
                                  "длиннее любой ширины списка"),
                "10001.25\t-45.5\t99.08"});
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    QListView* list = w->TelemetryList();
    QAbstractItemDelegate* delegate = list->itemDelegate();
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    // One hint serves every row, since the size does not depend on the row.
    const QSize hint = delegate->sizeHint(option, list->model()->index(0, 0));
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // Drawn on a canvas twice as wide, the line's ink stays within the width reported.
        QImage image(hint.width() * 2, hint.height(), QImage::Format_RGB32);
        // Pixels of this colour or of the background are not counted as ink.
        const QColor blank(1, 2, 3);
        image.fill(blank);
        option.rect = QRect(0, 0, hint.width() * 2, hint.height());
        const QColor background = list->palette().color(QPalette::Base);
        QPainter painter(&image);
        delegate->paint(&painter, option, list->model()->index(row, 0));
        painter.end();
        int right = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) != background && image.pixelColor(x, y) != blank)
                    right = std::max(right, x);
        // Each row leaves some ink, and its rightmost pixel lies left of the reported width.
        EXPECT_GT(right, 0) << row;
        EXPECT_LT(right, hint.width()) << row;
    }
    // The list's tab is made current so that its viewport has a real width.
    qobject_cast<QTabWidget*>(list->parentWidget()->parentWidget())->setCurrentWidget(list);
    QApplication::processEvents();
    // The hint is wider than the viewport, so the scroll range must cover at least the difference.
    ASSERT_GT(hint.width(), list->viewport()->width());
    EXPECT_GE(list->horizontalScrollBar()->maximum(), hint.width() - list->viewport()->width());
}

// Opening shows its progress from 0 to 100 (a box that shows after a second).
TEST_F(MainWindowTest, OpeningReportsItsProgress)
{
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    // At least two reports, the start and the end; they begin at 0, end at 100 and never go back.
    ASSERT_GE(dialogs->Percents.size(), 2u);
    EXPECT_EQ(dialogs->Percents.front(), 0);
    EXPECT_EQ(dialogs->Percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(dialogs->Percents.begin(), dialogs->Percents.end()));
}

// The .info's values beyond the telegram generator's limits are named at the opening and asked
// about before saving (no by default); a telemetry file another program appended to is not
// written over without a question either.
TEST_F(MainWindowTest, SavesAskAboutValuesBeyondLimitsAndFilesChangedElsewhere)
{
    QStringList info = SampleInfoLines();
    // A latitude of 95 is beyond the generator's limits, and the opening names it with its line.
    info.replaceInStrings("StationLattitude:\t55.750", "StationLattitude:\t95");
    WriteLines(base + ".info", info);
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    EXPECT_TRUE(
        dialogs->Messages.join('|').contains(QString::fromUtf8("строка 3: StationLattitude")));
    w->Edit("edtV0")->setFocus();
    QTest::keyClicks(w->Edit("edtV0"), "5");
    // Left unanswered, the question takes its default, no: the file is untouched and the
    // description stays changed.
    w->idSaveInfoClick();
    EXPECT_EQ(dialogs->Asked, QStringList{QString::fromUtf8("Недопустимые значения")});
    EXPECT_EQ(FileLines(base + ".info"), info);
    EXPECT_TRUE(w->InfoChanged());

    selectLines(w->TelemetryList(), 2, 3);
    w->idMarkTUClick();
    QFile tu(base + ".tu");
    ASSERT_TRUE(tu.open(QIODevice::Append));
    // A row appended by another program, with a CRLF ending.
    tu.write("10\t9.0\t80\r\n");
    tu.close();
    const QStringList appended = FileLines(base + ".tu");
    dialogs->Asked.clear();
    dialogs->Confirms = {true}; // the values: save them; the changed file: default, no
    // The values are confirmed, then the changed file is refused by default, so the appended file
    // stays as it is and the telemetry stays changed.
    w->SaveTLMClick();
    EXPECT_EQ(dialogs->Asked, QStringList({QString::fromUtf8("Недопустимые значения"),
                                           QString::fromUtf8("Файл изменён")}));
    EXPECT_EQ(FileLines(base + ".tu"), appended);
    EXPECT_TRUE(w->TUChanged());
}

TEST_F(MainWindowTest, SaveAndProcessHandsTheLaunchToTheConfiguredProgram)
{
    const QString program = dir.filePath("generator");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its first argument to a .part file and then renames it, so the waiting
    // test never reads it half written.
    script.write("#!/bin/sh\nf=\"$(dirname \"$0\")/started\"\n"
                 "echo \"$1\" > \"$f.part\" && mv \"$f.part\" \"$f\"\n");
    script.close();
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(dir.path()).mkdir("TEMP");
    WriteLines(cnf, {"[TELEGM]", "EXE=" + program, "TEMP=" + dir.filePath("TEMP")});
    auto w = makeWindow();
    w->OpenFlight(base + ".info");
    ASSERT_TRUE(w->Action("SaveRun")->isEnabled());
    selectLines(w->TelemetryList(), 2, 3);
    w->idMarkTUClick();
    w->mniSaveRunClick();
    WaitForFile(dir.filePath("started")); // written whole, then renamed
    // The program is given a pattern for the launch's files in the hand-over folder.
    EXPECT_EQ(FileLines(dir.filePath("started")).join("").trimmed().toStdString(),
              dir.filePath("TEMP/20261123-2330.*").toStdString());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("TEMP/20261123-2330.crd")));
    // Copies in the hand-over folder are no save: the archive's launch keeps its change, and
    // closing asks about it.
    EXPECT_EQ(FileLines(base + ".tu").size(), 10);
    EXPECT_TRUE(w->TUChanged());
    dialogs->Asked.clear();
    // Cancel refuses the close, and the only question asked was about the telemetry.
    dialogs->Answers = {TCorrectorDialogs::Answer::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs->Asked, QStringList{QString::fromUtf8("Данные TU")});
}

// Handed over into its own folder, the launch's files are saved: nothing is left to ask.
// Also for a launch whose files have upper-case extensions: its own files are written over, and
// the folder never holds a second telemetry version.
TEST_F(MainWindowTest, SaveAndProcessIntoTheLaunchsOwnFolderIsASave)
{
    // The hand-over folder is the launch's own folder.
    WriteLines(cnf, {"[TELEGM]", "EXE=/bin/true", "TEMP=" + dir.path()});
    for (const char* ext : {".tu", ".TU"}) {
        // The second pass renames the file saved by the first pass to the upper-case extension.
        QFile::rename(base + ".tu", base + ext);
        auto w = makeWindow();
        w->OpenFlight(base + ".info");
        selectLines(w->TelemetryList(), 2, 3);
        w->idMarkTUClick();
        w->mniSaveRunClick();
        // First pass: 10 rows less the two rejected leave 8; second pass: those 8 less two more
        // leave 6.
        EXPECT_EQ(FileLines(base + ext).size(), ext == std::string(".tu") ? 8 : 6);
        // In both passes the folder holds just one file under the lower-case telemetry name.
        EXPECT_EQ(QDir(dir.path()).entryList({"20261123-2330.tu"}, QDir::Files).size(), 1) << ext;
        // Writing into its own folder counts as a save, so nothing is left changed and closing
        // asks nothing.
        EXPECT_FALSE(w->TUChanged());
        dialogs->Asked.clear();
        EXPECT_TRUE(w->close());
        EXPECT_TRUE(dialogs->Asked.isEmpty());
    }
}

} // namespace
