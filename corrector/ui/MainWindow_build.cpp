// TfmMainFrm: the window as it is built at the start: the pages, the row lists, the initial-data
// edits with their key filters, and the menus.
#include "MainWindow.h"

#include "CorrectorCharts.h"
#include "EditKeyFilter.h"
#include "RowListDelegate.h"
#include "RowListModel.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>

#include <qwt_plot.h>

namespace {

// The base colour an edit gets back as soon as it is typed into; see addEdit.
const QColor kWhite(Qt::white);

// Row lists allow several rows to be selected with Shift and Ctrl. They use the system fixed-pitch
// font so the text columns line up, and white text on the given background. Uniform item sizes let
// the view skip measuring every row.
QListView* makeList(const QColor& Background, const QString& Hint)
{
    auto* list = new QListView;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setToolTip(Hint);
    list->setUniformItemSizes(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    list->setFont(font);
    QPalette p = list->palette();
    p.setColor(QPalette::Base, Background);
    p.setColor(QPalette::Text, Qt::white);
    list->setPalette(p);
    return list;
}

// A titled box of labelled edits, one a row.
QGroupBox* editGroup(const QString& Title, const QList<QPair<QString, QLineEdit*>>& Rows)
{
    auto* box = new QGroupBox(Title);
    auto* form = new QGridLayout(box);
    // Column 0 holds the label and column 1 the edit; the layout reparents both widgets to the
    // box.
    for (int i = 0; i < Rows.size(); ++i) {
        form->addWidget(new QLabel(Rows[i].first), i, 0);
        form->addWidget(Rows[i].second, i, 1);
    }
    return box;
}

} // namespace

// The pages and lists are built before the splitter takes them. Stretch factors 3 and 1 give the
// pages about three quarters of any extra width.
void TfmMainFrm::buildLayout()
{
    buildPages();
    buildLists();
    auto* splitter = new QSplitter;
    splitter->addWidget(m_pages);
    splitter->addWidget(m_listPages);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
}

void TfmMainFrm::buildPages()
{
    m_pages = new QTabWidget;
    m_pages->setObjectName("pgcPages");
    // The tabs sit on the left side in bold. The first page is the initial data, followed by the
    // coordinate, track and telemetry plots that m_charts owns.
    m_pages->setTabPosition(QTabWidget::West);
    QFont bold = m_pages->tabBar()->font();
    bold.setBold(true);
    m_pages->tabBar()->setFont(bold);
    m_pages->setToolTip(QString::fromUtf8(
        "Выбирайте мышкой закладки по левой стороне или используйте клавиши Ctrl-Tab"));
    m_pages->addTab(buildInitialDataPage(), QString::fromUtf8("Начальные данные"));
    // m_charts must already exist when this runs, which the constructor ensures by creating it
    // before buildLayout.
    m_pages->addTab(m_charts->Coordinates(), QString::fromUtf8("Координаты"));
    m_pages->addTab(m_charts->Track(), QString::fromUtf8("Траектория"));
    m_pages->addTab(m_charts->Telemetry(), QString::fromUtf8("Телеметрия"));
}

void TfmMainFrm::buildLists()
{
    m_lbxCRD = makeList(QColor(128, 128, 0), QString::fromUtf8("Координаты - правка Ctrl+C"));
    m_lbxCRD->setObjectName("lbxCRD");
    m_lbxTLM = makeList(QColor(0, 128, 128), QString::fromUtf8("Телеметрия - правка Ctrl+Y"));
    m_lbxTLM->setObjectName("lbxTLM");
    // The delegate asks, for each row it paints, how to draw it. A Row outside m_launch.TU.Rows
    // gets a default TRowLook. A negative Row, cast to size_t, becomes a huge number and falls
    // into that branch too.
    m_lbxTLM->setItemDelegate(new TRowListDelegate(
        [this](int Row) {
            const auto& rows = m_launch.TU.Rows;
            if (size_t(Row) >= rows.size())
                return TRowLook{};
            // A telemetry row's look carries its own T and U reject flags and its time-corrected
            // flag.
            return TRowLook{bool(rows[Row].TRejected), bool(rows[Row].URejected),
                            bool(rows[Row].TimeCorrected)};
        },
        m_lbxTLM));
    m_lbxCRD->setItemDelegate(new TRowListDelegate(
        [this](int Row) {
            const auto& rows = m_launch.CRD.Rows;
            if (size_t(Row) >= rows.size())
                return TRowLook{};
            // A coordinate row has a single reject flag, so that one flag fills both reject fields
            // of the look.
            return TRowLook{bool(rows[Row].Rejected), bool(rows[Row].Rejected),
                            bool(rows[Row].TimeCorrected)};
        },
        m_lbxCRD));
    m_crdLines = new TRowListModel(this);
    m_tlmLines = new TRowListModel(this);
    // The models are set before the loop below because setModel replaces the view's selection
    // model. A connection made earlier would stay on the replaced selection model and never fire.
    m_lbxCRD->setModel(m_crdLines);
    m_lbxTLM->setModel(m_tlmLines);
    for (QListView* list : {m_lbxCRD, m_lbxTLM}) {
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list] { listSelectionChanged(list); });
        // Mouse events arrive at the viewport, not at the list itself, so the viewport is
        // filtered; this window's eventFilter receives them.
        list->viewport()->installEventFilter(this);
    }
    m_listPages = new QTabWidget;
    m_listPages->setMinimumWidth(260);
    m_listPages->addTab(m_lbxCRD, "CRD");
    m_listPages->addTab(m_lbxTLM, "TU");
}

// Creates an edit and registers it under Name, which Edit() looks up. An editable edit is also
// added to m_editable for enableEdits. Read-only edits still get the key filter, so refused keys
// beep in them as well.
QLineEdit* TfmMainFrm::addEdit(const QString& Name, TKeyFilter Filter, Flag Changes, bool Editable,
                               const QString& Hint, int MaxLength)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(Name);
    edit->setToolTip(Hint);
    edit->setReadOnly(!Editable);
    // A MaxLength of 0, the default, leaves Qt's own length limit unchanged.
    if (MaxLength > 0)
        edit->setMaxLength(MaxLength);
    // One reaction to any typing: a white background, the file's change flag set, and for TU or
    // CRD a note that the surface or launch-point edits were typed into. For example, typing into
    // edtT0 sets the TU flag and m_surfaceTyped.
    auto typed = [this, edit, Changes] {
        setEditColour(edit, kWhite);
        setFlag(Changes, true);
        if (Changes == Flag::TU)
            m_surfaceTyped = true;
        if (Changes == Flag::CRD)
            m_pointTyped = true;
    };
    // The key filter is parented to the edit. The textEdited connection below also catches changes
    // that do not pass the key filter, such as a paste. Running typed more than once only repeats
    // the same settings.
    new TEditKeyFilter(edit, Filter, typed);
    connect(edit, &QLineEdit::textEdited, this, typed); // also a paste
    // Names must be unique, because QMap::insert replaces an earlier edit stored under the same
    // name.
    m_edits.insert(Name, edit);
    if (Editable)
        m_editable << edit;
    return edit;
}

QWidget* TfmMainFrm::buildInitialDataPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    QGroupBox* sonde = buildSondeGroup();
    QGroupBox* station = buildStationGroup();
    QGroupBox* surface = buildSurfaceGroup();
    QGroupBox* check = buildPreflightCheckGroup();
    QGroupBox* date = buildDateGroup();
    QGroupBox* place = buildLaunchPlaceGroup();
    QLayout* flags = buildChangeFlags();
    m_lblTUFault = new QLabel;
    m_lblTUFault->setObjectName("lblTUFault");
    m_lblCRDFault = new QLabel;
    m_lblCRDFault->setObjectName("lblCRDFault");

    // Sonde and station are stacked on the left beside the surface box, which spans both their
    // rows. Check and launch place come next, then the date across both columns, then the flags
    // and the two fault labels. Row 6 takes the spare height, so the groups stay at the top.
    grid->addWidget(sonde, 0, 0);
    grid->addWidget(station, 1, 0);
    grid->addWidget(surface, 0, 1, 2, 1);
    grid->addWidget(check, 2, 0);
    grid->addWidget(place, 2, 1);
    grid->addWidget(date, 3, 0, 1, 2);
    grid->addLayout(flags, 4, 0);
    grid->addWidget(m_lblTUFault, 5, 0);
    grid->addWidget(m_lblCRDFault, 5, 1);
    grid->setRowStretch(6, 1);
    // The page sits in a resizable scroll area, so a small window scrolls instead of squeezing the
    // edits.
    auto* scroll = new QScrollArea;
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    return scroll;
}

QGroupBox* TfmMainFrm::buildSondeGroup()
{
    // This untitled box holds only the radiosonde code: an editable two-digit edit whose typing
    // sets the Info flag.
    return editGroup("", {{QString::fromUtf8("Радиозонд"),
                           addEdit("edtRaRa", TKeyFilter::Digit, Flag::Info, true, "", 2)}});
}

QGroupBox* TfmMainFrm::buildStationGroup()
{
    using F = TKeyFilter;
    // The station fields are read-only, yet each one still has a filter and the Info flag.
    return editGroup(
        QString::fromUtf8("Станция"),
        {{QString::fromUtf8("Индекс"), addEdit("edtStation", F::Digit, Flag::Info, false, "", 5)},
         {QString::fromUtf8("Широта"),
          addEdit("edtLat", F::SignedReal, Flag::Info, false, QString::fromUtf8("Широта, °"))},
         {QString::fromUtf8("Долгота"),
          addEdit("edtLong", F::SignedReal, Flag::Info, false, QString::fromUtf8("Долгота, °"))},
         {QString::fromUtf8("Высота"),
          addEdit("edtH0", F::Integer, Flag::Info, false, QString::fromUtf8("Высота, м"))}});
}

QGroupBox* TfmMainFrm::buildSurfaceGroup()
{
    using F = TKeyFilter;
    // Temperature and humidity set the TU flag; pressure, wind and clouds set the Info flag. All
    // six edits are editable.
    return editGroup(
        QString::fromUtf8("Наземные данные"),
        {{QString::fromUtf8("Давление"),
          addEdit("edtP0", F::UnsignedReal, Flag::Info, true, QString::fromUtf8("Давление, гПа"))},
         {QString::fromUtf8("Температура"),
          addEdit("edtT0", F::SignedReal, Flag::TU, true, QString::fromUtf8("Температура, °С"))},
         {QString::fromUtf8("Влажность"),
          addEdit("edtU0", F::Digit, Flag::TU, true, QString::fromUtf8("Влажность, %"))},
         {QString::fromUtf8("Направление ветра"),
          addEdit("edtD0", F::Digit, Flag::Info, true, QString::fromUtf8("Направление ветра, °"))},
         {QString::fromUtf8("Скорость ветра"),
          addEdit("edtV0", F::Digit, Flag::Info, true, QString::fromUtf8("Скорость ветра, м/с"))},
         {QString::fromUtf8("Облачность"),
          addEdit("edtClouds", F::DigitSlash, Flag::Info, true, "", 5)}});
}

QGroupBox* TfmMainFrm::buildPreflightCheckGroup()
{
    using F = TKeyFilter;
    // Both preflight values are shown read-only with the integer filter.
    return editGroup(
        QString::fromUtf8("Предполетная проверка"),
        {{QString::fromUtf8("Температура"), addEdit("edtDt0", F::Integer, Flag::Info, false)},
         {QString::fromUtf8("Влажность"), addEdit("edtDu0", F::Integer, Flag::Info, false)}});
}

QGroupBox* TfmMainFrm::buildDateGroup()
{
    auto* date = new QGroupBox(QString::fromUtf8("Дата и время"));
    auto* dateRow = new QHBoxLayout(date);
    const QList<QPair<QString, QString>> dateEdits = {{"edtYear", QString::fromUtf8("Год")},
                                                      {"edtMonth", QString::fromUtf8("Месяц")},
                                                      {"edtDay", QString::fromUtf8("День")},
                                                      {"edtHour", QString::fromUtf8("Часы")},
                                                      {"edtMin", QString::fromUtf8("Минуты")}};
    // Five read-only digit edits share one row; the year takes four characters, the others two.
    for (const auto& [name, hint] : dateEdits)
        dateRow->addWidget(
            addEdit(name, TKeyFilter::Digit, Flag::Info, false, hint, name == "edtYear" ? 4 : 2));
    return date;
}

QGroupBox* TfmMainFrm::buildLaunchPlaceGroup()
{
    using F = TKeyFilter;
    // All three launch-point edits set the CRD flag. Range and azimuth use the unsigned real
    // filter and elevation the signed one.
    return editGroup(
        QString::fromUtf8("Место выпуска"),
        {{QString::fromUtf8("Дальн."),
          addEdit("edtSR0", F::UnsignedReal, Flag::CRD, true, QString::fromUtf8("Дальность, м"))},
         {QString::fromUtf8("Аз."),
          addEdit("edtAz0", F::UnsignedReal, Flag::CRD, true, QString::fromUtf8("Азимут, °"))},
         {QString::fromUtf8("Уг. места"),
          addEdit("edtEl0", F::SignedReal, Flag::CRD, true, QString::fromUtf8("Угол места, °"))}});
}

QLayout* TfmMainFrm::buildChangeFlags()
{
    m_chkInfo = new QCheckBox("info");
    m_chkTU = new QCheckBox("tu");
    m_chkCRD = new QCheckBox("crd");
    auto* flags = new QHBoxLayout;
    for (QCheckBox* c : {m_chkInfo, m_chkTU, m_chkCRD}) {
        // The boxes are disabled, so they cannot be clicked and only mirror the flags that setFlag
        // sets.
        c->setEnabled(false);
        flags->addWidget(c);
    }
    return flags;
}

// Each command is stored under Name in m_actions, which Action() reads. An empty key sequence
// leaves the action without a shortcut. A null Slot leaves triggered unconnected for the caller to
// connect, as is done for Exit.
QAction* TfmMainFrm::addCommand(QMenu* Menu, const QString& Name, const QString& Caption,
                                const QKeySequence& Keys, void (TfmMainFrm::*Slot)())
{
    QAction* a = Menu->addAction(Caption);
    a->setObjectName(Name);
    if (!Keys.isEmpty())
        a->setShortcut(Keys);
    if (Slot)
        connect(a, &QAction::triggered, this, Slot);
    m_actions.insert(Name, a);
    return a;
}

void TfmMainFrm::buildMenu()
{
    buildLaunchMenu();
    buildEditMenu();
    buildServiceMenu();
}

void TfmMainFrm::buildLaunchMenu()
{
    QMenu* launch = menuBar()->addMenu(QString::fromUtf8("&Выпуск"));
    launch->setToolTip(QString::fromUtf8("Загрузка данных"));
    addCommand(launch, "Open", QString::fromUtf8("&Открыть"), QKeySequence("Ctrl+O"),
               &TfmMainFrm::OpenClick)
        ->setToolTip(QString::fromUtf8("Выбор первичного выпуска"));
    addCommand(launch, "ReOpen", QString::fromUtf8("Открыть заново"), QKeySequence("Ctrl+R"),
               &TfmMainFrm::ReOpenClick);
    QMenu* save = launch->addMenu(QString::fromUtf8("Сохранить"));
    // The submenu's own action is registered under Save, so Action("Save") reaches the whole
    // submenu.
    m_actions.insert("Save", save->menuAction());
    addCommand(save, "SaveInfo", QString::fromUtf8("Начальные данные"), {},
               &TfmMainFrm::idSaveInfoClick);
    addCommand(save, "SaveTLM", QString::fromUtf8("Телеметрия"), {}, &TfmMainFrm::SaveTLMClick);
    addCommand(save, "SaveCRD", QString::fromUtf8("Координаты"), {}, &TfmMainFrm::SaveCRDClick);
    addCommand(save, "SaveAll", QString::fromUtf8("Всё"), QKeySequence("Ctrl+S"),
               &TfmMainFrm::idSaveAllClick);
    addCommand(save, "SaveQevra", QString::fromUtf8("Сохранить как файлы ЮР"), {},
               &TfmMainFrm::mniSaveQevraClick);
    addCommand(save, "SaveRun", QString::fromUtf8("Сохранить и обработать"), QKeySequence("Ctrl+E"),
               &TfmMainFrm::mniSaveRunClick);
    addCommand(launch, "Exit", QString::fromUtf8("Вы&ход"), QKeySequence("Alt+X"), nullptr)
        ->setToolTip(QString::fromUtf8("Выход из программы"));
    // Exit calls close(), so it passes through closeEvent and its save questions like any other
    // way of closing.
    connect(m_actions["Exit"], &QAction::triggered, this, &QWidget::close);
}

void TfmMainFrm::buildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(QString::fromUtf8("Правка"));
    QMenu* mark = edit->addMenu(QString::fromUtf8("Убрать/включить"));
    // The marking shortcuts Ctrl+Y and Ctrl+C are the ones named in the tooltips of the telemetry
    // and coordinate lists.
    addCommand(mark, "MarkTU", QString::fromUtf8("Телеметрия"), QKeySequence("Ctrl+Y"),
               &TfmMainFrm::idMarkTUClick);
    addCommand(mark, "MarkCRD", QString::fromUtf8("Координаты"), QKeySequence("Ctrl+C"),
               &TfmMainFrm::idMarkCRDClick);
    QMenu* time = edit->addMenu(QString::fromUtf8("Время"));
    // The three time commands have no shortcut and are reached only through the menu.
    addCommand(time, "TLMTime", QString::fromUtf8("Телеметрия"), {}, &TfmMainFrm::idTLMTimeClick);
    addCommand(time, "CRDTime", QString::fromUtf8("Координаты"), {}, &TfmMainFrm::idCRDTimeClick);
    addCommand(time, "TimeShift", QString::fromUtf8("Сдвиг"), {}, &TfmMainFrm::idTimeShiftClick);
}

void TfmMainFrm::buildServiceMenu()
{
    QMenu* service = menuBar()->addMenu(QString::fromUtf8("Сервис"));
    addCommand(service, "Diagram", QString::fromUtf8("Диаграмма"), QKeySequence("Ctrl+Shift+C"),
               nullptr);
    addCommand(service, "About", QString::fromUtf8("О программе"), {}, &TfmMainFrm::AboutClick);
}
