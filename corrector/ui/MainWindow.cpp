#include "MainWindow.h"

#include "AboutBox.h"
#include "CorrectorCharts.h"
#include "EditKeyFilter.h"
#include "HandOver.h"
#include "MiscLib.h"
#include "RowListDelegate.h"
#include "RowListModel.h"
#include "StationError.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>

#include <qwt_plot.h>

namespace {

const QColor kGrey(240, 240, 240), kWhite(Qt::white), kAqua(0, 255, 255);

// Restores the cursor on every way out of a long command.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The .info key that fills each initial-data edit (the telemetry's and the coordinates' first
// rows fill the rest).
const QMap<QString, QString>& editKeys()
{
    static const QMap<QString, QString> keys = {
        {"edtRaRa", "RadioZondType"},
        {"edtStation", "StationSynopticIndex"},
        {"edtLat", "StationLattitude"},
        {"edtLong", "StationLongitude"},
        {"edtH0", "StationHeightAboveSeaLevel"},
        {"edtP0", "OnGroundPressure"},
        {"edtD0", "OnGroundWindDirection"},
        {"edtV0", "OnGroundWindVelocity"},
        {"edtClouds", "NebulosityCode"},
        {"edtDt0", "OnGroundTemperatureError"},
        {"edtDu0", "OnGroundHumidityError"},
        {"edtYear", "StartYear"},
        {"edtMonth", "StartMonth"},
        {"edtDay", "StartDay"},
        {"edtHour", "StartHour"},
        {"edtMin", "StartMinute"},
    };
    return keys;
}

// The core's messages and questions while a launch opens go to the window's dialogs; its
// progress fills the first nine tenths of the progress box, the lists and charts the rest.
class TOpeningPrompts : public TCorrectorPrompts {
public:
    explicit TOpeningPrompts(TCorrectorDialogs& Dialogs) : m_dialogs(Dialogs)
    {
        m_dialogs.Progress(0);
    }
    ~TOpeningPrompts() override { m_dialogs.Progress(100); }
    void ShowMessage(const QString& Text) override { m_dialogs.ShowMessage(Text); }
    bool Confirm(const QString& Caption, const QString& Text) override
    {
        return m_dialogs.Confirm(Caption, Text);
    }
    void Progress(int Percent) override { m_dialogs.Progress(Percent * 9 / 10); }

private:
    TCorrectorDialogs& m_dialogs;
};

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

} // namespace

TfmMainFrm::TfmMainFrm(const QString& SettingsFile, const QStringList& Arguments,
                       std::unique_ptr<TCorrectorDialogs> Dialogs)
    : m_settingsFile(SettingsFile), m_dialogs(std::move(Dialogs))
{
    if (!m_dialogs)
        m_dialogs = std::make_unique<TMessageBoxDialogs>(this);
    setWindowTitle(QString::fromUtf8("Корректор"));
    setMinimumSize(640, 480);
    m_charts = new TCorrectorCharts(this);
    buildLayout();
    buildMenu();
    m_settings.Load(SettingsFile, QDir::currentPath(), Arguments);
    m_dialogFolder = Arguments.size() == 1 ? m_settings.SrcDir : m_settings.Path;
    m_lastFolder = m_settings.Path;
    if (!m_settings.RaRaValid) {
        m_dialogs->ShowMessage(
            m_settings.RaRaSet +
            QString::fromUtf8(
                " набор кодов радиозондов задан неверно, редактирование кода невозможно!"));
        m_edits["edtRaRa"]->setReadOnly(true);
    }
    connect(m_charts, &TCorrectorCharts::TelemetryRowClicked, this,
            [this](int Row) { seriesClicked(m_lbxTLM, Row); });
    connect(m_charts, &TCorrectorCharts::CoordinateRowClicked, this,
            [this](int Row) { seriesClicked(m_lbxCRD, Row); });
    resetForm();
}

TfmMainFrm::~TfmMainFrm() = default;

void TfmMainFrm::buildLayout()
{
    m_pages = new QTabWidget;
    m_pages->setObjectName("pgcPages");
    m_pages->setTabPosition(QTabWidget::West);
    QFont bold = m_pages->tabBar()->font();
    bold.setBold(true);
    m_pages->tabBar()->setFont(bold);
    m_pages->setToolTip(QString::fromUtf8(
        "Выбирайте мышкой закладки по левой стороне или используйте клавиши Ctrl-Tab"));
    m_pages->addTab(buildInitialDataPage(), QString::fromUtf8("Начальные данные"));
    m_pages->addTab(m_charts->Coordinates(), QString::fromUtf8("Координаты"));
    m_pages->addTab(m_charts->Track(), QString::fromUtf8("Траектория"));
    m_pages->addTab(m_charts->Telemetry(), QString::fromUtf8("Телеметрия"));

    m_lbxCRD = makeList(QColor(128, 128, 0), QString::fromUtf8("Координаты - правка Ctrl+C"));
    m_lbxCRD->setObjectName("lbxCRD");
    m_lbxTLM = makeList(QColor(0, 128, 128), QString::fromUtf8("Телеметрия - правка Ctrl+Y"));
    m_lbxTLM->setObjectName("lbxTLM");
    m_lbxTLM->setItemDelegate(new TRowListDelegate(
        [this](int Row) {
            const auto& rows = m_launch.TU.Rows;
            if (size_t(Row) >= rows.size())
                return TRowLook{};
            return TRowLook{bool(rows[Row].TRejected), bool(rows[Row].URejected),
                            bool(rows[Row].TimeCorrected)};
        },
        m_lbxTLM));
    m_lbxCRD->setItemDelegate(new TRowListDelegate(
        [this](int Row) {
            const auto& rows = m_launch.CRD.Rows;
            if (size_t(Row) >= rows.size())
                return TRowLook{};
            return TRowLook{bool(rows[Row].Rejected), bool(rows[Row].Rejected),
                            bool(rows[Row].TimeCorrected)};
        },
        m_lbxCRD));
    m_crdLines = new TRowListModel(this);
    m_tlmLines = new TRowListModel(this);
    m_lbxCRD->setModel(m_crdLines);
    m_lbxTLM->setModel(m_tlmLines);
    for (QListView* list : {m_lbxCRD, m_lbxTLM}) {
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list] { listSelectionChanged(list); });
        list->viewport()->installEventFilter(this);
    }
    m_listPages = new QTabWidget;
    m_listPages->setMinimumWidth(260);
    m_listPages->addTab(m_lbxCRD, "CRD");
    m_listPages->addTab(m_lbxTLM, "TU");

    auto* splitter = new QSplitter;
    splitter->addWidget(m_pages);
    splitter->addWidget(m_listPages);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
}

QLineEdit* TfmMainFrm::addEdit(const QString& Name, TKeyFilter Filter, Flag Changes, bool Editable,
                               const QString& Hint, int MaxLength)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(Name);
    edit->setToolTip(Hint);
    edit->setReadOnly(!Editable);
    if (MaxLength > 0)
        edit->setMaxLength(MaxLength);
    auto typed = [this, edit, Changes] {
        setEditColour(edit, kWhite);
        setFlag(Changes, true);
        if (Changes == Flag::TU)
            m_surfaceTyped = true;
        if (Changes == Flag::CRD)
            m_pointTyped = true;
    };
    new TEditKeyFilter(edit, Filter, typed);
    connect(edit, &QLineEdit::textEdited, this, typed); // also a paste
    m_edits.insert(Name, edit);
    return edit;
}

QWidget* TfmMainFrm::buildInitialDataPage()
{
    using F = TKeyFilter;
    const QString deg = QString::fromUtf8(", °");
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto group = [&](const QString& Title, const QList<QPair<QString, QLineEdit*>>& Rows) {
        auto* box = new QGroupBox(Title);
        auto* form = new QGridLayout(box);
        for (int i = 0; i < Rows.size(); ++i) {
            form->addWidget(new QLabel(Rows[i].first), i, 0);
            form->addWidget(Rows[i].second, i, 1);
        }
        return box;
    };
    auto* sonde = group("", {{QString::fromUtf8("Радиозонд"),
                              addEdit("edtRaRa", F::Digit, Flag::Info, true, "", 2)}});
    auto* station = group(
        QString::fromUtf8("Станция"),
        {{QString::fromUtf8("Индекс"), addEdit("edtStation", F::Digit, Flag::Info, false, "", 5)},
         {QString::fromUtf8("Широта"),
          addEdit("edtLat", F::SignedReal, Flag::Info, false, QString::fromUtf8("Широта") + deg)},
         {QString::fromUtf8("Долгота"),
          addEdit("edtLong", F::SignedReal, Flag::Info, false, QString::fromUtf8("Долгота") + deg)},
         {QString::fromUtf8("Высота"),
          addEdit("edtH0", F::Integer, Flag::Info, false, QString::fromUtf8("Высота, м"))}});
    auto* surface = group(
        QString::fromUtf8("Наземные данные"),
        {{QString::fromUtf8("Давление"),
          addEdit("edtP0", F::UnsignedReal, Flag::Info, true, QString::fromUtf8("Давление, гПа"))},
         {QString::fromUtf8("Температура"),
          addEdit("edtT0", F::SignedReal, Flag::TU, true, QString::fromUtf8("Температура, °С"))},
         {QString::fromUtf8("Влажность"),
          addEdit("edtU0", F::Digit, Flag::TU, true, QString::fromUtf8("Влажность, %"))},
         {QString::fromUtf8("Направление ветра"),
          addEdit("edtD0", F::Digit, Flag::Info, true,
                  QString::fromUtf8("Направление ветра") + deg)},
         {QString::fromUtf8("Скорость ветра"),
          addEdit("edtV0", F::Digit, Flag::Info, true, QString::fromUtf8("Скорость ветра, м/с"))},
         {QString::fromUtf8("Облачность"),
          addEdit("edtClouds", F::DigitSlash, Flag::Info, true, "", 5)}});
    auto* check =
        group(QString::fromUtf8("Предполетная проверка"),
              {{QString::fromUtf8("Температура"), addEdit("edtDt0", F::Integer, Flag::Info, false)},
               {QString::fromUtf8("Влажность"), addEdit("edtDu0", F::Integer, Flag::Info, false)}});
    auto* date = new QGroupBox(QString::fromUtf8("Дата и время"));
    auto* dateRow = new QHBoxLayout(date);
    const QList<QPair<QString, QString>> dateEdits = {{"edtYear", QString::fromUtf8("Год")},
                                                      {"edtMonth", QString::fromUtf8("Месяц")},
                                                      {"edtDay", QString::fromUtf8("День")},
                                                      {"edtHour", QString::fromUtf8("Часы")},
                                                      {"edtMin", QString::fromUtf8("Минуты")}};
    for (const auto& [name, hint] : dateEdits)
        dateRow->addWidget(
            addEdit(name, F::Digit, Flag::Info, false, hint, name == "edtYear" ? 4 : 2));
    auto* place = group(
        QString::fromUtf8("Место выпуска"),
        {{QString::fromUtf8("Дальн."),
          addEdit("edtSR0", F::UnsignedReal, Flag::CRD, true, QString::fromUtf8("Дальность, м"))},
         {QString::fromUtf8("Аз."),
          addEdit("edtAz0", F::UnsignedReal, Flag::CRD, true, QString::fromUtf8("Азимут") + deg)},
         {QString::fromUtf8("Уг. места"), addEdit("edtEl0", F::SignedReal, Flag::CRD, true,
                                                  QString::fromUtf8("Угол места") + deg)}});

    m_chkInfo = new QCheckBox("info");
    m_chkTU = new QCheckBox("tu");
    m_chkCRD = new QCheckBox("crd");
    auto* flags = new QHBoxLayout;
    for (QCheckBox* c : {m_chkInfo, m_chkTU, m_chkCRD}) {
        c->setEnabled(false);
        flags->addWidget(c);
    }
    m_lblTUFault = new QLabel;
    m_lblTUFault->setObjectName("lblTUFault");
    m_lblCRDFault = new QLabel;
    m_lblCRDFault->setObjectName("lblCRDFault");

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
    auto* scroll = new QScrollArea;
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    return scroll;
}

void TfmMainFrm::buildMenu()
{
    auto add = [this](QMenu* Menu, const QString& Name, const QString& Caption,
                      const QKeySequence& Keys, void (TfmMainFrm::*Slot)()) {
        QAction* a = Menu->addAction(Caption);
        a->setObjectName(Name);
        if (!Keys.isEmpty())
            a->setShortcut(Keys);
        if (Slot)
            connect(a, &QAction::triggered, this, Slot);
        m_actions.insert(Name, a);
        return a;
    };
    QMenu* launch = menuBar()->addMenu(QString::fromUtf8("&Выпуск"));
    launch->setToolTip(QString::fromUtf8("Загрузка данных"));
    add(launch, "Open", QString::fromUtf8("&Открыть"), QKeySequence("Ctrl+O"),
        &TfmMainFrm::OpenClick)
        ->setToolTip(QString::fromUtf8("Выбор первичного выпуска"));
    add(launch, "ReOpen", QString::fromUtf8("Открыть заново"), QKeySequence("Ctrl+R"),
        &TfmMainFrm::ReOpenClick);
    QMenu* save = launch->addMenu(QString::fromUtf8("Сохранить"));
    m_actions.insert("Save", save->menuAction());
    add(save, "SaveInfo", QString::fromUtf8("Начальные данные"), {}, &TfmMainFrm::idSaveInfoClick);
    add(save, "SaveTLM", QString::fromUtf8("Телеметрия"), {}, &TfmMainFrm::SaveTLMClick);
    add(save, "SaveCRD", QString::fromUtf8("Координаты"), {}, &TfmMainFrm::SaveCRDClick);
    add(save, "SaveAll", QString::fromUtf8("Всё"), QKeySequence("Ctrl+S"),
        &TfmMainFrm::idSaveAllClick);
    add(save, "SaveQevra", QString::fromUtf8("Сохранить как файлы ЮР"), {},
        &TfmMainFrm::mniSaveQevraClick);
    add(save, "SaveRun", QString::fromUtf8("Сохранить и обработать"), QKeySequence("Ctrl+E"),
        &TfmMainFrm::mniSaveRunClick);
    add(launch, "Exit", QString::fromUtf8("Вы&ход"), QKeySequence("Alt+X"), nullptr)
        ->setToolTip(QString::fromUtf8("Выход из программы"));
    connect(m_actions["Exit"], &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QString::fromUtf8("Правка"));
    QMenu* mark = edit->addMenu(QString::fromUtf8("Убрать/включить"));
    add(mark, "MarkTU", QString::fromUtf8("Телеметрия"), QKeySequence("Ctrl+Y"),
        &TfmMainFrm::idMarkTUClick);
    add(mark, "MarkCRD", QString::fromUtf8("Координаты"), QKeySequence("Ctrl+C"),
        &TfmMainFrm::idMarkCRDClick);
    QMenu* time = edit->addMenu(QString::fromUtf8("Время"));
    add(time, "TLMTime", QString::fromUtf8("Телеметрия"), {}, &TfmMainFrm::idTLMTimeClick);
    add(time, "CRDTime", QString::fromUtf8("Координаты"), {}, &TfmMainFrm::idCRDTimeClick);
    add(time, "TimeShift", QString::fromUtf8("Сдвиг"), {}, &TfmMainFrm::idTimeShiftClick);

    QMenu* service = menuBar()->addMenu(QString::fromUtf8("Сервис"));
    add(service, "Diagram", QString::fromUtf8("Диаграмма"), QKeySequence("Ctrl+Shift+C"), nullptr);
    add(service, "About", QString::fromUtf8("О программе"), {}, &TfmMainFrm::AboutClick);
}

void TfmMainFrm::setEditColour(QLineEdit* Edit, const QColor& Colour)
{
    QPalette p = Edit->palette();
    p.setColor(QPalette::Base, Colour);
    Edit->setPalette(p);
}

void TfmMainFrm::setFlag(Flag Which, bool On)
{
    switch (Which) {
    case Flag::Info:
        m_infoChanged = On;
        m_chkInfo->setChecked(On);
        break;
    case Flag::TU:
        m_tuChanged = On;
        m_chkTU->setChecked(On);
        break;
    case Flag::CRD:
        m_crdChanged = On;
        m_chkCRD->setChecked(On);
        break;
    }
}

void TfmMainFrm::resetForm()
{
    m_tlmSel = m_crdSel = TTimeSelection();
    m_tlmLines->SetLines(nullptr);
    m_crdLines->SetLines(nullptr);
    for (QLineEdit* e : m_edits) {
        setEditColour(e, kGrey);
        e->setModified(false);
    }
    for (const char* name : {"edtP0", "edtT0", "edtU0", "edtD0", "edtV0", "edtClouds"})
        m_edits[name]->clear();
    m_surfaceTyped = m_pointTyped = false;
    m_charts->ResetZoom();
    setFlag(Flag::Info, false);
    setFlag(Flag::TU, false);
    setFlag(Flag::CRD, false);
    m_charts->Clear();
    m_lblTUFault->clear();
    m_lblCRDFault->clear();
    for (const char* name : {"TLMTime", "CRDTime", "TimeShift", "ReOpen", "SaveInfo", "SaveTLM",
                             "SaveCRD", "SaveAll", "SaveQevra", "SaveRun"})
        m_actions[name]->setEnabled(false);
    m_actions["Save"]->setEnabled(false);
}

void TfmMainFrm::fillInfoEdits()
{
    for (auto it = editKeys().constBegin(); it != editKeys().constEnd(); ++it)
        m_edits[it.key()]->setText(m_launch.InfoTexts.value(it.value()));
}

void TfmMainFrm::markChangedInfo()
{
    const tInfoRec& c = m_launch.CurInfo;
    const tInfoRec& o = m_launch.OrgInfo;
    const QList<QPair<const char*, bool>> differs = {
        {"edtStation", c.StationIndex != o.StationIndex},
        {"edtLat", c.Latitude != o.Latitude},
        {"edtLong", c.Longitude != o.Longitude},
        {"edtH0", c.Height != o.Height},
        {"edtP0", c.Pressure != o.Pressure},
        {"edtD0", c.WindDirection != o.WindDirection},
        {"edtV0", c.WindSpeed != o.WindSpeed},
        {"edtYear", c.StartYear != o.StartYear},
        {"edtMonth", c.StartMonth != o.StartMonth},
        {"edtDay", c.StartDay != o.StartDay},
        {"edtHour", c.StartHour != o.StartHour},
        {"edtMin", c.StartMinute != o.StartMinute},
        {"edtClouds", c.Clouds != o.Clouds},
        {"edtRaRa", c.RadiosondeCode != o.RadiosondeCode},
        {"edtDt0", c.TempError != o.TempError},
        {"edtDu0", c.HumError != o.HumError},
    };
    for (const auto& [name, changed] : differs)
        if (changed)
            setEditColour(m_edits[name], kAqua);
}

void TfmMainFrm::OpenFlight(const QString& Path)
{
    if (IsUneditedCopyName(Path)) {
        m_dialogs->ShowMessage(QString::fromUtf8("Оригинальные файлы править нельзя!"));
        return;
    }
    TBusyCursor busy;
    resetForm();
    TOpeningPrompts prompts(*m_dialogs);
    try {
        if (!m_launch.Open(Path, prompts))
            return;
    } catch (const StationError& e) {
        m_dialogs->ShowMessage(e.message());
        return;
    }
    m_dialogFolder = m_lastFolder = m_launch.Folder();
    fillInfoEdits();
    if (m_launch.HasOrgInfo)
        markChangedInfo();
    setWindowTitle(QString::fromUtf8("Корректор:") +
                   QString::number(m_launch.CurInfo.StationIndex) + "-" + m_launch.Name());
    m_tlmLines->SetLines(&m_launch.TU.Lines);
    m_crdLines->SetLines(&m_launch.CRD.Lines);
    if (!m_launch.TU.Rows.empty()) {
        m_edits["edtT0"]->setText(FloatToStrTrim(m_launch.TU.Rows[0].T, 0, 2));
        m_edits["edtU0"]->setText(FloatToStrTrim(m_launch.TU.Rows[0].U, 0, 2));
    }
    if (!m_launch.CRD.Rows.empty()) {
        const tCRDItem& first = m_launch.CRD.Rows[0];
        m_edits["edtSR0"]->setText(FloatToStrTrim(first.Range, 0, 2));
        m_edits["edtAz0"]->setText(FloatToStrTrim(first.Azimuth, 0, 6));
        m_edits["edtEl0"]->setText(FloatToStrTrim(first.Elevation, 0, 6));
    }
    if (m_launch.TUTimeFault) {
        m_lblTUFault->setText(
            FloatToStrTrim(m_launch.TU.Rows[*m_launch.TUTimeFault - 1].Time, 0, 2));
        m_actions["TLMTime"]->setEnabled(true);
    }
    if (m_launch.CRDTimeFault) {
        m_lblCRDFault->setText(
            FloatToStrTrim(m_launch.CRD.Rows[*m_launch.CRDTimeFault - 1].Time, 0, 2));
        m_actions["CRDTime"]->setEnabled(true);
    }
    if (m_launch.TURejectsPending())
        setFlag(Flag::TU, true);
    // A launch not read whole is shown as far as it was read, for viewing only.
    const bool editable = m_launch.CanSave();
    if (!m_launch.TU.Rows.empty() || !m_launch.CRD.Rows.empty()) {
        m_charts->Refresh(m_launch);
        for (const char* name : {"SaveInfo", "SaveTLM", "SaveCRD", "TimeShift"})
            m_actions[name]->setEnabled(editable);
    }
    m_actions["ReOpen"]->setEnabled(true);
    for (const char* name : {"Save", "SaveAll", "SaveQevra", "MarkTU", "MarkCRD"})
        m_actions[name]->setEnabled(editable);
    m_actions["SaveRun"]->setEnabled(editable && m_settings.CanRun);
}

void TfmMainFrm::OpenClick()
{
    if (!askSaveAll())
        return;
    const QString path = m_dialogs->ChooseLaunch(m_dialogFolder);
    if (!path.isEmpty() && QFileInfo(path).suffix().compare("info", Qt::CaseInsensitive) == 0)
        OpenFlight(path);
}

void TfmMainFrm::ReOpenClick()
{
    if (m_launch.IsOpen())
        OpenFlight(m_launch.FilePath(".info"));
}

void TfmMainFrm::listSelectionChanged(QListView* List)
{
    // The first selected line p and the last line q of the run of selected lines from p.
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& r : List->selectionModel()->selection())
        ranges.emplace_back(r.top(), r.bottom());
    std::sort(ranges.begin(), ranges.end());
    int p = -1, q = -1;
    for (const auto& [top, bottom] : ranges) {
        if (p < 0)
            p = top;
        else if (top > q + 1)
            break;
        q = std::max(q, bottom);
    }
    if (List == m_lbxTLM) {
        m_tlmSel = SelectRows(m_launch.TU.Rows, p, q);
        m_charts->SetTelemetrySelection(m_tlmSel);
    } else {
        m_crdSel = SelectRows(m_launch.CRD.Rows, p, q);
        m_charts->SetCoordinateSelection(m_crdSel);
    }
}

void TfmMainFrm::seriesClicked(QListView* List, int Row)
{
    QAbstractItemModel* model = List->model();
    if (Row < 0 || Row >= model->rowCount())
        return;
    QItemSelectionModel* selection = List->selectionModel();
    auto selectedRows = [selection] {
        std::vector<int> rows;
        for (const QItemSelectionRange& r : selection->selection())
            for (int i = r.top(); i <= r.bottom() && rows.size() < 3; ++i)
                rows.push_back(i);
        return rows;
    };
    if (selectedRows().size() > 1)
        selection->clearSelection();
    selection->setCurrentIndex(model->index(Row, 0), QItemSelectionModel::Select);
    const std::vector<int> selected = selectedRows();
    if (selected.size() == 2) {
        const int a = std::min(selected[0], selected[1]), b = std::max(selected[0], selected[1]);
        selection->select(QItemSelection(model->index(a, 0), model->index(b, 0)),
                          QItemSelectionModel::Select);
    }
}

bool TfmMainFrm::eventFilter(QObject* Watched, QEvent* Event)
{
    // A left press with Ctrl starts a new selection in a list.
    if (Event->type() == QEvent::MouseButtonPress &&
        (Watched == m_lbxTLM->viewport() || Watched == m_lbxCRD->viewport())) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() & Qt::ControlModifier)
            (Watched == m_lbxTLM->viewport() ? m_lbxTLM : m_lbxCRD)->clearSelection();
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void TfmMainFrm::refreshCharts()
{
    m_charts->Refresh(m_launch);
    m_charts->SetCoordinateSelection(m_crdSel);
    m_charts->SetTelemetrySelection(m_tlmSel);
}

void TfmMainFrm::rowsEdited(QListView* List, Flag Changes)
{
    refreshCharts();
    setFlag(Changes, true);
    m_listPages->setCurrentWidget(List);
    List->setFocus();
    List->viewport()->update();
}

void TfmMainFrm::idMarkTUClick()
{
    if (m_tlmSel.FirstIndex <= 0)
        return;
    ToggleRejects(m_launch.TU.Rows, size_t(std::min(m_tlmSel.FirstIndex, m_tlmSel.LastIndex)),
                  size_t(std::max(m_tlmSel.FirstIndex, m_tlmSel.LastIndex)));
    rowsEdited(m_lbxTLM, Flag::TU);
}

void TfmMainFrm::idMarkCRDClick()
{
    if (m_crdSel.FirstIndex <= 0)
        return;
    ToggleRejects(m_launch.CRD.Rows, size_t(std::min(m_crdSel.FirstIndex, m_crdSel.LastIndex)),
                  size_t(std::max(m_crdSel.FirstIndex, m_crdSel.LastIndex)));
    rowsEdited(m_lbxCRD, Flag::CRD);
}

template <typename Item>
bool TfmMainFrm::correctTimeFault(std::vector<Item>& Rows, const TTimeSelection& Selection,
                                  const QString& Caption)
{
    if (Selection.FirstIndex < 0)
        return false;
    const size_t i = size_t(Selection.FirstIndex);
    const auto fault = CorrectableTimeFault(Rows, i);
    if (!fault)
        return false;
    double shift = fault->Step; // a cancelled box shifts by the previous step
    const auto answer =
        m_dialogs->AskText(Caption, QString::fromUtf8("Введите/подтвердите предполагаемое время"),
                           FloatToStrTrim(fault->ProposedTime, 0, 2));
    if (answer) {
        double time;
        if (!StrToFloatOk(*answer, time))
            return false;
        shift = time - fault->FaultTime;
        if (shift < 0)
            return false;
    }
    ShiftTimesFrom(Rows, i, shift);
    return true;
}

void TfmMainFrm::idTLMTimeClick()
{
    if (!correctTimeFault(m_launch.TU.Rows, m_tlmSel, QString::fromUtf8("Коррекция времени TLM")))
        return;
    m_lblTUFault->clear();
    m_actions["TLMTime"]->setEnabled(false);
    listSelectionChanged(m_lbxTLM);
    rowsEdited(m_lbxTLM, Flag::TU);
}

void TfmMainFrm::idCRDTimeClick()
{
    if (!correctTimeFault(m_launch.CRD.Rows, m_crdSel, QString::fromUtf8("Коррекция времени CRD")))
        return;
    m_lblCRDFault->clear();
    m_actions["CRDTime"]->setEnabled(false);
    listSelectionChanged(m_lbxCRD);
    rowsEdited(m_lbxCRD, Flag::CRD);
}

void TfmMainFrm::idTimeShiftClick()
{
    const auto answer = m_dialogs->AskText(
        QString::fromUtf8("Коррекция полетного времени"),
        QString::fromUtf8("Введите предполагаемую задержку(-)/опережение(+), с"), "0");
    const auto shift = answer ? ParseFlightTimeShift(*answer) : std::nullopt;
    if (!shift)
        return;
    ShiftTimesFrom(m_launch.CRD.Rows, 1, *shift);
    ShiftTimesFrom(m_launch.TU.Rows, 1, *shift);
    listSelectionChanged(m_lbxTLM);
    listSelectionChanged(m_lbxCRD);
    refreshCharts();
    setFlag(Flag::CRD, true);
    setFlag(Flag::TU, true);
    m_lbxTLM->viewport()->update();
    m_lbxCRD->viewport()->update();
}

TInfoEdits TfmMainFrm::infoEdits() const
{
    return {m_edits["edtP0"]->text(), m_edits["edtD0"]->text(), m_edits["edtV0"]->text(),
            m_edits["edtClouds"]->text(), m_edits["edtRaRa"]->text()};
}

TSurfaceEdits TfmMainFrm::surfaceEdits() const
{
    return {m_surfaceTyped, m_edits["edtT0"]->text(), m_edits["edtU0"]->text()};
}

TLaunchPointEdits TfmMainFrm::pointEdits() const
{
    return {m_pointTyped, m_edits["edtSR0"]->text(), m_edits["edtAz0"]->text(),
            m_edits["edtEl0"]->text()};
}

bool TfmMainFrm::handle(const TSaveResult& Result)
{
    if (Result.Ok)
        return true;
    if (Result.EditFailed) {
        m_pages->setCurrentIndex(0);
        if (QLineEdit* edit = m_edits.value(Result.FailedEdit))
            edit->setFocus();
    }
    m_dialogs->ShowMessage(Result.Message);
    return false;
}

TSaveResult TfmMainFrm::writeOwnFile(Flag Which)
{
    switch (Which) {
    case Flag::Info:
        return m_launch.WriteInfoFile(m_launch.FilePath(".info"), true, infoEdits(), *m_dialogs);
    case Flag::TU:
        return m_launch.WriteTUFile(m_launch.FilePath(".tu"), true, surfaceEdits(), *m_dialogs);
    case Flag::CRD:
        break;
    }
    return m_launch.WriteCRDFile(m_launch.FilePath(".crd"), true, pointEdits(), *m_dialogs);
}

bool TfmMainFrm::confirmSave(bool& Confirmed)
{
    if (!Confirmed)
        Confirmed = m_launch.ConfirmInfoFaults(*m_dialogs);
    return Confirmed;
}

TfmMainFrm::Saved TfmMainFrm::saveOwnFile(Flag Which, bool& Confirmed)
{
    static const QMap<Flag, QPair<const char*, const char*>> texts = {
        {Flag::Info, {"Данные INFO обновлены", "Нет изменений INFO для сохранения!"}},
        {Flag::TU, {"Данные TU обновлены", "Нет изменений TU для сохранения!"}},
        {Flag::CRD, {"Данные CRD обновлены", "Нет изменений CRD для сохранения!"}},
    };
    const bool changed = Which == Flag::Info ? m_infoChanged
                         : Which == Flag::TU ? m_tuChanged
                                             : m_crdChanged;
    if (!changed) {
        m_dialogs->ShowMessage(QString::fromUtf8(texts[Which].second));
        return Saved::NoChanges;
    }
    if (!confirmSave(Confirmed) || !handle(writeOwnFile(Which)))
        return Saved::Failed;
    setFlag(Which, false);
    m_dialogs->ShowMessage(QString::fromUtf8(texts[Which].first));
    return Saved::Written;
}

void TfmMainFrm::idSaveInfoClick()
{
    bool confirmed = false;
    saveOwnFile(Flag::Info, confirmed);
}

void TfmMainFrm::SaveTLMClick()
{
    bool confirmed = false;
    if (saveOwnFile(Flag::TU, confirmed) == Saved::Written)
        ReOpenClick();
}

void TfmMainFrm::SaveCRDClick()
{
    bool confirmed = false;
    if (saveOwnFile(Flag::CRD, confirmed) == Saved::Written)
        ReOpenClick();
}

void TfmMainFrm::idSaveAllClick()
{
    bool confirmed = false;
    for (Flag f : {Flag::Info, Flag::TU, Flag::CRD})
        if (saveOwnFile(f, confirmed) == Saved::Failed)
            return;
    ReOpenClick();
}

void TfmMainFrm::mniSaveQevraClick()
{
    const auto answer = m_dialogs->AskText(QString::fromUtf8("Пояс (для АРВК МАРЛ/Вектор)"),
                                           QString::fromUtf8("Введите разницу с ВСВ"), "0");
    if (!answer)
        return;
    bool ok = false;
    const int difference = answer->trimmed().toInt(&ok);
    if (!ok) {
        m_dialogs->ShowMessage(QString::fromUtf8("Извините, не поняла?!"));
        return;
    }
    if (std::abs(difference) > 12)
        return;
    if (!handle(m_launch.SaveUniversalTime(difference, infoEdits(), surfaceEdits(), pointEdits(),
                                           *m_dialogs)))
        return;
    setFlag(Flag::Info, false);
    setFlag(Flag::TU, false);
    setFlag(Flag::CRD, false);
}

void TfmMainFrm::mniSaveRunClick()
{
    if (!m_settings.CanRun)
        return;
    const TSaveResult r = SaveAndHandOver(m_launch, m_settings.RunExe, m_settings.RunTemp,
                                          infoEdits(), surfaceEdits(), pointEdits(), *m_dialogs);
    // Copies in a hand-over folder of their own are no save: the archive keeps its unsaved
    // changes, and closing still asks about them.
    if (!handle(r) || !HandsOverInPlace(m_launch, m_settings.RunTemp))
        return;
    setFlag(Flag::Info, false);
    setFlag(Flag::TU, false);
    setFlag(Flag::CRD, false);
}

bool TfmMainFrm::askSaveAll()
{
    struct Step {
        Flag flag;
        bool changed;
        const char* caption;
        const char* failed;
    };
    const Step steps[] = {
        {Flag::Info, m_infoChanged, "Начальные данные", "Ошибка сохранения info!"},
        {Flag::CRD, m_crdChanged, "Данные CRD", "Ошибка сохранения CRD!"},
        {Flag::TU, m_tuChanged, "Данные TU", "Ошибка сохранения TU!"},
    };
    // A launch not read whole has nothing that could be saved.
    if (!m_launch.CanSave())
        return true;
    bool confirmed = false;
    for (const Step& s : steps) {
        if (!s.changed)
            continue;
        switch (m_dialogs->AskYesNoCancel(QString::fromUtf8(s.caption),
                                          QString::fromUtf8("Сохранить?"))) {
        case TCorrectorDialogs::Answer::Cancel:
            return false;
        case TCorrectorDialogs::Answer::No:
            break;
        case TCorrectorDialogs::Answer::Yes:
            if (confirmSave(confirmed) && handle(writeOwnFile(s.flag)))
                setFlag(s.flag, false);
            else if (m_dialogs->AskYesNo(QString::fromUtf8(s.failed),
                                         QString::fromUtf8("Вернуться?")))
                return false;
            break;
        }
    }
    return true;
}

void TfmMainFrm::AboutClick()
{
    TAboutInfo info;
    info.Caption = QString::fromUtf8("Корректор");
    info.Product = QString::fromUtf8("Korvane - корректор архива выпусков");
    if (!m_settings.AboutWeb.isEmpty())
        info.WebAddress = m_settings.AboutWeb;
    if (!m_settings.AboutMail.isEmpty())
        info.MailAddress = m_settings.AboutMail;
    TAboutBox box(info, this);
    box.exec();
}

void TfmMainFrm::closeEvent(QCloseEvent* Event)
{
    if (!askSaveAll()) {
        Event->ignore();
        return;
    }
    try {
        SaveLastFolder(m_settingsFile, QDir(m_lastFolder).absolutePath() + "/");
    } catch (const StationError& e) {
        m_dialogs->ShowMessage(e.message());
    }
    Event->accept();
}
