#pragma once

#include "form_main_ui.h"

#include <QMainWindow>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QClipboard;
class QLabel;
class QPrinter;
class QProgressBar;
class QTimer;
class UserPrompts;
class QwtPlotCurve;
class QwtSymbol;
class FormSelectLaunch;
class RequestManager;
class Zoomer;
class launch_info;
struct sloy_options;
class zolk_headings;

// Drosmin's main window: owns the current launch, the comparison launch, the archive chooser,
// the graph zoomers, the auto-update timer, the web-post client and the status bar.
// Slots are defined in the files named in each block.
class FormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FormMain(QWidget* parent = nullptr);
    ~FormMain() override;

    // --- state of the window (form_main.cpp) ---
    bool noLaunch = true;
    bool batchMode = false;
    bool corridorOn = false;
    int launchNaming = 0;
    QTimer* updateTimer = nullptr;
    RequestManager* requestManager = nullptr;
    QString profText;
    QString profFilePath;
    FormSelectLaunch* launchChooser = nullptr;
    QProgressBar* progressBar = nullptr;
    zolk_headings* headings = nullptr;
    std::unique_ptr<sloy_options> sloyOptions;
    std::unique_ptr<Ui_FormMain> ui;
    std::unique_ptr<launch_info> launch;
    std::unique_ptr<launch_info> compareLaunch;
    QClipboard* clipboard = nullptr;
    QPointF zoomOrigin[4];
    QSizeF zoomSize[4];
    // Questions, warnings and progress of the processing and of this window: message boxes and
    // the status bar's progress bar; tests put a recorder here.
    std::unique_ptr<UserPrompts> prompts;
    // Lets the observer choose a printer; false when none was chosen. The system print dialog
    // unless replaced (tests print to a PDF file).
    std::function<bool(QPrinter&)> choosePrinter;
    // A launch is being loaded or encoded: a timer tick or a command arriving through a message
    // box's event loop must not drop it under the loader's feet.
    bool processing = false;

    // --- graphs (form_main_graphs.cpp and the graph files) ---
    Zoomer* zoomerTermo = nullptr;
    Zoomer* zoomerWater = nullptr;
    Zoomer* zoomerWindDir = nullptr;
    Zoomer* zoomerWindSpeed = nullptr;
    Zoomer* zoomZoomerTermo = nullptr;
    Zoomer* zoomZoomerWater = nullptr;
    Zoomer* zoomZoomerWindDir = nullptr;
    Zoomer* zoomZoomerWindSpeed = nullptr;
    int tempErrCount = 0;
    int humidErrCount = 0;
    // The drawing of the meteorological tabs, created on first use; the zoomers above and the
    // drag windows (zoomOrigin, zoomSize) are written by it.
    class MeteoGraphs* meteoGraphs = nullptr;
    class MeteoGraphs& graphs();

    // --- batch, auto-update, status, tables, comparison, dialogs (their own files) ---
    // Launches processed and warnings met by the last batch run.
    int batchLaunches = 0;
    QStringList batchWarnings;
    // True while a telegram box holds the observer's own edits, not yet replaced by a pass.
    bool telegramBoxesEdited() const;
    // Draws the chosen quantity of the loaded (blue) and the comparison (red) launch.
    void drawCompareGraph();

public slots:
    // --- form_main.cpp: construction, launch processing, saving and printing, other programs ---
    void init();
    void select_launch();
    void update_launch();
    void encode_date_time(QString mask);
    void process_data(QString mask);
    void makeTelegramms(int unused);
    void flushLaunchData();
    void printTelegramm();
    void copyTlgToDisk(QString ext, QString txt);
    void launchMap();
    void launchBUFR();
    void launchPILOT();
    void launchAboutDialog();
    void launchHelpFile();
    void loadSetupProfile();
    void saveSetupProfile();
    void updateTimerElapsed();

private:
    void clearTelegramTabs();
    void readMainSettings();
    void openCommandLineLaunch();
    // Forgets the drag windows: the next drawing opens them at their default places.
    void resetZoomWindows();
    // Encodes, processes and draws the launch at currentLaunchPath.
    void loadCurrentLaunch();
    void startProgram(const QString& program, const QStringList& arguments);
    // Names the telegram files a pass could not write: status bar and one warning.
    void reportUnwrittenFiles(const QStringList& files);
    // Warns of the formulas of settings profiles that were refused since the last warning.
    void showFormulaRefusals();

public slots:
    // --- graphs (form_main_graphs.cpp and the graph files): declared by the graph code ---
    void needRepaint();
    void redrawTemperature();
    void redrawHumidity();
    void redrawWindDir();
    void redrawWindSpeed();
    void redrawZeroCurve();
    void redrawTropopauseCurves();
    void redraw100mbCurve();
    void redraw500mbCurve();
    void redrawMaxWindCurve();
    void redrawErrorCurves();
    void qualityRepaint(); // form_main_quality.cpp

    // --- batch, auto-update, status, tables, comparison, small slots: declared by their files ---
    // form_main_batch.cpp: batch processing, auto-update, web post, status, page switches,
    // clipboard clean-up, source-data window
    void openBatchProcessingWindow();
    void processNetworkTelemetry();
    void promptUpdateInterval();
    void toggleAutoUpdateTimer();
    void autoUpdateTick();
    void updateSondeLabel();
    void updateStatus(double y, double x, int type);
    void corridorStateChanged();
    void toggleAllowAddPoints();
    void deletePointFromZoomer();
    void clearSpecialPoints();
    void clearTSpecialPoints();
    void clearUSpecialPoints();
    void clearDSpecialPoints();
    void clearVSpecialPoints();
    void selectTemperatureTab();
    void selectHumidityTab();
    void selectWindDirTab();
    void selectWindVelTab();
    void selectCompareTab();
    void selectFlightTab();
    void selectKN04Tab();
    void selectTAE3Tab();
    void selectLAYERSTab();
    void selectGROUNDTab();
    void selectRAWDATATab();
    void selectPROFTab();
    void selectSPTab();
    void text_kn04_textSelected(bool yes);
    void text_layers_textSelected(bool yes);
    void text_ground_textSelected(bool yes);
    void text_pilot_textSelected(bool yes);
    void text_prof_textSelected(bool yes);
    void text_tae3_textSelected(bool yes);
    void text_tae16_textSelected(bool yes);
    void text_sever_textSelected(bool yes);
    void fixClipboard();
    void showTable();
    // form_main_batch.cpp: the small dialogs, each created, run modally and destroyed
    void launchCalc();
    void launchPrecisionCalc();
    void launchSetup();
    void launchCorrector();
    void launchSondeSelector();
    // form_main_compare.cpp: the comparison launch
    void selectCompareLaunch();
    void repaintCompareGraph();
};

// The one main window, for the zoomers and dialogs that reach it.
extern FormMain* mainWindow;
// The launch being processed (the .info path without "info", or the command-line argument).
extern QString currentLaunchPath;
// The launch the graph editor edits and re-encodes.
extern launch_info* editedLaunch;
// Status-bar labels: the value under the mouse on a graph, the current sonde, the program version.
extern QLabel* statusLabel;
extern QLabel* sondeLabel;
extern QLabel* versionLabel;
