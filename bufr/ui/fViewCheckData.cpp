/*
 * Shows one sounding release as a level list beside charts and lets the user mark rejects on the
 * selected levels, either with toolbar buttons or with F1..F12, which an application-wide event
 * filter catches. OpenCheckView must run before exec(). It offers any saved edit journals, builds
 * the per-level reject sets from the message and fills the list model and charts over them. Edits
 * live only in sets until OK applies them to the message and saves them. Every question and
 * message goes through Hooks, so a caller can replace the default boxes before opening.
 */
#include "fViewCheckData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

#include "CheckCharts.h"
#include "CheckProfileList.h"
#include "check/CheckRejects.h"
#include "fMCMbx.h"
#include "message/UAMessage.h"

namespace {

// Captions of the reject buttons after their first character, which shows the mode.
const char* const RejectCaptions[] = {"Урвн(F&2)", "T(F&3)", "dT(F&4)",
                                      "H(F&5)",    "W(F&6)", "XY(F&7)"};
// Indexes match the mode combo: 0 '-', 1 '+', 2 '±'. modeChanged puts the chosen sign before each
// RejectCaptions entry.
const QString ModeItems[] = {QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("±")};

// A missing or zero-length journal counts as no journal, so its question is never asked.
bool nonEmptyFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() > 0;
}

} // namespace

// Copying Hooks replaces both default hooks set by the constructor, and it does so before any
// question is asked. Only okClicked's accept() yields true; Cancel, Esc and the close box all end
// in reject().
bool CheckReleaseData(QWidget* Owner, TUAMessage& Message, bool ReadOnly,
                      const TCheckViewHooks* Hooks)
{
    TfrmViewCheckData view(Owner, Message);
    if (Hooks)
        view.Hooks = *Hooks;
    if (!view.OpenCheckView(ReadOnly)) {
        view.Hooks.ShowMessage(QStringLiteral("Отправка BUFR отменена"));
        return false;
    }
    return view.exec() == QDialog::Accepted;
}

TfrmViewCheckData::TfrmViewCheckData(QWidget* Owner, TUAMessage& Message)
    : QDialog(Owner), msg(Message)
{
    // Default hooks: a standard information box, and the multi-choice box parented to this window.
    Hooks.ShowMessage = [this](const QString& Text) {
        QMessageBox::information(this, QApplication::applicationDisplayName(),
                                 QString(Text).replace('\r', '\n'));
    };
    Hooks.AskMC = [this](const QStringList& Strings, int Icon, int Default, int Cancel) {
        return MessageDlgMC(this, Strings, Icon, Default, Cancel);
    };
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    buildControls();
    // The filter sees key presses for every widget, so the F-keys work whichever child has focus.
    // eventFilter keeps only those aimed at this window.
    qApp->installEventFilter(this);
    // Drives the focus highlighting of the header, the toolbar and the chart tabs.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
}

TfrmViewCheckData::~TfrmViewCheckData()
{
    // the children go before this object's connections: no focus change may reach them
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
}

// Both builders must run before connectControls and placeWindow, which use the widgets they
// create.
void TfrmViewCheckData::buildControls()
{
    buildToolBar();
    buildListAndCharts();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTools);
    layout->addWidget(splitter, 1);
    connectControls();
    placeWindow();
}

void TfrmViewCheckData::buildToolBar()
{
    pnlTools = new QFrame(this);
    pnlTools->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(pnlTools);
    tools->setContentsMargins(4, 2, 4, 2);
    auto* lblMode = new QLabel(QStringLiteral("F&1->"), pnlTools);
    cmbToggleMode = new QComboBox(pnlTools);
    for (const QString& item : ModeItems)
        cmbToggleMode->addItem(item);
    lblMode->setBuddy(cmbToggleMode);
    cmbToggleMode->setToolTip(
        QStringLiteral("Выбор режима (F1):\n-брак\n+хорошие данные\n± - переключить"));
    tools->addWidget(lblMode);
    tools->addWidget(cmbToggleMode);

    // TabFocus lets a mouse click press a button without taking focus from the level list, so the
    // keyboard keeps working on the selection.
    const auto button = [this, tools](const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, pnlTools);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        tools->addWidget(b);
        return b;
    };
    // These captions already carry '±', matching the combo index 2 that OpenCheckView selects.
    btnLevRej = button(QStringLiteral("±Урвн(F&2)"), QStringLiteral("Брак всего уровня"));
    btnTRej = button(QStringLiteral("±T(F&3)"), QStringLiteral("Брак T"));
    btnTdRej = button(QStringLiteral("±dT(F&4)"), QStringLiteral("Брак Td"));
    btnHRej = button(QStringLiteral("±H(F&5)"), QStringLiteral("Брак H"));
    btnWRej = button(QStringLiteral("±W(F&6)"), QStringLiteral("Брак W"));
    btnXYRej = button(QStringLiteral("±XY(F&7)"), QStringLiteral("Брак XY"));
    btnZoom = button(QStringLiteral("F&8"), QStringLiteral("Увеличить до выделенного слоя"));
    btnUnzoom = button(QStringLiteral("F&9"), QStringLiteral("Вернуться к исходному масштабу"));
    cbxRejScaling = new QCheckBox(QStringLiteral("&?"), pnlTools);
    cbxRejScaling->setToolTip(
        QStringLiteral("Включает масштабирование с учетом забракованных данных"));
    tools->addWidget(cbxRejScaling);
    tools->addStretch(1);
    btnSend = button(QStringLiteral("ОК"), QStringLiteral("Завершить проверку и отправить"));
    btnReset = button(QStringLiteral("Сброс"), QStringLiteral("Сброс изменений"));
    btnCancel = button(QStringLiteral("Отмена"), QStringLiteral("Отмена отправки"));
}

void TfrmViewCheckData::buildListAndCharts()
{
    auto* tablePanel = new QWidget(this);
    auto* table = new QVBoxLayout(tablePanel);
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(0);
    lblHeader = new TProfileHeader(tablePanel);
    lbxProfile = new TProfileListView(tablePanel);
    lbxProfile->setToolTip(
        QStringLiteral("F10 - Данные выпуска с признаками недостоверных данных"));
    table->addWidget(lblHeader);
    table->addWidget(lbxProfile, 1);

    charts = new TCheckCharts(this);
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(tablePanel);
    splitter->addWidget(charts);
    // Extra width on resize goes to the charts; the list keeps its size.
    splitter->setStretchFactor(1, 1);
    splitter->handle(1)->setToolTip(
        QStringLiteral("Передвиньте влево-вправо для удобного просмотра"));
}

void TfrmViewCheckData::connectControls()
{
    // Each button is bound to its element mask. Modifiers are read at click time, so a Shift- or
    // Ctrl-click picks the same mode as the matching F-key with that modifier.
    const struct {
        QPushButton* button;
        uint8_t elements;
    } rejects[] = {{btnLevRej, LevelReject::All},     {btnTRej, LevelReject::Temperature},
                   {btnTdRej, LevelReject::Humidity}, {btnHRej, LevelReject::Height},
                   {btnWRej, LevelReject::Wind},      {btnXYRej, LevelReject::Position}};
    for (const auto& r : rejects) {
        const uint8_t elements = r.elements;
        connect(r.button, &QPushButton::clicked, this,
                [this, elements] { RejectAction(elements, QApplication::keyboardModifiers()); });
    }
    // Also fires when OpenCheckView sets index 2, which rewrites the reject captions.
    connect(cmbToggleMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TfrmViewCheckData::modeChanged);
    connect(btnZoom, &QPushButton::clicked, charts, &TCheckCharts::zoomToSelection);
    connect(btnUnzoom, &QPushButton::clicked, charts, &TCheckCharts::unzoom);
    connect(cbxRejScaling, &QCheckBox::toggled, charts, &TCheckCharts::setRejectedScaling);
    connect(btnSend, &QPushButton::clicked, this, &TfrmViewCheckData::okClicked);
    connect(btnReset, &QPushButton::clicked, this, &TfrmViewCheckData::resetEdits);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmViewCheckData::reject);
    connect(charts, &TCheckCharts::levelsPicked, this, &TfrmViewCheckData::SelectLevels);
    connect(charts, &TCheckCharts::warning, this,
            [this](const QString& text) { Hooks.ShowMessage(text); });
    // Keeps the column header aligned with the list's horizontal scrolling.
    connect(lbxProfile->horizontalScrollBar(), &QScrollBar::valueChanged, lblHeader,
            &TProfileHeader::setOffset);
}

// Takes 7/8 of the primary screen's free area and centres it; for 1920x1080 that is 1680x945. The
// list width is its header text plus margins, scroll bar and frame.
void TfrmViewCheckData::placeWindow()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(area.width() * 7 / 8, area.height() * 7 / 8);
        move(area.center() - rect().center());
    }
    // the list as wide as its lines, the charts take the rest
    const int listWidth = QFontMetrics(lbxProfile->font()).horizontalAdvance(ProfileListHeader) +
                          2 * TProfileLineDelegate::TextMargin +
                          lbxProfile->verticalScrollBar()->sizeHint().width() +
                          2 * lbxProfile->frameWidth() + 4;
    // The charts get the rest but never less than the list: with width 1680 and listWidth 500 the
    // sizes are {500, 1180}.
    splitter->setSizes({listWidth, std::max(width() - listWidth, listWidth)});
    // Sets the unfocused look: white toolbar, plain tab captions, header not marked.
    focusChanged(nullptr);
}

// Goes through Hooks so a replaced AskMC answers every question in this dialog.
int TfrmViewCheckData::ask(const QStringList& Strings, int Icon, int DefaultButton,
                           int CancelButton)
{
    return Hooks.AskMC(Strings, Icon, DefaultButton, CancelButton);
}

// ------------------------------------------------------------------------------- opening

bool TfrmViewCheckData::loadJournal(bool Ab)
{
    QString reason;
    if (!msg.LoadEdits(msg.JournalNameOf(Ab), &reason))
        Hooks.ShowMessage(QStringLiteral("Ошибка загрузки файла ") +
                          (Ab ? QStringLiteral("rjI") : QStringLiteral("rjII")) +
                          (reason.isEmpty() ? QString() : "\r" + reason));
    return true;
}

// Returns false only when the user picks the option to refuse editing and cancel sending. Ignoring
// a journal, or a 0 from an invalid box, opens the view anyway. Esc presses button 3: refusal in
// the three-button boxes, ignore in the four-button one.
bool TfrmViewCheckData::askJournals()
{
    const bool ab = nonEmptyFile(msg.JournalNameOf(true));
    const bool full = nonEmptyFile(msg.JournalNameOf(false));
    const QString name = msg.releaseName;
    const QString title = QStringLiteral("Запрос");
    // Only the journal for Ab false exists.
    if (full && !ab) {
        switch (ask({title,
                     QStringLiteral("Обнаружены результаты правки данных всего выпуска\r") + name +
                         QStringLiteral("\rЗагрузить?"),
                     QStringLiteral("Загрузить результаты правки"),
                     QStringLiteral("Игнорировать сохраненные правки"),
                     QStringLiteral("Отказаться от правки и отменить отправку BUFRы")},
                    MCIcon::Question, 1, 3)) {
        case 1:
            return loadJournal(false);
        case 3:
            return false;
        default:
            return true;
        }
    }
    // Both journals exist; the user loads at most one.
    if (full && ab) {
        switch (ask({title,
                     QStringLiteral("Обнаружены результаты правки данных выпуска: до 100 гПа и "
                                    "всего выпуска\r") +
                         name + QStringLiteral("\rЗагрузить?"),
                     QStringLiteral("Загрузить результаты правки всего выпуска"),
                     QStringLiteral("Загрузить результаты правки до 100 гПа"),
                     QStringLiteral("Игнорировать сохраненные правки"),
                     QStringLiteral("Отказаться от правки и отменить отправку BUFR")},
                    MCIcon::Question, 1, 3)) {
        case 1:
            return loadJournal(false);
        case 2:
            return loadJournal(true);
        case 4:
            return false;
        default:
            return true;
        }
    }
    // Only the journal for Ab true exists.
    if (ab) {
        switch (ask({title,
                     QStringLiteral("Обнаружены результаты правки данных выпуска до 100 гПа\r") +
                         name + QStringLiteral("\rЗагрузить?"),
                     QStringLiteral("Загрузить результаты правки"),
                     QStringLiteral("Игнорировать сохраненные правки"),
                     QStringLiteral("Отказаться от правки и отменить отправку BUFR")},
                    MCIcon::Question, 1, 3)) {
        case 1:
            return loadJournal(true);
        case 3:
            return false;
        default:
            return true;
        }
    }
    // With no journal there is nothing to ask.
    return true;
}

bool TfrmViewCheckData::OpenCheckView(bool ReadOnly)
{
    // readOnly is set before anything else, since it governs RejectAction and what reject() saves.
    readOnly = ReadOnly;
    if (!askJournals())
        return false;
    const int system = msg.systemNumber;
    // bigPoints makes the last argument of fill 3 rather than 2.
    const bool bigPoints = system == 0 || system == 2 || system == 4 || system == 6 || system == 7;
    title = QStringLiteral("Проверка данных:") + msg.releaseName;
    setWindowTitle(title);
    edited = false;
    // Resets the mode to '±'. The checkbox is cleared with its signals blocked, so
    // setRejectedScaling is not sent to the charts while they are refilled.
    cmbToggleMode->setCurrentIndex(2);
    cbxRejScaling->blockSignals(true);
    cbxRejScaling->setChecked(false);
    cbxRejScaling->blockSignals(false);
    // The sets must be rebuilt before the model and charts, both of which are given sets.
    loadSets();
    // The model and its selection connection are made only on the first open; later opens just
    // reset the model over the rebuilt sets.
    if (!model) {
        model = new TProfileListModel(msg, sets, this);
        lbxProfile->setModel(model);
        connect(lbxProfile->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TfrmViewCheckData::selectionChanged);
    } else {
        model->reset();
    }
    charts->fill(msg, &sets, bigPoints ? 3 : 2);
    // Starts with the first level selected, and the charts follow it.
    SelectLevels(0, 0);
    lbxProfile->setFocus();
    return true;
}

// ------------------------------------------------------------------------------- selection

void TfrmViewCheckData::SelectLevels(int First, int Last)
{
    // Out-of-range First is ignored; Last is clamped to First..levelCount-1. With 10 levels, (3,
    // 1) selects 3..3 and (3, 20) selects 3..9.
    if (!model || First < 0 || First >= msg.levelCount)
        return;
    Last = std::min(std::max(Last, First), int(msg.levelCount) - 1);
    QItemSelectionModel* s = lbxProfile->selectionModel();
    s->select(QItemSelection(model->index(First), model->index(Last)),
              QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current index without touching the selection just made.
    s->setCurrentIndex(model->index(First), QItemSelectionModel::NoUpdate);
    lbxProfile->scrollTo(model->index(First));
    // the same run again still brings a dragged band back onto its levels
    selectionChanged();
}

// Collects every selected row in ascending order. SelectedRun turns them into selFirst and
// selLast, which RejectAction and toggleFlag work on and which the charts show.
void TfrmViewCheckData::selectionChanged()
{
    std::vector<int> rows;
    for (const QItemSelectionRange& r : lbxProfile->selectionModel()->selection())
        for (int i = r.top(); i <= r.bottom(); ++i)
            rows.push_back(i);
    std::sort(rows.begin(), rows.end());
    SelectedRun(rows, selFirst, selLast);
    charts->setSelection(selFirst, selLast);
}

// ------------------------------------------------------------------------------- editing

void TfrmViewCheckData::modeChanged(int Item)
{
    // The clamp keeps an index of -1 or one past the end inside ModeItems; item 0 gives
    // "-Урвн(F&2)" and so on.
    QPushButton* const buttons[] = {btnLevRej, btnTRej, btnTdRej, btnHRej, btnWRej, btnXYRej};
    for (int i = 0; i < 6; ++i)
        buttons[i]->setText(ModeItems[std::clamp(Item, 0, 2)] +
                            QString::fromUtf8(RejectCaptions[i]));
}

void TfrmViewCheckData::RejectAction(uint8_t Elements, Qt::KeyboardModifiers Modifiers)
{
    // Nothing happens in read-only mode or with no selected run (selFirst below 0).
    if (readOnly || selFirst < 0)
        return;
    // Shift and Ctrl, with the combo index, choose the mode that ApplyRejectAction uses for every
    // level in the run.
    const TRejectMode mode =
        RejectModeFor(Modifiers & Qt::ShiftModifier, Modifiers & Qt::ControlModifier,
                      cmbToggleMode->currentIndex());
    // The first edit marks the title with '*'. The flag also makes OK and Cancel ask before going
    // on.
    if (!edited) {
        edited = true;
        setWindowTitle(title + QStringLiteral("*"));
    }
    for (int i = selFirst; i <= selLast; ++i)
        sets[i] = ApplyRejectAction(msg.levels[i], sets[i], Elements, mode);
    // The charts and list redraw only the changed levels. The charts rescale only when scaling
    // with rejects is on.
    charts->recolour(selFirst, selLast);
    model->linesChanged(selFirst, selLast);
    if (cbxRejScaling->isChecked())
        charts->rejectsChanged();
}

// Only the first selected level is toggled, and the change does not set edited.
void TfrmViewCheckData::toggleFlag(uint32_t (*Toggle)(uint32_t))
{
    // the marks go into the message at once, also in read-only mode
    if (selFirst < 0)
        return;
    msg.levels[selFirst].flags = Toggle(msg.levels[selFirst].flags);
    model->linesChanged(selFirst, selFirst);
}

// Rebuilds the working reject sets from the message, one per level, which throws away any
// unapplied changes.
void TfrmViewCheckData::loadSets()
{
    // the surface level is always reported whole, whatever a journal held
    sets.resize(msg.levelCount);
    for (int i = 0; i < msg.levelCount; ++i)
        sets[i] = (msg.levels[i].flags & LevelFlags::Surface) ? 0 : msg.levels[i].reject;
}

// Returns the list, the charts and the selection to the message's stored rejects.
void TfrmViewCheckData::resetEdits()
{
    loadSets();
    model->reset();
    charts->recolour(0, msg.levelCount - 1);
    if (cbxRejScaling->isChecked())
        charts->rejectsChanged();
    SelectLevels(0, 0);
}

// ------------------------------------------------------------------------------- keys

bool TfrmViewCheckData::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only key presses sent while the window is shown, to a widget inside it, are handled. A key
    // handleKey takes stops here, so no child widget sees it.
    if (Event->type() == QEvent::KeyPress && isVisible()) {
        auto* w = qobject_cast<QWidget*>(Watched);
        if (w && w->window() == this && handleKey(static_cast<QKeyEvent*>(Event)))
            return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Returns false for keys it does not use, so Esc, Enter and the rest go on normally. Modifiers
// pass to RejectAction so that Shift/Ctrl choose the mode. F2 and F6 with Ctrl or Alt toggle level
// marks instead, and Alt+F12 switches F12 to the XY page.
bool TfrmViewCheckData::handleKey(QKeyEvent* Event)
{
    const Qt::KeyboardModifiers m = Event->modifiers();
    const bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier,
               alt = m & Qt::AltModifier;
    switch (Event->key()) {
    case Qt::Key_F1:
        cmbToggleMode->setFocus();
        // Shift+Ctrl selects '±', Ctrl '+' and Shift '-'; a plain F1 only focuses the combo.
        if (shift && ctrl)
            cmbToggleMode->setCurrentIndex(2);
        else if (ctrl)
            cmbToggleMode->setCurrentIndex(1);
        else if (shift)
            cmbToggleMode->setCurrentIndex(0);
        return true;
    case Qt::Key_F2:
        if (ctrl)
            toggleFlag(ToggleTropopause);
        else
            RejectAction(LevelReject::All, m);
        return true;
    case Qt::Key_F3:
        RejectAction(LevelReject::Temperature, m);
        return true;
    case Qt::Key_F4:
        RejectAction(LevelReject::Humidity, m);
        return true;
    case Qt::Key_F5:
        RejectAction(LevelReject::Height, m);
        return true;
    case Qt::Key_F6:
        if (alt)
            toggleFlag(ToggleMaxWind);
        else if (ctrl)
            toggleFlag(ToggleSignificantWind);
        else
            RejectAction(LevelReject::Wind, m);
        return true;
    case Qt::Key_F7:
        RejectAction(LevelReject::Position, m);
        return true;
    case Qt::Key_F8:
        charts->zoomToSelection();
        return true;
    case Qt::Key_F9:
        charts->unzoom();
        return true;
    case Qt::Key_F10:
        lbxProfile->setFocus();
        return true;
    case Qt::Key_F11:
        charts->showPage(charts->ChrtTemp);
        return true;
    case Qt::Key_F12:
        charts->showPage(alt ? charts->ChrtXY : charts->ChrtWind);
        return true;
    default:
        return false;
    }
}

void TfrmViewCheckData::focusChanged(QWidget* Now)
{
    // The header is marked only while the list has focus. The toolbar turns grey while focus is
    // inside it, and the tab captions turn bold while focus is in the charts. A nullptr gives the
    // unfocused look.
    const bool listFocused = Now == lbxProfile;
    lblHeader->setListFocused(listFocused);
    QPalette p = pnlTools->palette();
    p.setColor(QPalette::Window,
               Now && pnlTools->isAncestorOf(Now) ? QColor(238, 238, 238) : QColor(Qt::white));
    pnlTools->setPalette(p);
    QFont f = charts->tabBar()->font();
    f.setBold(Now && charts->isAncestorOf(Now));
    charts->tabBar()->setFont(f);
}

// ------------------------------------------------------------------------------- closing

void TfrmViewCheckData::okClicked()
{
    const QString name = msg.releaseName;
    const int answer =
        edited ? ask({QStringLiteral("Запрос"),
                      QStringLiteral("Данные подвергались правке!\r") + name +
                          QStringLiteral("\rПодтвердите продолжение"),
                      QStringLiteral("Отправить с изменениями"), QStringLiteral("Отмена")},
                     MCIcon::Question, 2, 2)
               : ask({QStringLiteral("Запрос"),
                      QStringLiteral("Правка не производилась!\r") + name +
                          QStringLiteral("\rПодтвердите продолжение "),
                      QStringLiteral("Правка не потребовалась - отправить"),
                      QStringLiteral("Вернуться к правке")},
                     MCIcon::Question, 2, 2);
    if (answer != 1) {
        lbxProfile->setFocus();
        return;
    }
    // The sets are applied to the message and saved before the level checks. A return to editing
    // from the next question leaves them applied and saved.
    msg.ApplyRejectSets(&sets, nullptr);
    msg.SaveEdits();

    QString found;
    const struct {
        QString list;
        const char* what;
    } lists[] = {{msg.ListPressureRises(), " с ошибками по давлению"},
                 {msg.ListTimeFalls(), " с ошибками по времени"},
                 {msg.ListHeightFalls(), " с ошибками по высоте"}};
    // Each non-empty list of bad levels adds one line to the warning.
    for (const auto& l : lists)
        if (!l.list.isEmpty())
            found += l.list + QString::fromUtf8(l.what) + "\r";
    if (!found.isEmpty() &&
        ask({QStringLiteral("Запрос"),
             QStringLiteral("Имеются уровни:\r") + found +
                 QStringLiteral("Эти уровни необходимо удалить!"),
             QStringLiteral("Игнорировать"), QStringLiteral("Продолжить редактирование")},
            MCIcon::Question, 2, 2) != 1) {
        lbxProfile->setFocus();
        return;
    }
    // edited is cleared before accept() so the saved state no longer counts as unsaved edits.
    edited = false;
    accept();
}

// Cancel, Esc and the close box all end here. An unedited view closes at once. Default and cancel
// are button 1, so Enter or Esc go back to editing; closing the box by its frame gives 2, which
// saves.
void TfrmViewCheckData::reject()
{
    if (edited) {
        switch (ask({QStringLiteral("Предупреждение"),
                     QStringLiteral("Результаты правки данных выпуска\r") + msg.releaseName +
                         QStringLiteral("\rбудут потеряны!"),
                     QStringLiteral("Вернуться к правке?"),
                     QStringLiteral("Сохранить результаты правки и отменить отправку BUFR?"),
                     QStringLiteral("Отказаться от правки и отменить отправку BUFR?")},
                    MCIcon::Warning, 1, 1)) {
        case 2:
            // In read-only mode option 2 closes without saving.
            if (!readOnly) {
                msg.ApplyRejectSets(&sets, nullptr);
                msg.SaveEdits();
            }
            break;
        case 3:
            break;
        default:
            lbxProfile->setFocus();
            return;
        }
    }
    QDialog::reject();
}
