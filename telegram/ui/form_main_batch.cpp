// FormMain: the small dialogs, processing the whole archive folder, the auto-update timer, the
// profile web post, the status-bar texts, the corridor switch, the page switches, the plain-text
// clipboard and the source-data window.
#include "form_main.h"

#include "base/logger.h"
#include "base/user_prompts.h"
#include "calculator.h"
#include "corrector_dialog.h"
#include "form2.h"
#include "form_select_launch.h"
#include "launch/launch_info.h"
#include "passes/request_manager.h"
#include "precision_calc.h"
#include "settings/settings.h"
#include "setup_dialog.h"
#include "source_table_window.h"
#include "zoomer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace {

// The answers of a batch run: every launch is processed as when chosen alone, with its saved
// special-point edits applied without asking (a run that skipped them would write every
// telegram, and the edit file, without the observer's corrections); warnings are logged and
// counted instead of stopping the run with a message box; progress goes on to the window.
class BatchPrompts : public UserPrompts {
public:
    BatchPrompts(UserPrompts* shown, QStringList& warnings) : shown(shown), warnings(warnings) {}
    bool question(const QString& title, const QString& text) override
    {
        Logger::instance()->log("Drosmin: batch: \"%s\" answered yes\n",
                                qUtf8Printable(text.simplified()));
        (void)title;
        return true;
    }
    void warning(const QString& title, const QString& text) override
    {
        const QString line = (title.isEmpty() ? text : title + ": " + text).simplified();
        Logger::instance()->log("Drosmin: batch warning: %s\n", qUtf8Printable(line));
        warnings << QString(currentLaunchPath).append(": ").append(line);
    }
    void progress(int percent) override
    {
        if (shown)
            shown->progress(percent);
    }

private:
    UserPrompts* shown;
    QStringList& warnings;
};

} // namespace

void FormMain::openBatchProcessingWindow()
{
    Logger* log = Logger::instance();
    batchMode = true;
    if (processing)
        return;
    if (launchChooser->exec() != QDialog::Accepted) {
        updateSondeLabel();
        return;
    }
    batchLaunches = 0;
    batchWarnings.clear();
    std::unique_ptr<UserPrompts> shown = std::move(prompts);
    prompts = std::make_unique<BatchPrompts>(shown.get(), batchWarnings);
    bool complete = true;
    const QStringList dates = launchChooser->dates;
    for (const QString& date : dates) {
        log->log("Drosmin: Batch processing dateStr: %s\n", qUtf8Printable(date));
        launchChooser->fillTimeList(date);
        launchNaming = launchChooser->namingScheme;
        const QStringList times = launchChooser->times;
        for (const QString& time : times) {
            log->log("Drosmin: Batch processing timeStr: %s\n", qUtf8Printable(time));
            if (launch)
                flushLaunchData();
            resetZoomWindows();
            currentLaunchPath = launchChooser->launchPathForTime(time);
            if (currentLaunchPath.isEmpty()) {
                complete = false;
                break;
            }
            noLaunch = true;
            encode_date_time(currentLaunchPath);
            // Not quiet: the loader must read each launch's saved edits (the batch prompts
            // answer its question), or the pass would write the telegrams without them.
            batchMode = false;
            process_data(currentLaunchPath);
            batchMode = true;
            ++batchLaunches;
            log->log("Drosmin: batch process data finished.\n");
            noLaunch = false;
            needRepaint();
            log->log("Drosmin: repaint finished.\n");
        }
        if (!complete)
            break;
    }
    prompts = std::move(shown);
    // The launch left on screen answers to the window again, not to the batch's prompts.
    if (launch)
        launch->progress_bar = prompts.get();
    QString summary =
        QString::fromUtf8("Пакетная обработка: обработано выпусков: %1").arg(batchLaunches);
    if (!batchWarnings.isEmpty())
        summary +=
            QString::fromUtf8(", предупреждений: %1 (см. log.txt)").arg(batchWarnings.size());
    statusBar()->showMessage(summary);
    if (complete)
        updateSondeLabel();
}

void FormMain::processNetworkTelemetry()
{
    QFile file(profFilePath);
    if (!requestManager || !launch || profFilePath.isEmpty() ||
        !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    file.close();
    const QString url = RequestManager::serviceUrl(settings::instance()->m_telemetryHost);
    if (url.isEmpty()) {
        Logger::instance()->log("Drosmin: no web service host set, profile not posted\n");
        return;
    }
    requestManager->post(url, RequestManager::profileFields(*launch, profText));
}

void FormMain::promptUpdateInterval()
{
    bool accepted = false;
    const QString text = QInputDialog::getText(
        this, QString::fromUtf8("Выбрать интервал обновления(автоподгрузки изменений) телеграммы"),
        QString::fromUtf8("Интервал обновления(секунды):"), QLineEdit::Normal,
        QStringLiteral("10.0"), &accepted);
    bool number = false;
    const double seconds = text.toDouble(&number);
    if (!accepted || text.isEmpty() || !number)
        return;
    // Below a second the reload would run back to back and rewrite the files without pause;
    // beyond a day the timer's millisecond count would overflow.
    if (!(seconds >= 1.0 && seconds <= 86400.0)) {
        QMessageBox::warning(
            this, QStringLiteral("Volstrand"),
            QString::fromUtf8("Интервал обновления должен быть от 1 секунды до суток."));
        return;
    }
    settings::instance()->m_autoUpdateInterval = float(seconds);
    updateTimer->setInterval(int(seconds) * 1000);
}

void FormMain::toggleAutoUpdateTimer()
{
    // Each tick goes through autoUpdateTick, which keeps the observer's edits in the telegram
    // boxes.
    disconnect(updateTimer, &QTimer::timeout, this, nullptr);
    connect(updateTimer, &QTimer::timeout, this, &FormMain::autoUpdateTick, Qt::UniqueConnection);
    if (updateTimer->isActive())
        updateTimer->stop();
    else
        updateTimer->start();
}

bool FormMain::telegramBoxesEdited() const
{
    for (const QTextEdit* box : {ui->text_kn04, ui->text_tae3, ui->text_layers, ui->text_ground,
                                 ui->text_raw, ui->text_prof, ui->text_sp, ui->text_ob,
                                 ui->text_tae16, ui->text_pilot, ui->text_sever}) {
        if (box->document()->isModified())
            return true;
    }
    return false;
}

void FormMain::autoUpdateTick()
{
    // A reload would replace the texts the observer is correcting by hand. The ticks reload
    // again once a pass has replaced the texts: the observer's own update, a launch chosen
    // anew or a special-point edit on a graph.
    if (telegramBoxesEdited()) {
        Logger::instance()->log("Drosmin: auto-update skipped, a telegram text is being edited\n");
        statusBar()->showMessage(
            QString::fromUtf8("Автообновление пропущено: текст телеграммы изменён вручную"), 5000);
        return;
    }
    updateTimerElapsed();
}

void FormMain::updateSondeLabel()
{
    if (!sondeLabel)
        return;
    const settings* s = settings::instance();
    if (s->currentSondeIndex() == -1)
        sondeLabel->setText(QString::fromUtf8("Зонд: Не выбран"));
    else
        sondeLabel->setText(QString::fromUtf8("Зонд:") + s->sondeName(s->currentSondeIndex()));
}

void FormMain::updateStatus(double y, double x, int type)
{
    (void)x;
    QString text;
    switch (type) {
    case 1:
        text = QString::fromUtf8(" Температура: ") + QString::number(y, 'f', 1);
        break;
    case 2:
        text = QString::fromUtf8(" Влажность: ") + QString::number(y, 'f', 0);
        break;
    case 3:
        text = QString::fromUtf8(" Направление ветра: ") + QString::number(y, 'f', 0);
        break;
    case 4:
        text = QString::fromUtf8(" Скорость ветра: ") + QString::number(y, 'f', 0);
        break;
    case 5:
        text = QString::fromUtf8(" Температура и влажность: ") + QString::number(y, 'f', 0);
        break;
    default:
        return;
    }
    if (statusLabel)
        statusLabel->setText(text);
}

void FormMain::corridorStateChanged()
{
    Logger::instance()->log("Corridor: repaint\n");
    corridorOn = !corridorOn;
    // The button triggers this on press; the release that follows toggles a checkable button
    // once more, so while it is held down it is set to the opposite of what it must show.
    ui->bCorridor->setChecked(ui->bCorridor->isDown() ? !corridorOn : corridorOn);
    needRepaint();
}

// --- special-point commands of the graph menu, on the zoomers that exist ---

namespace {

template <typename Operation>
void forZoomers(std::initializer_list<Zoomer*> zoomers, Operation operation)
{
    for (Zoomer* zoomer : zoomers) {
        if (zoomer)
            operation(*zoomer);
    }
}

template <typename Operation>
void forAllZoomers(const FormMain& w, Operation operation)
{
    forZoomers({w.zoomerTermo, w.zoomerWater, w.zoomerWindDir, w.zoomerWindSpeed, w.zoomZoomerTermo,
                w.zoomZoomerWater, w.zoomZoomerWindDir, w.zoomZoomerWindSpeed},
               operation);
}

} // namespace

void FormMain::toggleAllowAddPoints()
{
    const bool allow = ui->mAllowAddPoints->isChecked();
    forAllZoomers(*this, [allow](Zoomer& z) { z.setAllowAdd(allow); });
}

void FormMain::deletePointFromZoomer()
{
    forAllZoomers(*this, [](Zoomer& z) { z.deleteSpecialPoint(); });
}

void FormMain::clearSpecialPoints()
{
    forAllZoomers(*this, [](Zoomer& z) { z.dropMarksAll(); });
}

void FormMain::clearTSpecialPoints()
{
    forZoomers({zoomerTermo, zoomZoomerTermo}, [](Zoomer& z) { z.dropMarksT(); });
}

void FormMain::clearUSpecialPoints()
{
    forZoomers({zoomerWater, zoomZoomerWater}, [](Zoomer& z) { z.dropMarksU(); });
}

void FormMain::clearDSpecialPoints()
{
    forZoomers({zoomerWindDir, zoomZoomerWindDir}, [](Zoomer& z) { z.dropMarksD(); });
}

void FormMain::clearVSpecialPoints()
{
    forZoomers({zoomerWindSpeed, zoomZoomerWindSpeed}, [](Zoomer& z) { z.dropMarksV(); });
}

// --- page switches (positions as the default layout has them) ---

namespace {

void showPage(QTabWidget* outer, int outerIndex, QTabWidget* inner = nullptr, int innerIndex = 0)
{
    outer->setCurrentIndex(outerIndex);
    if (inner)
        inner->setCurrentIndex(innerIndex);
}

} // namespace

void FormMain::selectTemperatureTab()
{
    showPage(ui->tabProfileView, 0, ui->tabWidget, 0);
}
void FormMain::selectHumidityTab()
{
    showPage(ui->tabProfileView, 0, ui->tabWidget, 1);
}
void FormMain::selectWindDirTab()
{
    showPage(ui->tabProfileView, 0, ui->tabWidget, 2);
}
void FormMain::selectWindVelTab()
{
    showPage(ui->tabProfileView, 0, ui->tabWidget, 3);
}
void FormMain::selectCompareTab()
{
    showPage(ui->tabProfileView, 2);
}
void FormMain::selectFlightTab()
{
    showPage(ui->tabProfileView, 3);
    qualityRepaint();
}
void FormMain::selectKN04Tab()
{
    showPage(ui->tabProfileView, 1, ui->tabWidget3_2, 0);
}
void FormMain::selectTAE3Tab()
{
    showPage(ui->tabProfileView, 1, ui->tabWidget3_2, 1);
}
void FormMain::selectLAYERSTab()
{
    showPage(ui->tabProfileView, 1, ui->tabWidget3_2, 2);
}
void FormMain::selectGROUNDTab()
{
    showPage(ui->tabProfileView, 1, ui->tabWidget3_2, 3);
}
void FormMain::selectRAWDATATab()
{
    showPage(ui->tabProfileView, 1, ui->tabWidget3_2, 4);
}
void FormMain::selectPROFTab()
{
    showPage(ui->tabProfileView, 1, ui->tabWidget3_2, 5);
}
void FormMain::selectSPTab()
{
    showPage(ui->tabProfileView, 1, ui->tabWidget3_2, 6);
}

// --- plain-text clipboard: after text is selected in a telegram box, the next copy leaves
// only plain text on the clipboard ---

void FormMain::text_kn04_textSelected(bool yes)
{
    if (yes)
        connect(clipboard, &QClipboard::dataChanged, this, &FormMain::fixClipboard,
                Qt::UniqueConnection);
}
void FormMain::text_layers_textSelected(bool yes)
{
    text_kn04_textSelected(yes);
}
void FormMain::text_ground_textSelected(bool yes)
{
    text_kn04_textSelected(yes);
}
void FormMain::text_pilot_textSelected(bool yes)
{
    text_kn04_textSelected(yes);
}
void FormMain::text_prof_textSelected(bool yes)
{
    text_kn04_textSelected(yes);
}
void FormMain::text_tae3_textSelected(bool yes)
{
    text_kn04_textSelected(yes);
}
void FormMain::text_tae16_textSelected(bool yes)
{
    text_kn04_textSelected(yes);
}
void FormMain::text_sever_textSelected(bool yes)
{
    text_kn04_textSelected(yes);
}

void FormMain::fixClipboard()
{
    // Disconnected first: setting the text reports a change again, at once on some platforms.
    disconnect(clipboard, &QClipboard::dataChanged, this, &FormMain::fixClipboard);
    const QString text = clipboard->text();
    clipboard->clear();
    clipboard->setText(text);
}

// --- source-data window ---

void FormMain::showTable()
{
    if (noLaunch || !launch) {
        QMessageBox::warning(
            this, QStringLiteral("Volstrand"),
            QString::fromUtf8("Таблица отсутствует, так как файл не был загружен."),
            QMessageBox::Ok);
        return;
    }
    RawDataForm form(this);
    form.fill(*launch);
    form.exec();
}

// --- small dialogs ---

void FormMain::launchCalc()
{
    calculator dialog(this);
    dialog.exec();
}

void FormMain::launchPrecisionCalc()
{
    precision_calc dialog(this);
    dialog.exec();
}

void FormMain::launchSetup()
{
    setupDialog dialog(this);
    dialog.exec();
}

void FormMain::launchCorrector()
{
    corrector dialog(this);
    if (launch) {
        dialog.launch = launch.get();
        dialog.fillInitialData();
        dialog.fillCoordinateTable();
        dialog.fillTelemetryTable();
    }
    dialog.exec();
}

void FormMain::launchSondeSelector()
{
    Form2 dialog;
    while (!dialog.done()) {
        dialog.exec();
        dialog.funcProcess();
    }
}
