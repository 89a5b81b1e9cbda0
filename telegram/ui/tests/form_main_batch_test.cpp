#include "form_main.h"
#include "support/graph_test_support.h"

#include "form_select_launch.h"
#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "passes/telegram_pass.h"
#include "settings/settings.h"
#include "setup_dialog.h"
#include "support/prompt_recorder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>

#include "zoomer.h"
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

namespace {

// The example configuration in a folder of its own; the settings store in another.
struct Environment {
    Environment()
    {
        graph_test::app();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        QSettings::setDefaultFormat(QSettings::NativeFormat);
        const QDir examples(QString::fromLocal8Bit(qgetenv("STATION_SOURCE_DIR")) +
                            "/examples/config");
        for (const QString& file : examples.entryList(QDir::Files))
            QFile::copy(examples.filePath(file), config.filePath(file));
        // The log is off, as at most stations: these tests do not look at it.
        QFile main(config.filePath("DRZ_SETTINGS.XML"));
        main.open(QIODevice::ReadOnly);
        QByteArray text = main.readAll();
        main.close();
        text.replace("loggerEnabled=\"true\"", "loggerEnabled=\"false\"");
        main.open(QIODevice::WriteOnly | QIODevice::Truncate);
        main.write(text);
        main.close();
        settings::setApplicationFolder(config.path());
    }
    QTemporaryDir store;
    QTemporaryDir config;
};

Environment& environment()
{
    static Environment instance;
    return instance;
}

// Three short synthetic launches on two dates, each with one saved special-point edit.
struct Launch {
    int day, hour, sonde;
};
const Launch launches[] = {{23, 23, 89}, {24, 5, 89}, {24, 11, 90}};

// The launch's base name in the archive's compact naming.
QString launchBase(const Launch& l)
{
    return QString::asprintf("202611%02d-%02d30", l.day, l.hour);
}

// The launches written by the project's flight generator, each with a saved special-point edit.
void writeLaunch(const QString& folder, const Launch& l, int burstHeight)
{
    const QString program =
        qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen";
    QProcess p;
    p.start(program,
            {"--folder", folder, "--naming", "compact", "--start",
             QString::asprintf("2026-11-%02dT%02d:30", l.day, l.hour), "--sonde-type",
             QString::number(l.sonde), "--burst-height", QString::number(burstHeight),
             "--ascent-rate", "6", "--telemetry-interval", "2", "--coordinate-interval", "2"});
    ASSERT_TRUE(p.waitForFinished(-1) && p.exitCode() == 0)
        << p.readAllStandardError().toStdString();
    QFile::remove(folder + "/" + launchBase(l) + ".truth.txt");
}

void writeArchive(const QString& folder)
{
    for (const Launch& l : launches) {
        writeLaunch(folder, l, 12000);
        QFile sp2(folder + "/" + launchBase(l) + ".sp2");
        ASSERT_TRUE(sp2.open(QIODevice::WriteOnly));
        sp2.write("A 1000 T\r\nD 0 V\r\n");
    }
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Runs `action` on the modal dialog that the next call opens.
void onNextModal(std::function<void(QDialog*)> action, int tries = 200)
{
    QTimer::singleShot(10, [action, tries] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            action(dialog);
        else if (tries > 0)
            onNextModal(action, tries - 1);
    });
}

// Chooses the launch of a date and a time in the archive chooser and accepts it.
void chooseInChooser(FormSelectLaunch* chooser, const QString& date, const QString& time)
{
    onNextModal([chooser, date, time](QDialog*) {
        auto rows = chooser->form->lstDate->findItems(date, Qt::MatchExactly);
        ASSERT_FALSE(rows.isEmpty()) << date.toStdString();
        chooser->form->lstDate->setCurrentItem(rows.first());
        auto times = chooser->form->lstTime->findItems(time, Qt::MatchExactly);
        ASSERT_FALSE(times.isEmpty()) << time.toStdString();
        chooser->form->lstTime->setCurrentItem(times.first());
        chooser->form->cmdOk->click();
    });
}

class FormMainBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment();
        ASSERT_TRUE(archive.isValid());
        writeArchive(archive.path());
        QSettings("LESMO_METEO", "VOLSTRAND").setValue("/ARCHIVE_PATH", archive.path());
        window = std::make_unique<FormMain>();
        window->prompts = std::make_unique<prompt_recorder>();
    }
    void TearDown() override { window.reset(); }

    // Processes the launch alone, as choosing it with its saved edits accepted does.
    static void processAlone(const QString& base)
    {
        launch_info launch;
        launch_pass_options options;
        options.quiet = false;
        options.auto_accept = true;
        ASSERT_TRUE(run_launch_pass(launch, base + ".info", options));
        run_telegram_pass(launch);
    }

    QTemporaryDir archive;
    std::unique_ptr<FormMain> window;
};

TEST_F(FormMainBatchTest, BatchWritesWhatEachLaunchAloneWritesAndKeepsEdits)
{
    // The same three launches, processed one by one by the core, in a second folder.
    QTemporaryDir alone;
    for (const QString& file : QDir(archive.path()).entryList(QDir::Files))
        QFile::copy(archive.filePath(file), alone.filePath(file));
    for (const Launch& l : launches)
        processAlone(alone.filePath(launchBase(l)));

    onNextModal(
        [](QDialog* chooser) { static_cast<FormSelectLaunch*>(chooser)->form->cmdOk->click(); });
    window->openBatchProcessingWindow();
    EXPECT_EQ(window->batchLaunches, 3);

    const QStringList expected = QDir(alone.path()).entryList(QDir::Files);
    const QStringList written = QDir(archive.path()).entryList(QDir::Files);
    EXPECT_EQ(written, expected);
    for (const QString& file : expected)
        EXPECT_EQ(contents(archive.filePath(file)), contents(alone.filePath(file)))
            << file.toStdString();
    for (const Launch& l : launches) {
        const QByteArray sp2 = contents(archive.filePath(launchBase(l) + ".sp2"));
        EXPECT_TRUE(sp2.contains("A 1000") && sp2.contains(" T")) << sp2.toStdString();
    }
}

TEST_F(FormMainBatchTest, AutoUpdateReloadsShownLaunchAndKeepsEditedText)
{
    const Launch& shown = launches[0];
    chooseInChooser(window->launchChooser, "2026.11.23", "23:30");
    window->select_launch();
    ASSERT_FALSE(window->noLaunch);
    const QString path = currentLaunchPath;
    const QString kn04 = window->ui->text_kn04->toPlainText();
    ASSERT_FALSE(kn04.isEmpty());
    EXPECT_TRUE(path.contains(launchBase(shown)));

    // The observer browses another date in the chooser and closes it: the tick reloads the
    // launch on screen, not the one highlighted.
    onNextModal([this](QDialog* chooser) {
        window->launchChooser->form->lstDate->setCurrentRow(
            window->launchChooser->form->lstDate->count() - 1);
        chooser->reject();
    });
    window->launchChooser->exec();
    window->toggleAutoUpdateTimer();
    window->autoUpdateTick();
    EXPECT_EQ(currentLaunchPath, path);
    EXPECT_EQ(window->ui->edit_date->text(), "2026.11.23");
    EXPECT_EQ(window->ui->text_kn04->toPlainText(), kn04);

    // A hand edit in a telegram box survives the ticks until the next pass is asked for.
    window->ui->text_kn04->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->ui->text_kn04, " 88888");
    window->autoUpdateTick();
    EXPECT_TRUE(window->ui->text_kn04->toPlainText().endsWith(" 88888"));
    window->update_launch();
    EXPECT_EQ(window->ui->text_kn04->toPlainText(), kn04);
    window->toggleAutoUpdateTimer();
    EXPECT_FALSE(window->updateTimer->isActive());
}

// Notes each warning and, like an auto-update tick arriving while its box is open, asks the
// window to reload.
class TickingPrompts : public prompt_recorder {
public:
    explicit TickingPrompts(FormMain& window) : window(window) {}
    void warning(const QString& title, const QString& text) override
    {
        prompt_recorder::warning(title, text);
        window.autoUpdateTick();
    }
    FormMain& window;
};

TEST_F(FormMainBatchTest, UnwritableFilesAreNamedOnceAndNeverFreeTheLaunchInUse)
{
    // A read-only share: a folder stands where each launch's special-point file goes.
    for (const Launch& l : launches)
        ASSERT_TRUE(QDir(archive.path()).mkdir(launchBase(l) + ".sp"));

    // The batch run shows no box and counts the launches whose files were not written.
    onNextModal(
        [](QDialog* chooser) { static_cast<FormSelectLaunch*>(chooser)->form->cmdOk->click(); });
    window->openBatchProcessingWindow();
    EXPECT_EQ(window->batchLaunches, 3);
    EXPECT_EQ(window->batchWarnings.filter(".sp").size(), 3)
        << window->batchWarnings.join('\n').toStdString();
    EXPECT_TRUE(static_cast<prompt_recorder*>(window->prompts.get())->warnings.isEmpty());
    ASSERT_TRUE(window->launch);
    // The launch left on screen answers to the window, not to the finished batch run.
    EXPECT_EQ(window->launch->progress_bar, window->prompts.get());

    // A graph edit's pass: one warning names the file, the status bar too, and a tick during
    // the warning leaves the launch in use alone.
    auto ticking = std::make_unique<TickingPrompts>(*window);
    TickingPrompts* prompts = ticking.get();
    window->prompts = std::move(ticking);
    window->launch->progress_bar = prompts;
    window->toggleAutoUpdateTimer();
    const launch_info* inUse = window->launch.get();
    window->makeTelegramms(1);
    EXPECT_EQ(window->launch.get(), inUse);
    ASSERT_EQ(prompts->warnings.size(), 1);
    EXPECT_TRUE(prompts->warnings[0].contains(launchBase(launches[2]) + ".sp"))
        << prompts->warnings[0].toStdString();
    EXPECT_TRUE(window->statusBar()->currentMessage().contains(".sp"));
    // Once the pass is over, the ticks reload again (and the reload's pass warns once more).
    window->autoUpdateTick();
    EXPECT_EQ(prompts->warnings.size(), 2);
    window->toggleAutoUpdateTimer();
}

TEST_F(FormMainBatchTest, ChosenLaunchOpensTheDragWindowsAtTheSetSizes)
{
    chooseInChooser(window->launchChooser, "2026.11.23", "23:30");
    window->select_launch();
    ASSERT_TRUE(window->zoomerTermo);
    // The observer sets the temperature window in the set-up dialog (the sonde's profile keeps it).
    const auto setTemperatureWindow = [this](const QString& x, const QString& y) {
        setupDialog dialog(window.get());
        dialog.xTempWin->setText(x);
        dialog.yTempWin->setText(y);
        dialog.saveSetup();
    };
    const QString tx = QString::number(settings::instance()->m_tx),
                  ty = QString::number(settings::instance()->m_ty);
    setTemperatureWindow("7", "3");
    chooseInChooser(window->launchChooser, "2026.11.24", "05:30");
    window->select_launch();
    ASSERT_TRUE(window->zoomerTermo);
    EXPECT_EQ(window->zoomerTermo->windowSize(), QSizeF(7, 3));
    setTemperatureWindow(tx, ty);
}

TEST_F(FormMainBatchTest, ComparisonLeavesMainLaunchTelegramsUnchanged)
{
    chooseInChooser(window->launchChooser, "2026.11.23", "23:30");
    window->select_launch();
    ASSERT_FALSE(window->noLaunch);
    const QString kn04 = window->ui->text_kn04->toPlainText();
    const QString kn04File = archive.filePath(launchBase(launches[0]) + ".KN04");
    const QByteArray kn04Bytes = contents(kn04File);
    const int sonde = settings::instance()->currentSondeIndex();

    // A launch of another day, hour and sonde type.
    chooseInChooser(window->launchChooser, "2026.11.24", "11:30");
    window->selectCompareLaunch();
    const QString report = window->ui->compareAnalyseOut->toPlainText();
    EXPECT_TRUE(report.startsWith(
        QString::fromUtf8("Сравнение пусков радиозондов\n[1] от 2026.11.23 23:30\n[2] и "
                          "2026.11.24 11:30\n\nВысота пусков\n")))
        << report.toStdString();
    EXPECT_EQ(window->ui->edit_date->text(), "2026.11.23");

    // The next pass of the loaded launch (an edit on a graph, an update) makes the same texts.
    window->makeTelegramms(0);
    EXPECT_EQ(window->ui->text_kn04->toPlainText(), kn04);
    EXPECT_EQ(contents(kn04File), kn04Bytes);
    EXPECT_EQ(settings::instance()->currentSondeIndex(), sonde);
}

TEST_F(FormMainBatchTest, StatusTextsAndSondeLabel)
{
    settings::instance()->m_currentSondeIndex = -1;
    window->updateSondeLabel();
    EXPECT_EQ(sondeLabel->text(), QString::fromUtf8("Зонд: Не выбран"));
    const struct {
        int type;
        double y;
        const char* text;
    } cases[] = {{1, -12.34, " Температура: -12.3"},
                 {2, 81.6, " Влажность: 82"},
                 {3, 270.2, " Направление ветра: 270"},
                 {4, 12.4, " Скорость ветра: 12"},
                 {5, 3.4, " Температура и влажность: 3"}};
    for (const auto& c : cases) {
        window->updateStatus(c.y, 0, c.type);
        EXPECT_EQ(statusLabel->text(), QString::fromUtf8(c.text));
    }
    window->updateStatus(1, 0, 9);
    EXPECT_EQ(statusLabel->text(), QString::fromUtf8(cases[4].text));
}

TEST_F(FormMainBatchTest, CorridorButtonFollowsCorridorAfterEachClick)
{
    const bool before = window->corridorOn;
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(window->ui->bCorridor, Qt::LeftButton);
        EXPECT_EQ(window->ui->bCorridor->isChecked(), window->corridorOn);
    }
    EXPECT_EQ(window->corridorOn, before);
}

TEST_F(FormMainBatchTest, ClipboardKeepsPlainTextOnce)
{
    QClipboard* clipboard = QApplication::clipboard();
    for (int i = 0; i < 3; ++i)
        window->text_kn04_textSelected(true);
    auto* html = new QMimeData;
    html->setHtml("<b>TTAA</b>");
    html->setText("TTAA");
    clipboard->setMimeData(html);
    EXPECT_EQ(clipboard->mimeData()->formats(), QStringList{"text/plain"});
    EXPECT_EQ(clipboard->text(), "TTAA");
    auto* again = new QMimeData;
    again->setHtml("<b>TTBB</b>");
    clipboard->setMimeData(again);
    EXPECT_TRUE(clipboard->mimeData()->hasHtml());
}

} // namespace

namespace {

int markedLevels(const launch_info& launch, unsigned char profile_level::*mark)
{
    int n = 0;
    for (const auto& level : launch.levels)
        n += (level).*mark ? 1 : 0;
    return n;
}

TEST_F(FormMainBatchTest, SpecialPointCommandsActOnTheirKind)
{
    // Before any graph exists the commands find no zoomer and do nothing.
    window->clearSpecialPoints();
    window->deletePointFromZoomer();
    window->toggleAllowAddPoints();

    chooseInChooser(window->launchChooser, "2026.11.23", "23:30");
    window->select_launch();
    ASSERT_TRUE(window->launch);
    ASSERT_TRUE(window->zoomerTermo);
    const launch_info& launch = *window->launch;
    const int humidity = markedLevels(launch, &profile_level::sp_u);
    ASSERT_GT(markedLevels(launch, &profile_level::sp_t), 0);
    ASSERT_GT(humidity, 0);
    window->clearTSpecialPoints();
    EXPECT_EQ(markedLevels(*window->launch, &profile_level::sp_t), 0);
    EXPECT_EQ(markedLevels(*window->launch, &profile_level::sp_u), humidity);
    // The clear is an edit: the reload (an auto-update tick) keeps it, and the TEMP with it.
    const QString cleared = window->ui->text_kn04->toPlainText();
    window->update_launch();
    EXPECT_EQ(markedLevels(*window->launch, &profile_level::sp_t), 0);
    EXPECT_EQ(markedLevels(*window->launch, &profile_level::sp_u), humidity);
    EXPECT_EQ(window->ui->text_kn04->toPlainText(), cleared);
    // The whole-graph command clears every kind, on the launch the pass has just rebuilt.
    ASSERT_GT(markedLevels(*window->launch, &profile_level::sp_d) +
                  markedLevels(*window->launch, &profile_level::sp_v),
              0);
    window->clearSpecialPoints();
    for (unsigned char profile_level::*mark :
         {&profile_level::sp_t, &profile_level::sp_u, &profile_level::sp_d, &profile_level::sp_v})
        EXPECT_EQ(markedLevels(*window->launch, mark), 0);

    window->ui->mAllowAddPoints->setChecked(false);
    window->toggleAllowAddPoints();
    EXPECT_FALSE(window->zoomerTermo->allowsAdding());
    EXPECT_FALSE(window->zoomZoomerWindSpeed->allowsAdding());
}

TEST_F(FormMainBatchTest, PageSwitchesShowTheirPages)
{
    const struct {
        void (FormMain::*slot)();
        int outer;
        QTabWidget* Ui_FormMain::*inner;
        int innerIndex;
    } cases[] = {
        {&FormMain::selectHumidityTab, 0, &Ui_FormMain::tabWidget, 1},
        {&FormMain::selectWindVelTab, 0, &Ui_FormMain::tabWidget, 3},
        {&FormMain::selectCompareTab, 2, nullptr, 0},
        {&FormMain::selectFlightTab, 3, nullptr, 0},
        {&FormMain::selectTAE3Tab, 1, &Ui_FormMain::tabWidget3_2, 1},
        {&FormMain::selectPROFTab, 1, &Ui_FormMain::tabWidget3_2, 5},
        {&FormMain::selectTemperatureTab, 0, &Ui_FormMain::tabWidget, 0},
    };
    for (const auto& c : cases) {
        (window.get()->*c.slot)();
        EXPECT_EQ(window->ui->tabProfileView->currentIndex(), c.outer);
        if (c.inner) {
            EXPECT_EQ((window->ui.get()->*c.inner)->currentIndex(), c.innerIndex);
        }
    }
}

TEST_F(FormMainBatchTest, UpdateIntervalTakesWholeSecondsAndRefusesLess)
{
    const struct {
        const char* text;
        int interval;
    } cases[] = {{"2.9", 2000}, {"abc", 2000},      {"", 2000},    {"0.5", 2000},
                 {"15", 15000}, {"3000000", 15000}, {"inf", 15000}};
    for (const auto& c : cases) {
        const QString text = c.text;
        onNextModal([text](QDialog* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            ASSERT_TRUE(input);
            EXPECT_EQ(input->textValue(), "10.0");
            input->setTextValue(text);
            // A refused value is explained in a box of its own.
            if (text == "0.5" || text == "3000000" || text == "inf")
                onNextModal([](QDialog* box) { box->accept(); });
            input->accept();
        });
        window->promptUpdateInterval();
        EXPECT_EQ(window->updateTimer->interval(), c.interval) << c.text;
    }
    EXPECT_FALSE(window->updateTimer->isActive());
}

TEST_F(FormMainBatchTest, ComparingLaunchWithItselfDrawsTwoEqualCurves)
{
    chooseInChooser(window->launchChooser, "2026.11.24", "05:30");
    window->select_launch();
    chooseInChooser(window->launchChooser, "2026.11.24", "05:30");
    window->selectCompareLaunch();
    const QString report = window->ui->compareAnalyseOut->toPlainText();
    const QString top = QString::number(double(window->launch->levels.back().height), 'f', 0);
    EXPECT_TRUE(report.contains(QString::fromUtf8("Высота пусков\n[1] %1 м\n[2] %1 м\n").arg(top)))
        << report.toStdString();

    for (int index : {0, 3, 6}) {
        window->ui->comboCompareType->setCurrentIndex(index);
        window->repaintCompareGraph();
        QVector<const QwtPlotCurve*> curves;
        for (const QwtPlotItem* item :
             window->ui->plotCompare->itemList(QwtPlotItem::Rtti_PlotCurve))
            curves << static_cast<const QwtPlotCurve*>(item);
        ASSERT_EQ(curves.size(), 2);
        ASSERT_GT(curves[0]->dataSize(), 10u);
        ASSERT_EQ(curves[0]->dataSize(), curves[1]->dataSize());
        for (size_t i = 0; i < curves[0]->dataSize(); ++i)
            ASSERT_EQ(curves[0]->sample(i), curves[1]->sample(i));
        if (index == 6) { // height against time: no point at time 0
            EXPECT_GT(curves[0]->sample(0).y(), 0.0);
        }
    }
}

} // namespace

namespace {

TEST_F(FormMainBatchTest, SourceTableNeedsALaunchAndShowsItsLevels)
{
    QString warning;
    onNextModal([&warning](QDialog* box) {
        warning = box->windowTitle();
        box->accept();
    });
    window->showTable();
    EXPECT_EQ(warning, "Volstrand");

    chooseInChooser(window->launchChooser, "2026.11.23", "23:30");
    window->select_launch();
    ASSERT_TRUE(window->launch);
    int rows = -1;
    onNextModal([&rows](QDialog* form) {
        rows = form->findChild<QTableWidget*>("tblProfile")->rowCount();
        form->accept();
    });
    window->showTable();
    EXPECT_EQ(rows, int(window->launch->levels.size()));
}

} // namespace

namespace {

TEST_F(FormMainBatchTest, ComparisonReportsTropopauseOfBothLaunches)
{
    // A flight through the standard atmosphere's tropopause (11 km, 226 hPa) and on to 18 km.
    const Launch high{25, 23, 89};
    writeLaunch(archive.path(), high, 18000);
    window->launchChooser->init();
    chooseInChooser(window->launchChooser, "2026.11.25", "23:30");
    window->select_launch();
    chooseInChooser(window->launchChooser, "2026.11.23", "23:30");
    window->selectCompareLaunch();
    const QString report = window->ui->compareAnalyseOut->toPlainText();
    const QRegularExpression line(
        QString::fromUtf8("\\[1\\] Тропопауза на высоте (\\d+) м давление (\\d+) мб\n"));
    const QRegularExpressionMatch m = line.match(report);
    ASSERT_TRUE(m.hasMatch()) << report.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 11000, 300);
    EXPECT_NEAR(m.captured(2).toDouble(), 226, 10);
    // The second launch ends at 12 km: not the 2 km above 11 km that a tropopause must be confirmed
    // by.
    EXPECT_FALSE(report.contains(QString::fromUtf8("[2] Тропопауза"))) << report.toStdString();
}

} // namespace
