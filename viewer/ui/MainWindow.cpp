/*
 * Builds the main window: a tab widget with its tabs on the left, whose first page holds the
 * primary and secondary listings side by side in a splitter and whose other pages are the chart
 * pages of m_charts, plus the menu whose actions start the open commands. Every tab starts hidden.
 * The commands call UpdatePageVisibility after they change the listings or series, and it shows
 * only the pages whose data is there. The constructor's settings seed the filter index, the
 * smoothing delay and the telemetry-period check, and closeEvent writes the filter index and that
 * check back. Captions join the program name to the upper-case base names of the loaded files.
 */
#include "MainWindow.h"

#include "ChartPages.h"
#include "FixedPitchFont.h"
#include "StationError.h"
#include "ViewerAbout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>

#include <cmath>

namespace {

// The title while nothing is loaded and the prefix of every later caption; OpenCommands.cpp holds
// an identical string for its BUFR captions.
const QString Caption = QString::fromUtf8("Архив Vestrel(ЮР-версия)");

// Both listings share this look: a fixed-pitch font at 16 pixels with the text colour on a dark
// blue base. They differ only in their hint and text colour (white for the primary, cyan for the
// secondary). Uniform item sizes let the view skip measuring every line of a long listing.
QListWidget* makeListing(const QString& Hint, const QColor& Text, QWidget* Parent)
{
    auto* list = new QListWidget(Parent);
    list->setToolTip(Hint);
    QFont font = FixedPitchFont();
    font.setPixelSize(16);
    list->setFont(font);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(0, 0, 128));
    palette.setColor(QPalette::Text, Text);
    list->setPalette(palette);
    list->setUniformItemSizes(true);
    return list;
}

QString baseNameOf(const QString& Path)
{
    // completeBaseName drops only the last suffix: "/d/st01.a.TAE3" gives "ST01.A".
    return QFileInfo(Path).completeBaseName().toUpper();
}

} // namespace

// Each entry is "description|patterns". Its 1-based position is the filter index the open commands
// switch on: 1 and 6 are the ТАЭ-3 tables, 3 is TU/CRD, 4 is SR10, 5 is BUFR. Reordering the
// entries changes which loader runs.
QStringList PrimaryFilters()
{
    return {QString::fromUtf8("Данные зондирования МАРЛ и Вектор (TAE03,TAE3?)|*.TAE03;*.TAE3"),
            QString::fromUtf8("Первичные данные(RAW)|*.RAW;*.RAWDATA"),
            QString::fromUtf8("Сырые данные(TU,CRD)|*.TU;*.CRD"),
            QString::fromUtf8("Данные зондирования SR10|*.ref"),
            QString::fromUtf8("Данные зондирования в коде BUFR|*.BUFR;*.BIN;*.BFR;*.B"),
            QString::fromUtf8("Данные зондирования АВК-ЮР(*.TAE3)|*.TAE3")};
}

QStringList SecondaryFilters()
{
    const QStringList primary = PrimaryFilters();
    // Entry 2 (RAW) is dropped, so every later position moves down by one: secondary 2 is TU/CRD,
    // 3 is SR10, 4 is BUFR and 5 is АВК-ЮР. idSecondaryClick and LoadSecondaryTAE switch on these
    // shifted numbers.
    return {primary[0], primary[2], primary[3], primary[4], primary[5]};
}

TfmMainFrm::TfmMainFrm(const QString& SettingsFile, TViewerDialogs* Dialogs, QWidget* Parent)
    : QMainWindow(Parent), m_charts(new TViewerCharts(this)), m_dialogs(Dialogs),
      m_settingsFile(SettingsFile)
{
    // With no dialogs object given, the window makes and owns a Qt one. The archive is given
    // whichever object is in use, so its prompts and the window's messages go to the same place.
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<TViewerQtDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    m_archive.SetPrompts(m_dialogs);
    // Both the primary and the secondary folders start at the process's working folder.
    m_archive.StartDir = QDir::currentPath();
    m_archive.SecDir = m_archive.StartDir;

    setWindowTitle(Caption);
    resize(1198, 776);
    setMinimumSize(640, 776);

    PageControlTU = new QTabWidget(this);
    PageControlTU->setTabPosition(QTabWidget::West);
    // Qt has no rows of tabs: the tabs that do not fit scroll.
    PageControlTU->setUsesScrollButtons(true);
    PageControlTU->setToolTip(QString::fromUtf8(
        "Выбирайте мышкой закладки по левой стороне или используйте клавиши Ctrl-Tab"));
    setCentralWidget(PageControlTU);

    // The page is created without a parent; addTab below makes the tab widget its parent.
    tsPrimary = new QWidget;
    Splitter4 = new QSplitter(Qt::Horizontal, tsPrimary);
    lbPrim = makeListing(QString::fromUtf8("Данные из файла RES"), Qt::white, Splitter4);
    lbSecWin2 = makeListing(QString::fromUtf8("Данные из файла RES для вторичного выпуска"),
                            QColor(0, 255, 255), Splitter4);
    lbSecWin2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* layout = new QHBoxLayout(tsPrimary);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter4);

    PageControlTU->addTab(tsPrimary, QString::fromUtf8("Первичный"));
    PageControlTU->addTab(m_charts->TempPage, QString::fromUtf8("Температура и Влажность"));
    PageControlTU->addTab(m_charts->WindPage, QString::fromUtf8("Ветер"));
    PageControlTU->addTab(m_charts->TLMPage, QString::fromUtf8("Телеметрия"));
    PageControlTU->addTab(m_charts->CRDPage, QString::fromUtf8("Координаты"));
    PageControlTU->addTab(m_charts->XYPage, QString::fromUtf8("Траектория"));
    PageControlTU->addTab(m_charts->ZPage, QString::fromUtf8("Скорость подъема"));
    PageControlTU->addTab(m_charts->TDPage, QString::fromUtf8("TD"));
    PageControlTU->addTab(m_charts->Page3D, QString::fromUtf8("3D"));
    // A fresh window shows no tab at all; UpdatePageVisibility reveals each page once it has data.
    for (int i = 0; i < PageControlTU->count(); ++i)
        PageControlTU->setTabVisible(i, false);
    // The caption is built when the editor asks for it, so it carries the title and tab of that
    // moment, e.g. the program caption followed by ":Ветер".
    m_charts->EditorCaption = [this] {
        return windowTitle() + ":" + PageControlTU->tabText(PageControlTU->currentIndex());
    };

    // This must come before the settings are applied, because mniTDRequest is created in
    // buildMenu.
    buildMenu();

    m_settings.Load(m_settingsFile);
    m_filterIndex = m_settings.FilterType;
    m_charts->Series.SmoothVAscDelay = m_settings.SmoothVAscDelay;
    mniTDRequest->setChecked(m_settings.TDRequest);

    // The secondary listing stays hidden until it has lines; UpdatePageVisibility shows it and
    // splits the width.
    lbSecWin2->hide();
}

TfmMainFrm::~TfmMainFrm() = default;

void TfmMainFrm::buildMenu()
{
    // Each action takes its text as UTF-8; an empty key sequence means no shortcut.
    auto item = [this](QMenu* Menu, const char* Text, const QKeySequence& Keys = {},
                       bool Enabled = true) {
        QAction* action = Menu->addAction(QString::fromUtf8(Text));
        action->setShortcut(Keys);
        action->setEnabled(Enabled);
        return action;
    };
    QMenu* ascent = menuBar()->addMenu(QString::fromUtf8("&Выпуск"));
    ascent->setToolTip(QString::fromUtf8("Загрузка данных"));
    ascent->setToolTipsVisible(true);
    QMenu* open = ascent->addMenu(QString::fromUtf8("Открыть"));
    idPrimary = item(open, "&Первичный", Qt::ALT + Qt::Key_O);
    idPrimary->setToolTip(QString::fromUtf8("Выбор первичного выпуска"));
    QMenu* neighbour = open->addMenu(QString::fromUtf8("Соседний"));
    // The neighbour-day, secondary and export items start disabled. They need a loaded primary,
    // and the open commands enable them after a load.
    idPrimaryPrev = item(neighbour, "Предыдущий день", Qt::ALT + Qt::Key_P, false);
    idPrimaryAround = item(neighbour, "Тот же день", Qt::ALT + Qt::Key_A, false);
    idPrimaryNext = item(neighbour, "Следующий день", Qt::ALT + Qt::Key_N, false);
    idSecondary = item(open, "Вторичный", Qt::ALT + Qt::Key_S, false);
    idSecondaryM = item(open, "Вторичный(АВК-М)", {}, false);
    idSecondaryKRV = item(open, "Вторичный(АВК-KRV)", {}, false);
    idExportTraj = ascent->addMenu(QString::fromUtf8("Экспорт траектории"));
    // Because the submenu is disabled, its entries cannot be reached even though idKML itself
    // starts enabled.
    idExportTraj->setEnabled(false);
    idGMStatic = item(idExportTraj, "Карты Гугл-статика", {}, false);
    idGMinteractive = item(idExportTraj, "Карты Гугл-интерактивные", {}, false);
    idKML = item(idExportTraj, "Экспорт KML");
    ascent->addSeparator();
    idExit1 = item(ascent, "Вы&ход", Qt::ALT + Qt::Key_X);
    idExit1->setToolTip(QString::fromUtf8("Выход из программы"));

    QMenu* edit = menuBar()->addMenu(QString::fromUtf8("Правка"));
    idClearSecondary = item(edit, "Очистить вторичный", {}, false);

    QMenu* service = menuBar()->addMenu(QString::fromUtf8("Сервис"));
    mniTDRequest = item(service, "Периоды телеметрии(Вектор-М)");
    mniTDRequest->setCheckable(true);
    idSmoothVAsc = item(service, "Сглаживать Va");
    idSmoothVAsc->setVisible(false);
    About1 = item(service, "О программе");

    // The four primary opens share one slot. The captured sender tells it whether to pre-fill the
    // dialog with a neighbour day's mask.
    for (QAction* sender : {idPrimary, idPrimaryPrev, idPrimaryAround, idPrimaryNext})
        connect(sender, &QAction::triggered, this,
                [this, sender] { idPrimaryAroundClick(sender); });
    connect(idSecondary, &QAction::triggered, this, &TfmMainFrm::idSecondaryClick);
    connect(idSecondaryM, &QAction::triggered, this, &TfmMainFrm::idSecondaryMClick);
    connect(idSecondaryKRV, &QAction::triggered, this, &TfmMainFrm::idSecondaryKRVClick);
    connect(idGMStatic, &QAction::triggered, this, &TfmMainFrm::idGMStaticClick);
    connect(idKML, &QAction::triggered, this, &TfmMainFrm::idKMLClick);
    // Exit goes through close(), so closeEvent still saves the settings.
    connect(idExit1, &QAction::triggered, this, &QWidget::close);
    connect(idClearSecondary, &QAction::triggered, this, &TfmMainFrm::idClearSecondaryClick);
    connect(About1, &QAction::triggered, this, &TfmMainFrm::About1Click);
}

void TfmMainFrm::closeEvent(QCloseEvent* Event)
{
    // Only the filter index and the period check are copied back; every other setting is saved as
    // it was loaded.
    m_settings.FilterType = m_filterIndex;
    m_settings.TDRequest = mniTDRequest->isChecked();
    // A failed save is reported, but the close is still accepted.
    try {
        m_settings.Save(m_settingsFile);
    } catch (const StationError& e) {
        message(QString::fromUtf8(e.what()));
    }
    Event->accept();
}

void TfmMainFrm::UpdatePageVisibility()
{
    const TViewerSeries& s = m_charts->Series;
    // The charts are refreshed first, and then each tab is shown or hidden by one test. A page
    // that loses its data is hidden even while it is current. Trajectory and 3D share the track
    // test.
    m_charts->Refresh();
    const auto show = [this](QWidget* Page, bool Shown) {
        PageControlTU->setTabVisible(PageControlTU->indexOf(Page), Shown);
    };
    show(tsPrimary, lbPrim->count() > 0);
    show(m_charts->TempPage, s.HasTemperature());
    show(m_charts->WindPage, s.HasWind());
    show(m_charts->TLMPage, s.HasTelemetry());
    show(m_charts->TDPage, s.HasPeriods());
    show(m_charts->CRDPage, s.HasCoordinates());
    show(m_charts->XYPage, s.HasTrack());
    show(m_charts->Page3D, s.HasTrack());
    show(m_charts->ZPage, s.HasAscentRate());

    if (lbSecWin2->count() > 0) {
        lbSecWin2->show();
        // Each listing gets half the window width less 10 pixels: a 1198-pixel window gives 599 -
        // 10 = 589 for each.
        const int half = int(std::lround(width() / 2.0));
        Splitter4->setSizes({half - 10, half - 10});
    } else {
        lbSecWin2->hide();
    }
}

void TfmMainFrm::activatePage(QWidget* Before)
{
    // The page that was active before the load stays active when its tab is still visible.
    // Otherwise the first visible tab in tab order becomes current. With no tab visible, the
    // current index is left as it is.
    const int before = PageControlTU->indexOf(Before);
    if (before >= 0 && PageControlTU->isTabVisible(before)) {
        PageControlTU->setCurrentIndex(before);
        return;
    }
    for (int i = 0; i < PageControlTU->count(); ++i)
        if (PageControlTU->isTabVisible(i)) {
            PageControlTU->setCurrentIndex(i);
            return;
        }
}

void TfmMainFrm::ResetPrimaryCharts()
{
    // Every chart's zoom is undone before the primary series are emptied.
    m_charts->ResetZoom();
    lbPrim->clear();
    m_charts->Series.ClearPrimarySeries();
}

void TfmMainFrm::setCaption()
{
    // For example, "/d/st01.TAE3" gives the program name, "-ST01". The secondary's base name is
    // added only while secondaryShown is true.
    QString caption = Caption + "-" + baseNameOf(m_archive.LastPrimFile);
    if (secondaryShown())
        caption += "/" + baseNameOf(m_archive.SecFile);
    setWindowTitle(caption);
}

bool TfmMainFrm::secondaryShown() const
{
    // The clear command's enabled state doubles as the secondary's flag: each successful secondary
    // load enables it, and idClearSecondaryClick disables it.
    return idClearSecondary->isEnabled();
}

void TfmMainFrm::idClearSecondaryClick()
{
    // Only the primary's name stays in the caption. As with the secondary loads that bring no
    // track, only the temperature and wind zooms are reset.
    setWindowTitle(Caption + "-" + baseNameOf(m_archive.LastPrimFile));
    m_charts->TempPage->ResetZoom();
    m_charts->WindPage->ResetZoom();
    lbSec.clear();
    lbSecWin2->clear();
    m_charts->Series.ClearSecondarySeries();
    // The page and listing layout is redone before the flag is dropped.
    UpdatePageVisibility();
    idClearSecondary->setEnabled(false);
}

void TfmMainFrm::About1Click()
{
    ShowViewerAbout(this);
}

void TfmMainFrm::message(const QString& Text)
{
    // Every message goes through the dialogs object, so a supplied TViewerDialogs sees them all
    // instead of a message box.
    m_dialogs->ShowMessage(Text);
}

void TfmMainFrm::setListing(QListWidget* List, const QStringList& Lines)
{
    // The listing's lines are replaced, not appended to.
    List->clear();
    List->addItems(Lines);
}
