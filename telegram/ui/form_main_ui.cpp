#include "form_main_ui.h"

#include <QCoreApplication>
#include <qwt_plot.h>

namespace axis_titles {
const QString titleHeightKm = QString::fromUtf8("Высота, <i>км</i>");
const QString titleWindDir = QString::fromUtf8("D, <i>°</i>");
const QString titleWindSpeed = QString::fromUtf8("V, <i>м/c</i>");
const QString titleTempHumid =
    QString::fromUtf8("T, <i>°C</i>, &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; U,<i>%</i>");
const QStringList qualityTitles = {
    QString::fromUtf8("T, <i>°C</i>"),      QString::fromUtf8("U, <i>%</i>"),
    QString::fromUtf8("Азимут, <i>°</i>"),  QString::fromUtf8("Угол места, <i>°</i>"),
    QString::fromUtf8("Высота, <i>м</i>"),  QString::fromUtf8("Дальность, <i>м</i>"),
    QString::fromUtf8("Vпод., <i>м/c</i>"), QString::fromUtf8("X, <i>м</i>"),
    QString::fromUtf8("Z, <i>м</i>"),       QString::fromUtf8("dX, <i>м</i>"),
    QString::fromUtf8("dZ, <i>м</i>"),
};
} // namespace axis_titles

namespace {

const char* const windowSheet =
    "QWidget { background: #fefeFe; }\n"
    "QWidget:item:hover { background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 "
    "#ffa02f, stop: 1 #ca0619); color: #000000; }\n"
    "QWidget:item:selected { background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 "
    "#ffa02f, stop: 1 #d7801a); }";

#define BUTTON_SHAPE                                                                               \
    "border: 2px solid #C4C4C3; border-bottom-color: #C2C7CB; border-top-left-radius: 4px; "       \
    "border-top-right-radius: 4px; min-width: 8ex; padding: 2px;"
#define PRESSED_GRADIENT                                                                           \
    "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #919191, stop: 0.4 #DDDDDD, " \
    "stop: 0.5 #D8D8D8, stop: 1.0 #939393);"
#define LIGHT_GRADIENT                                                                             \
    "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #fafafa, stop: 0.4 #f4f4f4, " \
    "stop: 0.5 #e7e7e7, stop: 1.0 #fafafa);"

const char* const plainButtonSheet =
    "QPushButton { " LIGHT_GRADIENT " " BUTTON_SHAPE " }\n"
    "QPushButton:pressed { " PRESSED_GRADIENT " " BUTTON_SHAPE " }\n"
    "QPushButton:hover { border: 2px solid #FE9900; }";

const char* const checkableButtonSheet =
    "QPushButton { " LIGHT_GRADIENT " " BUTTON_SHAPE " }\n"
    "QPushButton:pressed { " PRESSED_GRADIENT " " BUTTON_SHAPE " }\n"
    "QPushButton:checked { " PRESSED_GRADIENT " " BUTTON_SHAPE " }\n"
    "QPushButton:hover { border: 2px solid #FE9900; }";

QString tabSheet(const char* tabGradient)
{
    return QString("QTabWidget::pane { border-top: 2px solid #C2C7CB; }\n"
                   "QTabWidget::tab-bar { left: 5px; }\n"
                   "QTabBar::tab { %1 " BUTTON_SHAPE " }\n"
                   "QTabBar::tab:selected, QTabBar::tab:hover { " LIGHT_GRADIENT " }")
        .arg(tabGradient);
}

const char* const tabGradientA = PRESSED_GRADIENT;
const char* const tabGradientB =
    "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #E1E1E1, stop: 0.4 #DDDDDD, "
    "stop: 0.5 #D8D8D8, stop: 1.0 #D3D3D3);";

QAction* makeAction(QMainWindow* window, const char* name)
{
    auto* action = new QAction(window);
    action->setObjectName(name);
    return action;
}

QGridLayout* makeGrid(QWidget* parent, const char* name)
{
    auto* grid = new QGridLayout(parent);
    grid->setSpacing(5);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setObjectName(name);
    return grid;
}

QHBoxLayout* makeHBox(const char* name)
{
    auto* box = new QHBoxLayout();
    box->setSpacing(5);
    box->setContentsMargins(0, 0, 0, 0);
    box->setObjectName(name);
    return box;
}

QFont arial(int size, bool bold, bool underline = false)
{
    QFont font("Arial", size);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QPushButton* barButton(QWidget* parent, const char* name, const char* sheet)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumSize(32, 24);
    button->setFlat(false);
    button->setStyleSheet(sheet);
    return button;
}

QLabel* captionLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(arial(11, true, true));
    label->setWordWrap(false);
    return label;
}

QwtPlot* makePlot(QWidget* parent, const char* name)
{
    auto* plot = new QwtPlot(parent);
    plot->setObjectName(name);
    return plot;
}

// One graph page: a caption label at (0, 0) and the main and zoom plots side by side below it.
QWidget* graphPage(QTabWidget* tabs, const char* pageName, const char* gridName, QGridLayout*& grid,
                   const char* labelName, QLabel*& label, const char* boxName, QHBoxLayout*& box,
                   const char* plotName, QwtPlot*& plot, const char* zoomName, QwtPlot*& zoom)
{
    auto* page = new QWidget();
    page->setObjectName(pageName);
    grid = makeGrid(page, gridName);
    label = captionLabel(page, labelName);
    grid->addWidget(label, 0, 0);
    box = makeHBox(boxName);
    plot = makePlot(page, plotName);
    zoom = makePlot(page, zoomName);
    box->addWidget(plot);
    box->addWidget(zoom);
    grid->addLayout(box, 1, 0, 1, 2);
    tabs->addTab(page, QString());
    return page;
}

// One telegram page: an editable rich-text box in Courier New 10 at (0, 0).
QWidget* telegramPage(QTabWidget* tabs, const char* pageName, const char* gridName,
                      QGridLayout*& grid, const char* textName, QTextEdit*& text)
{
    auto* page = new QWidget();
    page->setObjectName(pageName);
    grid = makeGrid(page, gridName);
    text = new QTextEdit(page);
    text->setObjectName(textName);
    text->setFont(QFont("Courier New", 10, QFont::Normal));
    grid->addWidget(text, 0, 0);
    tabs->addTab(page, QString());
    return page;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("FormMain", text);
}

} // namespace

void Ui_FormMain::setupUi(QMainWindow* FormMain)
{
    if (FormMain->objectName().isEmpty())
        FormMain->setObjectName("FormMain");
    FormMain->resize(960, 713);
    FormMain->setStyleSheet(windowSheet);

    mOpenDir = makeAction(FormMain, "mOpenDir");
    mOpenSingle = makeAction(FormMain, "mOpenSingle");
    mQuit = makeAction(FormMain, "mQuit");
    mQuit->setMenuRole(QAction::QuitRole);
    mSave = makeAction(FormMain, "mSave");
    mDeletePoint = makeAction(FormMain, "mDeletePoint");
    mAllowAddPoints = makeAction(FormMain, "mAllowAddPoints");
    mAllowAddPoints->setCheckable(true);
    mAllowAddPoints->setChecked(true);
    action_9 = makeAction(FormMain, "action_9");
    mViewMap = makeAction(FormMain, "mViewMap");
    mViewMap->setVisible(false);
    mCorrector = makeAction(FormMain, "mCorrector");
    mPrecision = makeAction(FormMain, "mPrecision");
    mMenuSetup = makeAction(FormMain, "mMenuSetup");
    mCalculator = makeAction(FormMain, "mCalculator");
    mAboutDialog = makeAction(FormMain, "mAboutDialog");
    mHelp = makeAction(FormMain, "mHelp");
    mViewTemperature = makeAction(FormMain, "mViewTemperature");
    mViewHumidity = makeAction(FormMain, "mViewHumidity");
    mViewWindDir = makeAction(FormMain, "mViewWindDir");
    mViewWindVel = makeAction(FormMain, "mViewWindVel");
    mMenuCompare = makeAction(FormMain, "mMenuCompare");
    mMenuFlight = makeAction(FormMain, "mMenuFlight");
    mKN04 = makeAction(FormMain, "mKN04");
    mTAE3 = makeAction(FormMain, "mTAE3");
    mLAYERS = makeAction(FormMain, "mLAYERS");
    mGROUND = makeAction(FormMain, "mGROUND");
    mRAWDATA = makeAction(FormMain, "mRAWDATA");
    mPROF = makeAction(FormMain, "mPROF");
    mSP = makeAction(FormMain, "mSP");
    mBatchProcess = makeAction(FormMain, "mBatchProcess");
    mSaveSetup = makeAction(FormMain, "mSaveSetup");
    mLoadSetup = makeAction(FormMain, "mLoadSetup");
    clearSPoints = makeAction(FormMain, "clearSPoints");
    clearTPoints = makeAction(FormMain, "clearTPoints");
    clearUPoints = makeAction(FormMain, "clearUPoints");
    clearDPoints = makeAction(FormMain, "clearDPoints");
    clearVPoints = makeAction(FormMain, "clearVPoints");
    mSelectSonde = makeAction(FormMain, "mSelectSonde");
    mRunBUFR = makeAction(FormMain, "mRunBUFR");
    mRunPILOT = makeAction(FormMain, "mRunPILOT");
    corridorChecker = makeAction(FormMain, "corridorChecker");
    corridorChecker->setCheckable(true);
    menuInterval = makeAction(FormMain, "menuInterval");
    menuStartTimer = makeAction(FormMain, "menuStartTimer");
    menuStartTimer->setCheckable(true);

    layoutWidget = new QWidget(FormMain);
    layoutWidget->setObjectName("layoutWidget");
    gridLayout = makeGrid(layoutWidget, "gridLayout");

    // Row 2: the button bar.
    frame5 = new QFrame(layoutWidget);
    frame5->setObjectName("frame5");
    frame5->setMinimumHeight(30);
    gridLayout1 = makeGrid(frame5, "gridLayout1");
    hboxLayout = makeHBox("hboxLayout");
    spacerItem = new QSpacerItem(151, 24, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hboxLayout->addItem(spacerItem);
    showTableB = barButton(frame5, "showTableB", plainButtonSheet);
    hboxLayout->addWidget(showTableB);
    bCorridor = barButton(frame5, "bCorridor", checkableButtonSheet);
    bCorridor->setCheckable(true);
    hboxLayout->addWidget(bCorridor);
    bPrintTelegramm = barButton(frame5, "bPrintTelegramm", plainButtonSheet);
    hboxLayout->addWidget(bPrintTelegramm);
    cmd_bufr = barButton(frame5, "cmd_bufr", plainButtonSheet);
    cmd_bufr->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cmd_bufr->setMaximumHeight(25); // as wide as its caption in any font
    hboxLayout->addWidget(cmd_bufr);
    spacerItem1 = new QSpacerItem(51, 24, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hboxLayout->addItem(spacerItem1);
    gridLayout1->addLayout(hboxLayout, 0, 0);
    gridLayout->addWidget(frame5, 2, 0);

    // Row 0: the launch-selection bar.
    groupBox1 = new QGroupBox(layoutWidget);
    groupBox1->setObjectName("groupBox1");
    groupBox1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    groupBox1->setMaximumHeight(70);
    groupBox1->setFont(arial(10, true));
    gridLayout2 = makeGrid(groupBox1, "gridLayout2");
    edit_time = new QLineEdit(groupBox1);
    edit_time->setObjectName("edit_time");
    edit_time->setAlignment(Qt::AlignCenter);
    gridLayout2->addWidget(edit_time, 1, 4);
    textLabel2 = new QLabel(groupBox1);
    textLabel2->setObjectName("textLabel2");
    textLabel2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    textLabel2->setMinimumHeight(25);
    textLabel2->setWordWrap(false);
    gridLayout2->addWidget(textLabel2, 1, 3);
    edit_date = new QLineEdit(groupBox1);
    edit_date->setObjectName("edit_date");
    edit_date->setReadOnly(true);
    edit_date->setAlignment(Qt::AlignCenter);
    gridLayout2->addWidget(edit_date, 1, 1);
    textLabel3 = new QLabel(groupBox1);
    textLabel3->setObjectName("textLabel3");
    textLabel3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    textLabel3->setMinimumHeight(25);
    textLabel3->setWordWrap(false);
    gridLayout2->addWidget(textLabel3, 1, 0);
    for (QPushButton** button : {&cmd_update_launch, &cmd_select_launch}) {
        *button = new QPushButton(groupBox1);
        (*button)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        (*button)->setMinimumSize(32, 27);
        (*button)->setMaximumSize(150, 25);
        (*button)->setStyleSheet(plainButtonSheet);
    }
    cmd_update_launch->setObjectName("cmd_update_launch");
    cmd_select_launch->setObjectName("cmd_select_launch");
    gridLayout2->addWidget(cmd_update_launch, 1, 7);
    gridLayout2->addWidget(cmd_select_launch, 1, 6);
    spacerItem2 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout2->addItem(spacerItem2, 0, 3);
    gridLayout->addWidget(groupBox1, 0, 0);

    // Row 1: the main tab widget.
    tabProfileView = new QTabWidget(layoutWidget);
    tabProfileView->setObjectName("tabProfileView");
    tabProfileView->setFont(arial(10, true));
    tabProfileView->setTabShape(QTabWidget::Rounded);
    tabProfileView->setStyleSheet(tabSheet(tabGradientA));

    tabGraphs = new QWidget();
    tabGraphs->setObjectName("tabGraphs");
    gridLayout3 = makeGrid(tabGraphs, "gridLayout3");
    tabWidget = new QTabWidget(tabGraphs);
    tabWidget->setObjectName("tabWidget");
    tabWidget->setStyleSheet(tabSheet(tabGradientB));
    tabMeteo = graphPage(tabWidget, "tabMeteo", "gridLayout4", gridLayout4, "textLabel1",
                         textLabel1, "hboxLayout1", hboxLayout1, "qwtPlotTermo", qwtPlotTermo,
                         "qwtPlotTermoZoom", qwtPlotTermoZoom);
    tabHumid = graphPage(tabWidget, "tabHumid", "gridLayout5", gridLayout5, "textLabel1_2",
                         textLabel1_2, "hboxLayout2", hboxLayout2, "qwtPlotWater", qwtPlotWater,
                         "qwtPlotWaterZoom", qwtPlotWaterZoom);
    tabWindDir = graphPage(tabWidget, "tabWindDir", "gridLayout6", gridLayout6, "textLabel1_3",
                           textLabel1_3, "hboxLayout3", hboxLayout3, "qwtPlotWindDir",
                           qwtPlotWindDir, "qwtPlotWindDirZoom", qwtPlotWindDirZoom);
    tabWindVel = graphPage(tabWidget, "tabWindVel", "gridLayout7", gridLayout7, "textLabel1_4",
                           textLabel1_4, "hboxLayout4", hboxLayout4, "qwtPlotWindSpeed",
                           qwtPlotWindSpeed, "qwtPlotWindSpeedZoom", qwtPlotWindSpeedZoom);
    gridLayout3->addWidget(tabWidget, 0, 0);
    tabProfileView->addTab(tabGraphs, QString());

    tabSource = new QWidget();
    tabSource->setObjectName("tabSource");
    gridLayout8 = makeGrid(tabSource, "gridLayout8");
    tabWidget3_2 = new QTabWidget(tabSource);
    tabWidget3_2->setObjectName("tabWidget3_2");
    tabWidget3_2->setStyleSheet(tabSheet(tabGradientB));
    tabWidget3_2->setTabShape(QTabWidget::Rounded);
    tabWidget3_2->setFocusPolicy(Qt::TabFocus);
    tabTelegramm = telegramPage(tabWidget3_2, "tabTelegramm", "gridLayout9", gridLayout9,
                                "text_kn04", text_kn04);
    gridLayout9->removeWidget(text_kn04);
    pushButton5 = new QPushButton(tabTelegramm);
    pushButton5->setObjectName("pushButton5");
    gridLayout9->addWidget(pushButton5, 1, 0);
    gridLayout9->addWidget(text_kn04, 0, 0, 1, 2);
    spacerItem3 = new QSpacerItem(390, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout9->addItem(spacerItem3, 1, 1);
    tab = telegramPage(tabWidget3_2, "tab", "gridLayout10", gridLayout10, "text_tae3", text_tae3);
    tab1 = telegramPage(tabWidget3_2, "tab1", "gridLayout11", gridLayout11, "text_layers",
                        text_layers);
    tab2 = telegramPage(tabWidget3_2, "tab2", "gridLayout12", gridLayout12, "text_ground",
                        text_ground);
    tab3 = telegramPage(tabWidget3_2, "tab3", "gridLayout13", gridLayout13, "text_raw", text_raw);
    tab4 = telegramPage(tabWidget3_2, "tab4", "gridLayout14", gridLayout14, "text_prof", text_prof);
    tab5 = telegramPage(tabWidget3_2, "tab5", "gridLayout15", gridLayout15, "text_sp", text_sp);
    tabOB = telegramPage(tabWidget3_2, "tabOB", "gridLayout16", gridLayout16, "text_ob", text_ob);
    tabTAE16 = telegramPage(tabWidget3_2, "tabTAE16", "gridLayout17", gridLayout17, "text_tae16",
                            text_tae16);
    tabPILOT = telegramPage(tabWidget3_2, "tabPILOT", "gridLayout18", gridLayout18, "text_pilot",
                            text_pilot);
    tabSEVER = telegramPage(tabWidget3_2, "tabSEVER", "gridLayout19", gridLayout19, "text_sever",
                            text_sever);
    gridLayout8->addWidget(tabWidget3_2, 0, 0);
    tabProfileView->addTab(tabSource, QString());

    tabCompare = new QWidget();
    tabCompare->setObjectName("tabCompare");
    gridLayout20 = makeGrid(tabCompare, "gridLayout20");
    splitter_3 = new QSplitter(Qt::Horizontal, tabCompare);
    splitter_3->setObjectName("splitter_3");
    layoutWidget1 = new QWidget(splitter_3);
    layoutWidget1->setObjectName("layoutWidget1");
    verticalLayout_3 = new QVBoxLayout(layoutWidget1);
    verticalLayout_3->setObjectName("verticalLayout_3");
    verticalLayout_3->setSpacing(5);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    plotCompare = makePlot(layoutWidget1, "plotCompare");
    plotCompare->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    verticalLayout_3->addWidget(plotCompare);
    hboxLayout5 = makeHBox("hboxLayout5");
    frame4 = new QFrame(layoutWidget1);
    frame4->setObjectName("frame4");
    frame4->setMinimumSize(21, 21);
    hboxLayout5->addWidget(frame4);
    textLabel1_5 = new QLabel(layoutWidget1);
    textLabel1_5->setObjectName("textLabel1_5");
    textLabel1_5->setFont(arial(10, true));
    textLabel1_5->setMaximumHeight(20);
    hboxLayout5->addWidget(textLabel1_5);
    blueLegend = new QLabel(layoutWidget1);
    blueLegend->setObjectName("blueLegend");
    blueLegend->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    blueLegend->setMinimumSize(20, 0);
    blueLegend->setMaximumSize(20, 21);
    blueLegend->setStyleSheet("background-color: blue");
    hboxLayout5->addWidget(blueLegend);
    spacerItem4 = new QSpacerItem(21, 20, QSizePolicy::Preferred, QSizePolicy::Minimum);
    hboxLayout5->addItem(spacerItem4);
    frame5_2 = new QFrame(layoutWidget1);
    frame5_2->setObjectName("frame5_2");
    frame5_2->setMinimumSize(21, 21);
    hboxLayout5->addWidget(frame5_2);
    textLabel2_2 = new QLabel(layoutWidget1);
    textLabel2_2->setObjectName("textLabel2_2");
    textLabel2_2->setFont(arial(10, true));
    textLabel2_2->setMaximumHeight(20);
    hboxLayout5->addWidget(textLabel2_2);
    redLegend = new QLabel(layoutWidget1);
    redLegend->setObjectName("redLegend");
    redLegend->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    redLegend->setFixedSize(20, 21);
    redLegend->setStyleSheet("background-color: red ");
    hboxLayout5->addWidget(redLegend);
    verticalLayout_3->addLayout(hboxLayout5);
    splitter_3->addWidget(layoutWidget1);
    layoutWidget2 = new QWidget(splitter_3);
    layoutWidget2->setObjectName("layoutWidget2");
    verticalLayout_2 = new QVBoxLayout(layoutWidget2);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(5);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    comboCompareType = new QComboBox(layoutWidget2);
    comboCompareType->setObjectName("comboCompareType");
    comboCompareType->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    comboCompareType->setMinimumHeight(25);
    comboCompareType->setFont(arial(11, true));
    for (int i = 0; i < 7; ++i)
        comboCompareType->addItem(QString());
    verticalLayout_2->addWidget(comboCompareType);
    btnSelectForCompare = new QPushButton(layoutWidget2);
    btnSelectForCompare->setObjectName("btnSelectForCompare");
    btnSelectForCompare->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    btnSelectForCompare->setMinimumSize(32, 25);
    btnSelectForCompare->setStyleSheet(plainButtonSheet);
    verticalLayout_2->addWidget(btnSelectForCompare);
    compareAnalyseOut = new QTextEdit(layoutWidget2);
    compareAnalyseOut->setObjectName("compareAnalyseOut");
    compareAnalyseOut->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    verticalLayout_2->addWidget(compareAnalyseOut);
    splitter_3->addWidget(layoutWidget2);
    gridLayout20->addWidget(splitter_3, 0, 0);
    tabProfileView->addTab(tabCompare, QString());

    tabFlight = new QWidget();
    tabFlight->setObjectName("tabFlight");
    gridLayout21 = makeGrid(tabFlight, "gridLayout21");
    splitter_2 = new QSplitter(Qt::Horizontal, tabFlight);
    splitter_2->setObjectName("splitter_2");
    qualityPlot = makePlot(splitter_2, "qualityPlot");
    qualityPlot->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    splitter_2->addWidget(qualityPlot);
    splitter = new QSplitter(Qt::Vertical, splitter_2);
    splitter->setObjectName("splitter");
    splitter->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    cb_qualityTermo = new QComboBox(splitter);
    cb_qualityTermo->setObjectName("cb_qualityTermo");
    cb_qualityTermo->setMaximumHeight(26);
    for (int i = 0; i < 11; ++i)
        cb_qualityTermo->addItem(QString());
    splitter->addWidget(cb_qualityTermo);
    qualityReport = new QTextEdit(splitter);
    qualityReport->setObjectName("qualityReport");
    qualityReport->setOverwriteMode(true);
    splitter->addWidget(qualityReport);
    qualityCurrent = new QTextEdit(splitter);
    qualityCurrent->setObjectName("qualityCurrent");
    splitter->addWidget(qualityCurrent);
    splitter_2->addWidget(splitter);
    gridLayout21->addWidget(splitter_2, 0, 0);
    tabProfileView->addTab(tabFlight, QString());

    gridLayout->addWidget(tabProfileView, 1, 0);
    FormMain->setCentralWidget(layoutWidget);

    menuBar = new QMenuBar(FormMain);
    menuBar->setObjectName("menuBar");
    menuBar->setGeometry(0, 0, 960, 26);
    menuBar->setStyleSheet(QString());
    menu = new QMenu(menuBar);
    menu->setObjectName("menu");
    menu_2 = new QMenu(menuBar);
    menu_2->setObjectName("menu_2");
    menu_6 = new QMenu(menu_2);
    menu_6->setObjectName("menu_6");
    menu_3 = new QMenu(menuBar);
    menu_3->setObjectName("menu_3");
    menu_7 = new QMenu(menu_3);
    menu_7->setObjectName("menu_7");
    menu_4 = new QMenu(menuBar);
    menu_4->setObjectName("menu_4");
    menu_8 = new QMenu(menu_4);
    menu_8->setObjectName("menu_8");
    menu_5 = new QMenu(menuBar);
    menu_5->setObjectName("menu_5");
    FormMain->setMenuBar(menuBar);

    QWidget::setTabOrder(cmd_select_launch, tabProfileView);
    QWidget::setTabOrder(tabProfileView, edit_date);
    QWidget::setTabOrder(edit_date, edit_time);

    menuBar->addAction(menu->menuAction());
    menuBar->addAction(menu_2->menuAction());
    menuBar->addAction(menu_3->menuAction());
    menuBar->addAction(menu_4->menuAction());
    menuBar->addAction(menu_5->menuAction());
    menu->addAction(mOpenDir);
    menu->addAction(mOpenSingle);
    menu->addAction(mSave);
    menu->addSeparator();
    menu->addAction(mBatchProcess);
    menu->addSeparator();
    menu->addAction(mQuit);
    menu_2->addAction(mViewTemperature);
    menu_2->addAction(mViewHumidity);
    menu_2->addSeparator();
    menu_2->addAction(mViewWindDir);
    menu_2->addAction(mViewWindVel);
    menu_2->addSeparator();
    menu_2->addAction(menu_6->menuAction());
    menu_2->addSeparator();
    menu_2->addAction(mMenuCompare);
    menu_2->addSeparator();
    menu_2->addAction(mMenuFlight);
    menu_2->addSeparator();
    menu_2->addAction(corridorChecker);
    for (QAction* action : {mKN04, mTAE3, mLAYERS, mGROUND, mRAWDATA, mPROF, mSP})
        menu_6->addAction(action);
    menu_3->addAction(mAllowAddPoints);
    menu_3->addAction(mDeletePoint);
    menu_3->addAction(action_9);
    menu_3->addAction(menu_7->menuAction());
    menu_3->addAction(clearSPoints);
    for (QAction* action : {clearTPoints, clearUPoints, clearDPoints, clearVPoints})
        menu_7->addAction(action);
    for (QAction* action : {mViewMap, mCorrector, mPrecision, mCalculator, mRunBUFR, mRunPILOT})
        menu_4->addAction(action);
    menu_4->addSeparator();
    for (QAction* action : {mMenuSetup, mSaveSetup, mLoadSetup, mSelectSonde})
        menu_4->addAction(action);
    menu_4->addSeparator();
    menu_4->addAction(menu_8->menuAction());
    menu_8->addAction(menuInterval);
    menu_8->addAction(menuStartTimer);
    menu_5->addAction(mHelp);
    menu_5->addAction(mAboutDialog);

    retranslateUi(FormMain);

    QObject::connect(mQuit, SIGNAL(triggered()), FormMain, SLOT(close()));
    QObject::connect(mSave, SIGNAL(triggered()), bPrintTelegramm, SLOT(click()));
    QObject::connect(mOpenDir, SIGNAL(triggered()), cmd_select_launch, SLOT(click()));
    QObject::connect(bCorridor, SIGNAL(pressed()), corridorChecker, SLOT(trigger()));

    cmd_bufr->setDefault(true);
    cmd_update_launch->setDefault(true);
    cmd_select_launch->setDefault(true);
    tabProfileView->setCurrentIndex(0);
    tabWidget->setCurrentIndex(0);
    tabWidget3_2->setCurrentIndex(0);
}

void Ui_FormMain::retranslateUi(QMainWindow* FormMain)
{
    FormMain->setWindowTitle(tr("Аэрологические телеграммы"));
    struct Caption {
        QAction* action;
        const char* text;
        const char* shortcut;
    };
    const Caption captions[] = {
        {mOpenDir, "Открыть", "Ctrl+O"},
        {mOpenSingle, "Открыть пуск", ""},
        {mQuit, "Выход", "Ctrl+Q"},
        {mSave, "Сохранить", "Ctrl+S"},
        {mDeletePoint, "Удалить точку", ""},
        {mAllowAddPoints, "Добавлять точки", ""},
        {action_9, "Пересчитать особые точки", "F5"},
        {mViewMap, "Просмотр карты", ""},
        {mCorrector, "Корректор", ""},
        {mPrecision, "Настройка точности", ""},
        {mMenuSetup, "Настройки программы", ""},
        {mCalculator, "Калькулятор", ""},
        {mAboutDialog, "О программе", "Ctrl+F1"},
        {mHelp, "Справка", "F1"},
        {mViewTemperature, "Температура", "Alt+1"},
        {mViewHumidity, "Влажность", "Alt+2"},
        {mViewWindDir, "Направление ветра", "Alt+3"},
        {mViewWindVel, "Скорость ветра", "Alt+4"},
        {mMenuCompare, "Сравнение", ""},
        {mMenuFlight, "Полёт", ""},
        {mKN04, "КН-04", ""},
        {mTAE3, "ТАЭ-3", ""},
        {mLAYERS, "Слой", ""},
        {mGROUND, "Приземный слой", ""},
        {mRAWDATA, "Исходные данные", ""},
        {mPROF, "Профиль", ""},
        {mSP, "Особые точки", ""},
        {mBatchProcess, "Пакетная обработка", ""},
        {mSaveSetup, "Сохранить настройки", ""},
        {mLoadSetup, "Загрузить настройки", ""},
        {clearSPoints, "Очистить все особые точки", ""},
        {clearTPoints, "Очистить точки температуры", ""},
        {clearUPoints, "Очистить точки влажности", ""},
        {clearDPoints, "Очистить точки напр. ветра", ""},
        {clearVPoints, "Очистить точки скорости ветра", ""},
        {mSelectSonde, "Выбрать зонд", ""},
        {mRunBUFR, "BUFR-формирователь", ""},
        {mRunPILOT, "Tarnwick", ""},
        {corridorChecker, "Критерий о.т.", ""},
        {menuInterval, "Интервал", "Shift+I"},
        {menuStartTimer, "Запуск", "Ctrl+U"},
    };
    for (const Caption& c : captions) {
        c.action->setText(tr(c.text));
        c.action->setShortcut(QKeySequence(tr(c.shortcut)));
    }

    showTableB->setText(tr("Таблица выпуска"));
    bCorridor->setText(tr("Критерий"));
    bPrintTelegramm->setText(tr("Отправка"));
    cmd_bufr->setText(tr("Формирователь BUFR"));
    groupBox1->setTitle(tr("Выбор пуска"));
    textLabel2->setText(tr("<p align=\"right\">Время : </p>"));
    textLabel3->setText(tr("<p align=\"right\">Дата : </p>"));
    cmd_update_launch->setText(tr("Обновить"));
    cmd_select_launch->setText(tr("Выбрать"));
    textLabel1->setText(tr("Температура"));
    tabWidget->setTabText(tabWidget->indexOf(tabMeteo), tr("Температура"));
    textLabel1_2->setText(tr("Влажность"));
    tabWidget->setTabText(tabWidget->indexOf(tabHumid), tr("Влажность"));
    textLabel1_3->setText(tr("Направление ветра"));
    tabWidget->setTabText(tabWidget->indexOf(tabWindDir), tr("Направление ветра"));
    textLabel1_4->setText(tr("Скорость ветра"));
    tabWidget->setTabText(tabWidget->indexOf(tabWindVel), tr("Скорость ветра"));
    tabProfileView->setTabText(tabProfileView->indexOf(tabGraphs), tr("Профили"));
    pushButton5->setText(tr("Скопировать телеграмму на дискету"));
    const std::pair<QWidget*, const char*> telegramTabs[] = {
        {tabTelegramm, "КН-04"},
        {tab, "ТАЭ-3"},
        {tab1, "Слои"},
        {tab2, "Приземный слой"},
        {tab3, "Исходные данные"},
        {tab4, "Профиль"},
        {tab5, "Особые точки"},
        {tabOB, "Наблюдение"},
        {tabTAE16, "ТАЭ-16"},
        {tabPILOT, "ПИЛОТ"},
        {tabSEVER, "СЕВЕР"},
    };
    for (const auto& [page, caption] : telegramTabs)
        tabWidget3_2->setTabText(tabWidget3_2->indexOf(page), tr(caption));
    tabProfileView->setTabText(tabProfileView->indexOf(tabSource), tr("Телеграммы"));
    textLabel1_5->setText(tr("Первый пуск"));
    blueLegend->setText(QString());
    textLabel2_2->setText(tr("Второй пуск (для сравнения)"));
    redLegend->setText(QString());
    const char* compareItems[] = {"Температура", "Влажность", "Направление ветра", "Скорость ветра",
                                  "Угол места",  "Азимут",    "Высота/время"};
    for (int i = 0; i < 7; ++i)
        comboCompareType->setItemText(i, tr(compareItems[i]));
    btnSelectForCompare->setText(tr("Выбрать пуск для сравнения"));
    tabProfileView->setTabText(tabProfileView->indexOf(tabCompare), tr("Сравнение"));
    const char* qualityItems[] = {
        "Температура",      "Влажность", "Азимут", "Угол места", "Высота", "Дальность",
        "Скорость подъёма", "X",         "Z",      "dX",         "dZ"};
    for (int i = 0; i < 11; ++i)
        cb_qualityTermo->setItemText(i, tr(qualityItems[i]));
    tabProfileView->setTabText(tabProfileView->indexOf(tabFlight), tr("Полет"));
    menu->setTitle(tr("Файл"));
    menu_2->setTitle(tr("Вид"));
    menu_6->setTitle(tr("Телеграммы"));
    menu_3->setTitle(tr("Правка"));
    menu_7->setTitle(tr("Очистить особые точки"));
    menu_4->setTitle(tr("Утилиты"));
    menu_8->setTitle(tr("Автообновление"));
    menu_5->setTitle(tr("Справка"));
}
