#include "form_main.h"

#include "about_dialog.h"
#include "base/command_line_flags.h"
#include "base/logger.h"
#include "form_select_launch.h"
#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "passes/old_info_loader.h"
#include "passes/request_manager.h"
#include "passes/telegram_pass.h"
#include "settings/equation_set.h"
#include "settings/settings.h"
#include "telegramm_selector.h"
#include "telegrams/telegramm_abstract.h"
#include "telegrams/zolk_headings.h"
#include "window_prompts.h"
#include "zoomer.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <qwt_plot.h>
#include <qwt_plot_item.h>
#include <qwt_text.h>

#include <cstdio>

FormMain* mainWindow = nullptr;
QString currentLaunchPath;
launch_info* editedLaunch = nullptr;
QLabel* statusLabel = nullptr;
QLabel* sondeLabel = nullptr;
QLabel* versionLabel = nullptr;

namespace {

const QString boxTitle = QStringLiteral("Volstrand");

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

void removePage(QTabWidget* tabs, QWidget* page)
{
    const int index = tabs->indexOf(page);
    if (index >= 0)
        tabs->removeTab(index);
}

// The launch path up to and including the last '.' of its file name.
QString launchBase(const QString& path)
{
    return telegramm_abstract::make_file_name(path, QString(), QString());
}

} // namespace

FormMain::FormMain(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui_FormMain>())
{
    ui->setupUi(this);
    Logger::instance()->start();
    ui->pushButton5->hide();
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };

    // The main settings, formulas and headings are read before init, which processes a launch
    // named on the command line: it must be encoded exactly as the same launch chosen later.
    readMainSettings();
    init();
    showFormulaRefusals();

    settings* s = settings::instance();
    if (!s->m_pilot)
        removePage(ui->tabWidget3_2, ui->tabPILOT);
    if (!s->m_sever)
        removePage(ui->tabWidget3_2, ui->tabSEVER);

    Logger* log = Logger::instance();
    if (!s->m_stylesheet.isEmpty()) {
        log->log("Drosmin: applying stylesheet\n");
        setStyleSheet(s->m_stylesheet);
    } else {
        log->log("Drosmin: no stylesheet\n");
    }
    if (s->m_mergeTU) {
        log->log("Drosmin: merge TU\n");
        removePage(ui->tabWidget, ui->tabHumid);
        ui->tabWidget->setTabText(ui->tabWidget->indexOf(ui->tabMeteo),
                                  QCoreApplication::translate("FormMain", "Температура/Влажность"));
    }
    if (s->m_mergeDV) {
        removePage(ui->tabWidget, ui->tabWindVel);
        ui->tabWidget->setTabText(
            ui->tabWidget->indexOf(ui->tabWindDir),
            QCoreApplication::translate("FormMain", "Направление ветра/Скорость ветра"));
    }
    const QString& termoTitle =
        s->m_mergeTU ? axis_titles::titleTempHumid : axis_titles::qualityTitles[0];
    ui->qwtPlotTermo->setAxisTitle(QwtPlot::xBottom, QwtText(termoTitle));
    ui->qwtPlotTermoZoom->setAxisTitle(QwtPlot::xBottom, QwtText(termoTitle));
    if (s->m_mergeTU)
        ui->textLabel1->setText(utf8("Профиль температуры и влажности"));

    if (s->m_telemetryEnabled)
        requestManager = new RequestManager(this);
    progressBar->setVisible(s->progressBarVisible());

    connect(ui->text_kn04, SIGNAL(copyAvailable(bool)), this, SLOT(text_kn04_textSelected(bool)));
    connect(ui->text_layers, SIGNAL(copyAvailable(bool)), this,
            SLOT(text_layers_textSelected(bool)));
    connect(ui->text_ground, SIGNAL(copyAvailable(bool)), this,
            SLOT(text_ground_textSelected(bool)));
    connect(ui->text_pilot, SIGNAL(copyAvailable(bool)), this, SLOT(text_pilot_textSelected(bool)));
    connect(ui->text_prof, SIGNAL(copyAvailable(bool)), this, SLOT(text_prof_textSelected(bool)));
    connect(ui->text_tae3, SIGNAL(copyAvailable(bool)), this, SLOT(text_tae3_textSelected(bool)));
    connect(ui->text_tae16, SIGNAL(copyAvailable(bool)), this, SLOT(text_tae16_textSelected(bool)));
    connect(ui->text_sever, SIGNAL(copyAvailable(bool)), this, SLOT(text_sever_textSelected(bool)));
    clipboard = QApplication::clipboard();
}

FormMain::~FormMain()
{
    if (headings && headings->sloyOptions == sloyOptions.get())
        headings->sloyOptions = nullptr;
    if (editedLaunch == launch.get())
        editedLaunch = nullptr;
    if (mainWindow == this)
        mainWindow = nullptr;
}

void FormMain::readMainSettings()
{
    Logger* log = Logger::instance();
    settings::instance()->loadMainProfile();
    log->log("Hello2\n");
    EquationSet::instance();
    corridorOn = false;
    log->log("Hello3\n");
    headings = zolk_headings::instance();
    sloyOptions = std::make_unique<sloy_options>();
    if (headings->load(settings::applicationFolder() + "/ZOLK.CNF", sloyOptions.get()))
        log->log("Loaded 'ZOLK.CNF'\n");
}

void FormMain::init()
{
    resetZoomWindows();
    currentLaunchPath.clear();
    mainWindow = this;
    noLaunch = true;
    compareLaunch = std::make_unique<launch_info>();

    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    statusBar()->addPermanentWidget(progressBar, 2);
    statusLabel = new QLabel(this);
    // Its width comes from its stretch alone: a long text is cut rather than widening the bar.
    statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addPermanentWidget(statusLabel, 2);
    // The permanent widgets fill the bar and leave no room for its messages: they are shown in
    // the free label (which the cursor read-out also uses).
    connect(statusBar(), &QStatusBar::messageChanged, statusLabel, &QLabel::setText);
    sondeLabel = new QLabel(this);
    statusBar()->addPermanentWidget(sondeLabel, 0);
    updateSondeLabel();
    versionLabel =
        new QLabel(utf8("Версия ПО: ") + QString::asprintf("%01d.%02d.%02d", 1, 1, 33), this);
    statusBar()->addPermanentWidget(versionLabel, 0);
    prompts = std::make_unique<UiPrompts>(this, progressBar);

    noLaunch = true;
    updateTimer = new QTimer(this);
    updateTimer->setInterval(10000);

    connect(ui->cmd_select_launch, SIGNAL(clicked()), this, SLOT(select_launch()));
    connect(ui->cmd_update_launch, SIGNAL(clicked()), this, SLOT(update_launch()));
    connect(ui->showTableB, SIGNAL(clicked()), this, SLOT(showTable()));
    connect(ui->btnSelectForCompare, SIGNAL(clicked()), this, SLOT(selectCompareLaunch()));
    connect(ui->comboCompareType, SIGNAL(activated(int)), this, SLOT(repaintCompareGraph()));
    connect(ui->bPrintTelegramm, SIGNAL(clicked()), this, SLOT(printTelegramm()));
    connect(ui->cmd_bufr, SIGNAL(clicked()), this, SLOT(launchBUFR()));
    connect(ui->cb_qualityTermo, SIGNAL(activated(int)), this, SLOT(qualityRepaint()));
    connect(ui->tabProfileView, SIGNAL(currentChanged(int)), this, SLOT(qualityRepaint()));
    const struct {
        QAction* action;
        const char* slot;
    } actions[] = {
        {ui->mViewTemperature, SLOT(selectTemperatureTab())},
        {ui->mViewHumidity, SLOT(selectHumidityTab())},
        {ui->mViewWindDir, SLOT(selectWindDirTab())},
        {ui->mViewWindVel, SLOT(selectWindVelTab())},
        {ui->mMenuCompare, SLOT(selectCompareTab())},
        {ui->mMenuFlight, SLOT(selectFlightTab())},
        {ui->mAboutDialog, SLOT(launchAboutDialog())},
        {ui->mHelp, SLOT(launchHelpFile())},
        {ui->mAllowAddPoints, SLOT(toggleAllowAddPoints())},
        {ui->mBatchProcess, SLOT(openBatchProcessingWindow())},
        {ui->mKN04, SLOT(selectKN04Tab())},
        {ui->mTAE3, SLOT(selectTAE3Tab())},
        {ui->mLAYERS, SLOT(selectLAYERSTab())},
        {ui->mGROUND, SLOT(selectGROUNDTab())},
        {ui->mRAWDATA, SLOT(selectRAWDATATab())},
        {ui->mPROF, SLOT(selectPROFTab())},
        {ui->mSP, SLOT(selectSPTab())},
        {ui->corridorChecker, SLOT(corridorStateChanged())},
        {ui->mPrecision, SLOT(launchPrecisionCalc())},
        {ui->mCalculator, SLOT(launchCalc())},
        {ui->mCorrector, SLOT(launchCorrector())},
        {ui->mRunBUFR, SLOT(launchBUFR())},
        {ui->mRunPILOT, SLOT(launchPILOT())},
        {ui->mViewMap, SLOT(launchMap())},
        {ui->mMenuSetup, SLOT(launchSetup())},
        {ui->mLoadSetup, SLOT(loadSetupProfile())},
        {ui->mSaveSetup, SLOT(saveSetupProfile())},
        {ui->mSelectSonde, SLOT(launchSondeSelector())},
        {ui->mDeletePoint, SLOT(deletePointFromZoomer())},
        {ui->clearSPoints, SLOT(clearSpecialPoints())},
        {ui->clearTPoints, SLOT(clearTSpecialPoints())},
        {ui->clearUPoints, SLOT(clearUSpecialPoints())},
        {ui->clearDPoints, SLOT(clearDSpecialPoints())},
        {ui->clearVPoints, SLOT(clearVSpecialPoints())},
        {ui->menuInterval, SLOT(promptUpdateInterval())},
        {ui->menuStartTimer, SLOT(toggleAutoUpdateTimer())},
    };
    for (const auto& a : actions)
        connect(a.action, SIGNAL(triggered()), this, a.slot);
    connect(updateTimer, SIGNAL(timeout()), this, SLOT(updateTimerElapsed()));

    for (QwtPlot* plot : {ui->qwtPlotTermo, ui->qwtPlotTermoZoom, ui->qwtPlotWater,
                          ui->qwtPlotWaterZoom, ui->qwtPlotWindDir, ui->qwtPlotWindDirZoom,
                          ui->qwtPlotWindSpeed, ui->qwtPlotWindSpeedZoom})
        plot->setAxisTitle(QwtPlot::yLeft, QwtText(axis_titles::titleHeightKm));
    ui->qwtPlotWater->setAxisTitle(QwtPlot::xBottom, QwtText(axis_titles::qualityTitles[1]));
    ui->qwtPlotWaterZoom->setAxisTitle(QwtPlot::xBottom, QwtText(axis_titles::qualityTitles[1]));
    ui->qwtPlotWindDir->setAxisTitle(QwtPlot::xBottom, QwtText(axis_titles::titleWindDir));
    ui->qwtPlotWindDirZoom->setAxisTitle(QwtPlot::xBottom, QwtText(axis_titles::titleWindDir));
    ui->qwtPlotWindSpeed->setAxisTitle(QwtPlot::xBottom, QwtText(axis_titles::titleWindSpeed));
    ui->qwtPlotWindSpeedZoom->setAxisTitle(QwtPlot::xBottom, QwtText(axis_titles::titleWindSpeed));

    setMinimumSize(100, 100);
    // The observation and special-point pages are not shown; their boxes are still filled.
    ui->tabWidget3_2->removeTab(7);
    ui->tabWidget3_2->removeTab(6);

    launchChooser = new FormSelectLaunch(this);
    if (commandLineMode)
        openCommandLineLaunch();
}

void FormMain::openCommandLineLaunch()
{
    std::printf("%s\n", commandLineFile);
    std::fflush(stdout);
    const QString file = QString::fromLocal8Bit(commandLineFile);
    launchChooser->setNamingFromLaunchName(QFileInfo(file).completeBaseName());
    launchNaming = launchChooser->namingScheme;
    currentLaunchPath = file;
    loadCurrentLaunch();
}

void FormMain::resetZoomWindows()
{
    for (int k = 0; k < 4; ++k) {
        zoomOrigin[k] = QPointF(0, 0);
        zoomSize[k] = QSizeF(0, 0);
    }
}

void FormMain::loadCurrentLaunch()
{
    encode_date_time(currentLaunchPath);
    process_data(currentLaunchPath);
    noLaunch = false;
    needRepaint();
    updateSondeLabel();
}

// --- choosing and reloading a launch ---

void FormMain::select_launch()
{
    Logger* log = Logger::instance();
    batchMode = false;
    const int result = launchChooser->exec();
    log->log("Drosmin: select queried.\n");
    if (result != QDialog::Accepted)
        return;
    // An empty choice keeps the launch on screen, its files and its texts.
    const QString path = launchChooser->selectedLaunchPath();
    if (path.isEmpty() || processing)
        return;
    launchNaming = launchChooser->namingScheme;
    log->log("Drosmin: QDialog::Accepted.\n");
    if (launch)
        flushLaunchData();
    // After the flush, which keeps the drag windows: a chosen launch opens them at the sizes
    // of the settings.
    resetZoomWindows();
    log->log("Drosmin: getting launch file.\n");
    currentLaunchPath = path;

    noLaunch = true;
    loadCurrentLaunch();
}

// Reloads the launch on screen (the chooser may show another one by now), keeping the drag
// windows so that the graphs reopen at the same places.
void FormMain::update_launch()
{
    Logger* log = Logger::instance();
    log->log("Drosmin: update queried.\n");
    batchMode = false;
    if (!noLaunch && !processing && !currentLaunchPath.isEmpty()) {
        log->log("Drosmin: Update Accepted.\n");
        if (launch)
            flushLaunchData();
        log->log("Drosmin: getting launch file.\n");
        loadCurrentLaunch();
    }
    if (settings::instance()->m_telemetryEnabled)
        processNetworkTelemetry();
}

void FormMain::updateTimerElapsed()
{
    update_launch();
}

void FormMain::flushLaunchData()
{
    Logger* log = Logger::instance();
    log->log("Drosmin: cleanup from old loaded launch.\n");
    // The main zoomers' drag windows are kept for the next drawing; every zoomer goes before the
    // curves it edits. One may be on the call stack, so it is switched off now and deleted later.
    Zoomer** mainZoomers[4] = {&zoomerTermo, &zoomerWater, &zoomerWindDir, &zoomerWindSpeed};
    Zoomer** zoomZoomers[4] = {&zoomZoomerTermo, &zoomZoomerWater, &zoomZoomerWindDir,
                               &zoomZoomerWindSpeed};
    for (int k = 0; k < 4; ++k) {
        if (Zoomer* zoomer = *mainZoomers[k]) {
            zoomOrigin[k] = zoomer->windowCentre();
            zoomSize[k] = zoomer->windowSize();
        }
        for (Zoomer** place : {mainZoomers[k], zoomZoomers[k]}) {
            if (*place) {
                (*place)->setEnabled(false);
                (*place)->deleteLater();
                *place = nullptr;
            }
        }
    }
    tempErrCount = 0;
    humidErrCount = 0;
    log->log("Drosmin: Zoomers deleted.\n");
    for (QwtPlot* plot : {ui->plotCompare, ui->qwtPlotTermo, ui->qwtPlotWater, ui->qwtPlotWindDir,
                          ui->qwtPlotWindSpeed, ui->qwtPlotTermoZoom, ui->qwtPlotWaterZoom,
                          ui->qwtPlotWindDirZoom, ui->qwtPlotWindSpeedZoom, ui->qualityPlot}) {
        plot->detachItems(QwtPlotItem::Rtti_PlotItem, true);
        plot->replot();
    }
    log->log("Drosmin: all graphs cleared.\n");
    if (launch) {
        if (editedLaunch == launch.get())
            editedLaunch = nullptr;
        launch->clear();
        log->log("Drosmin: launch_info cleared.\n");
        launch.reset();
    }
    log->log("Drosmin: cleanup from old loaded launch OK.\n");
}

void FormMain::encode_date_time(QString mask)
{
    Logger* log = Logger::instance();
    log->log("Drosmin: encode_date_time called for \n");
    log->log("%s", mask.toUtf8().constData());
    log->log("\n");
    // Korvane on the station's old system hands over "folder\name.*": either separator ends the
    // folder.
    mask.replace('/', '\\');
    const QByteArray name = mask.mid(mask.lastIndexOf('\\') + 1).toLocal8Bit();
    QString date, time;
    if (launchNaming == FormSelectLaunch::dotted_naming) {
        int day = 0, month = 0, year = 0, hour = 0, minute = 0;
        if (std::sscanf(name.constData(), "%d.%d.%d-%d.%d.", &day, &month, &year, &hour, &minute) ==
            5) {
            date = QString::asprintf("%02d.%02d.%04d", day, month, year);
            time = QString::asprintf("%02d:%02d", hour, minute);
        }
    } else {
        int dateNumber = 0, timeNumber = 0;
        if (std::sscanf(name.constData(), "%d-%d.", &dateNumber, &timeNumber) == 2) {
            date = QString::asprintf("%08d", dateNumber).insert(6, '.').insert(4, '.');
            time = QString::asprintf("%04d", timeNumber).insert(2, ':');
        }
    }
    // A name that does not follow the naming leaves the boxes empty.
    ui->edit_date->setText(date);
    ui->edit_time->setText(time);
}

void FormMain::process_data(QString mask)
{
    processing = true;
    progressBar->setTextVisible(false);
    progressBar->setValue(0);
    statusBar()->clearMessage(); // what was said of the previous launch
    launch = std::make_unique<launch_info>();
    launch->progress_bar = prompts.get();
    launch_pass_options options;
    options.quiet = batchMode;
    options.auto_accept = !noLaunch;
    options.prompts = prompts.get();
    if (!run_launch_pass(*launch, currentLaunchPath, options)) {
        Logger::instance()->log("Drosmin: %s not processed\n", mask.toUtf8().constData());
        // Nothing of the previous launch may stay on screen, to be saved under this one's name.
        clearTelegramTabs();
        ui->qualityReport->clear();
        processing = false;
        return;
    }
    ui->qualityReport->setPlainText(
        utf8("Приземное давление ") +
        QString::asprintf("%.0f\n", double(launch->levels.front().pressure)));
    if (!launch->notice.isEmpty())
        statusBar()->showMessage(launch->notice);
    makeTelegramms(0);
    editedLaunch = launch.get();
    qualityRepaint();
    progressBar->setValue(100);
    progressBar->setTextVisible(true);
    progressBar->setFormat("OK");
    processing = false;
}

void FormMain::clearTelegramTabs()
{
    for (QTextEdit* box :
         {ui->text_kn04, ui->text_tae3, ui->text_layers, ui->text_ground, ui->text_raw,
          ui->text_prof, ui->text_sp, ui->text_ob, ui->text_tae16, ui->text_pilot, ui->text_sever})
        box->clear();
    profText.clear();
    profFilePath.clear();
}

void FormMain::makeTelegramms(int)
{
    if (!launch)
        return;
    // A graph edit runs the pass too: the launch must outlive any message box it shows.
    const bool wasProcessing = processing;
    processing = true;
    const telegram_pass_result texts = run_telegram_pass(*launch, prompts.get());
    ui->text_tae3->setPlainText(texts.tae3);
    ui->text_kn04->setPlainText(texts.kn04);
    ui->text_layers->setPlainText(texts.layers);
    ui->text_ground->setPlainText(texts.ground);
    if (texts.pilot)
        ui->text_pilot->setPlainText(*texts.pilot);
    if (texts.sever)
        ui->text_sever->setPlainText(*texts.sever);
    ui->text_raw->setPlainText(texts.raw);
    ui->text_prof->setPlainText(texts.prof);
    profText = texts.prof;
    profFilePath = texts.prof_path;
    ui->text_sp->setPlainText(texts.sp);
    if (texts.ob)
        ui->text_ob->setPlainText(*texts.ob);
    ui->text_tae16->setPlainText(texts.tae16);
    reportUnwrittenFiles(texts.unwritten);
    processing = wasProcessing;
}

void FormMain::reportUnwrittenFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    QStringList names;
    for (const QString& file : files)
        names << QFileInfo(file).fileName();
    statusBar()->showMessage(utf8("Не записаны файлы: ") + names.join(", "));
    // One warning per pass; a batch run logs and counts it instead.
    prompts->warning(utf8("Ошибка записи"), utf8("Не удалось записать на диск файлы:\n") +
                                                QDir::toNativeSeparators(files.join('\n')));
}

// --- saving and printing ---

void FormMain::printTelegramm()
{
    settings* s = settings::instance();
    if (noLaunch || !launch || !launch->profile_ok) {
        prompts->warning(boxTitle, utf8("Для отправки телеграммы необходимо сначала ее получить."));
        return;
    }
    telegrammSelector selector(this);
    if (selector.exec() != QDialog::Accepted)
        return;
    const struct {
        const char* kind;
        QTextEdit* box;
    } boxes[] = {
        {"KN4", ui->text_kn04},      {"TAE3", ui->text_tae3}, {"LAYER", ui->text_layers},
        {"GROUND", ui->text_ground}, {"RAW", ui->text_raw},
    };
    QTextEdit* box = ui->text_kn04;
    for (const auto& b : boxes)
        if (selector.kind == QLatin1String(b.kind))
            box = b.box;

    if (selector.mode == "SAVE") {
        copyTlgToDisk(selector.kind, box->toPlainText());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!choosePrinter(printer)) {
        prompts->warning(boxTitle, utf8("Принтер не найден"));
        return;
    }
    QFont font = box->font();
    font.setPointSize(int(s->m_printerFontSize));
    QTextDocument document;
    document.setPlainText(box->toPlainText());
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    document.setPageSize(page * s->m_printerPageSize / 72.0);
    document.setDocumentMargin(s->m_printerMargin / 0.35277777777777775);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(box->styleSheet());
    document.print(&printer);
}

void FormMain::copyTlgToDisk(QString ext, QString txt)
{
    const QString name =
        launchBase(currentLaunchPath) + ext + settings::instance()->m_filenamePrefix;
    const bool written =
        telegramm_abstract::write_file(name, txt.replace('\n', QLatin1String("\r\n")));
    Logger::instance()->log("Drosmin: %s %s\n", written ? "written" : "cannot write",
                            name.toUtf8().constData());
    prompts->warning(boxTitle,
                     written ? utf8("Файл записан на диск") : utf8("Ошибка записи на диск"));
}

// --- other programs and dialogs ---

void FormMain::startProgram(const QString& program, const QStringList& arguments)
{
    if (QProcess::startDetached(program, arguments))
        return;
    Logger::instance()->log("Drosmin: cannot start %s\n", program.toUtf8().constData());
    statusBar()->showMessage(utf8("Не удалось запустить ") + program, 10000);
}

void FormMain::launchBUFR()
{
    const settings* s = settings::instance();
    if (noLaunch) {
        startProgram(s->m_bufrPath, {});
        return;
    }
    // The launch's own file name: the archive may hold "NAME.INFO".
    const QString info =
        old_info_loader::existing_sibling_path(currentLaunchPath, QStringLiteral("info"));
    const int termcode = launch ? launch->termcode : 1;
    startProgram(s->m_bufrPath, {"/I", info, "/T", QString::number(termcode)});
}

void FormMain::launchPILOT()
{
    startProgram(settings::instance()->m_pilotPath, {});
}

void FormMain::launchHelpFile()
{
    const QString manual = QCoreApplication::applicationDirPath() + "/docs/DRZ_re.pdf";
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
        Logger::instance()->log("Drosmin: cannot open %s\n", manual.toUtf8().constData());
}

void FormMain::launchMap() {}

void FormMain::launchAboutDialog()
{
    aboutDialog dialog(this);
    dialog.exec();
}

void FormMain::loadSetupProfile()
{
    const QString path = QFileDialog::getOpenFileName(nullptr, utf8("Открыть настройки"), QString(),
                                                      utf8("Файлы настройки (*.xml)"));
    if (path.isEmpty())
        return;
    settings::instance()->loadObserverProfile(path);
    showFormulaRefusals();
}

void FormMain::showFormulaRefusals()
{
    const QString text = settings::instance()->takeFormulaRefusals();
    if (!text.isEmpty())
        prompts->warning(utf8("! ВНИМАНИЕ !"), text);
}

void FormMain::saveSetupProfile()
{
    const QString path = QFileDialog::getSaveFileName(nullptr, utf8("Сохранить настройки"),
                                                      QString(), utf8("Файлы настройки (*.xml)"));
    if (!path.isEmpty())
        settings::instance()->saveConfig(path);
}
