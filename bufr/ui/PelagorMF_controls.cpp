// TmfPelagor: the controls, built by group - the release row, the ten metadata fields, the BBB
// indicator, the eight send buttons and the closing row - and their connections.
#include "PelagorMF.h"

#include "PelagorMF_shared.h"
#include "VCLAux.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace PelagorWindow;

namespace {

// Creates a label whose mnemonic (the letter after "&") moves focus to Buddy; in the info group
// the buddy link also lets connectFields filter the label so a mouse click on it focuses the
// field.
QLabel* label(const QString& Caption, QWidget* Buddy, QWidget* Parent)
{
    auto* l = new QLabel(Caption, Parent);
    l->setBuddy(Buddy);
    return l;
}

// Stores Tag in the kTag property. onInfoChange reads it from the signal sender and eventFilter
// from the watched widget, so the tag is how an edit or a focus change finds its field. The send
// buttons use tags 1 to 8 the same way.
template <class W>
W* tagged(W* Widget, int Tag, const QString& Hint)
{
    Widget->setProperty(kTag, Tag);
    Widget->setToolTip(Hint);
    return Widget;
}

} // namespace

// The order matters. layOutWindow places widgets that the build steps create, and it gets the send
// grid from buildSendButtons. connectButtons and connectFields need every widget to exist, and
// connectFields searches gbxInfo for its labels.
void TmfPelagor::buildControls()
{
    // The fixed-size hint and the SetFixedSize layout constraint in layOutWindow keep the window
    // from being resized.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Pelagor"));

    buildReleaseRow();
    buildInfoFields();
    buildBBBGroup();
    QGridLayout* sendButtons = buildSendButtons();
    buildCloseButtons();
    layOutWindow(sendButtons);
    connectButtons();
    connectFields();
}

void TmfPelagor::buildReleaseRow()
{
    // The mnemonic in the caption moves focus to btnAscent through the buddy link.
    // showReleaseReady later replaces this text with the release name and time.
    lblAscent = new QLabel(QStringLiteral(" <=   Вы&берите выпуск"), this);
    lblAscent->setToolTip(QStringLiteral("Выпуск"));
    btnAscent = new QPushButton(QStringLiteral("Вып&уск"), this);
    btnAscent->setToolTip(QStringLiteral("Выбрать выпуск"));
    lblAscent->setBuddy(btnAscent);
    // The dialog is kept in odlInfo so btnAscentClick can run it again, and can clear its selected
    // file after each run.
    odlInfo = MakeReleaseOpenDialog(this);
}

void TmfPelagor::buildInfoFields()
{
    gbxInfo = new QGroupBox(QStringLiteral("Введите сведения о выпуске"), this);
    gbxInfo->setToolTip(QStringLiteral("Ввод информации о выпуске"));
    buildAscentFields();
    buildSondeFields();
    buildBalloonFields();
    layOutInfoFields();
}

void TmfPelagor::buildAscentFields()
{
    // The Ascent tag links the spin box to field 1 of the rules, and it is the index CheckField
    // uses to pick the widget to paint.
    speAscentNumber =
        tagged(new QSpinBox(gbxInfo), MetaField::Ascent, QStringLiteral("№ выпуска в году"));
    // Out-of-range values are replaced by the validation, not refused by the field.
    speAscentNumber->setRange(-9999, 99999);
    // The field stays disabled until showReleaseReady enables it once a release is open, so
    // paintInfoRequired does not paint it red.
    speAscentNumber->setEnabled(false);
    lblAscentNumber = label(QStringLiteral("&№"), speAscentNumber, gbxInfo);
    lblAscentNumber->setEnabled(false);

    rdgRepeated = tagged(new QGroupBox(QStringLiteral("Повторны&й"), gbxInfo), MetaField::Repeated,
                         QStringLiteral("Для повторного выпуска указать \"Нет\""));
    rbtRepeatedNo = new QRadioButton(QStringLiteral("Не&т"), rdgRepeated);
    rbtRepeatedYes = new QRadioButton(QStringLiteral("Д&а"), rdgRepeated);
    // "No" is the default, and clearRelease restores it when each new release is opened.
    rbtRepeatedNo->setChecked(true);
    // The radio buttons carry the field tag themselves because onInfoChange reads the tag from the
    // button that sent clicked. The group box keeps its own tag so CheckField can paint it.
    for (QRadioButton* b : {rbtRepeatedNo, rbtRepeatedYes})
        b->setProperty(kTag, MetaField::Repeated);
    auto* repeatedRow = new QHBoxLayout(rdgRepeated);
    repeatedRow->addWidget(rbtRepeatedNo);
    repeatedRow->addWidget(rbtRepeatedYes);

    cmbObserver = tagged(new QComboBox(gbxInfo), MetaField::Observer,
                         QStringLiteral("Инициалы старшего смены"));
    // Editable with NoInsert, so pressing Enter never adds the typed text as an entry. New
    // initials are added only by CheckField, once the rules accept them, or by selectObserver.
    cmbObserver->setEditable(true);
    cmbObserver->setInsertPolicy(QComboBox::NoInsert);
    // Initials are limited to four characters.
    cmbObserver->lineEdit()->setMaxLength(4);
    lblObserver = label(QStringLiteral("Старший с&мены"), cmbObserver, gbxInfo);
    btnDelObserver = new QPushButton(QStringLiteral("-"), gbxInfo);
    btnDelObserver->setFixedWidth(28);
}

void TmfPelagor::buildSondeFields()
{
    cmbRaRa =
        tagged(new QComboBox(gbxInfo), MetaField::Sonde, QStringLiteral("Выбор типа радиозонда"));
    lblRaRa = label(QStringLiteral("Радиозо&нд/система"), cmbRaRa, gbxInfo);
    // The text starts as a placeholder. show61616 replaces it with "61616 " and the national
    // digits of the chosen sonde, and sets the colour. paintInfoRequired leaves this label out.
    lbl61616 = new QLabel(QStringLiteral("61616 00000"), gbxInfo);
    lbl61616->setToolTip(QStringLiteral("Содержание раздела 10 (31313)"));

    edtSondeId = tagged(new QLineEdit(gbxInfo), MetaField::Serial,
                        QStringLiteral("Серийный номер радиозонда (радиоблока и датчиков)"));
    // The serial number is limited to 20 characters.
    edtSondeId->setMaxLength(20);
    lblSondeId = label(QStringLiteral("№ &р/з"), edtSondeId, gbxInfo);
}

void TmfPelagor::buildBalloonFields()
{
    cmbBalloon = tagged(new QComboBox(gbxInfo), MetaField::Balloon, QStringLiteral("Тип оболочки"));
    lblBalloon = label(QStringLiteral("Оболо&чка"), cmbBalloon, gbxInfo);
    cmbGas = tagged(new QComboBox(gbxInfo), MetaField::Gas,
                    QStringLiteral("Газ для наполнения оболочки"));
    lblGas = label(QStringLiteral("Га&з"), cmbGas, gbxInfo);

    speNozzleLift =
        tagged(new QDoubleSpinBox(gbxInfo), MetaField::Nozzle, QStringLiteral("Подъемная сила"));
    speNozzleLift->setDecimals(2);
    // With 2 decimals and a maximum of 99.99, the field starts at 1.1 kg. Values out of range are
    // corrected by the rules, the same as for the ascent number.
    speNozzleLift->setRange(0, 99.99);
    speNozzleLift->setSingleStep(NozzleStep);
    speNozzleLift->setValue(1.1);
    lblNozzleLift = label(QStringLiteral("По&д. сила, кг"), speNozzleLift, gbxInfo);
    speTrainLen = tagged(new QDoubleSpinBox(gbxInfo), MetaField::Train,
                         QStringLiteral("Длина подвеса радиозонда к оболочке"));
    speTrainLen->setDecimals(1);
    // With 1 decimal and a maximum of 999.9, the field starts at 20.0 m.
    speTrainLen->setRange(0, 999.9);
    speTrainLen->setSingleStep(TrainStep);
    speTrainLen->setValue(20.0);
    lblTrainLen = label(QStringLiteral("Д&лина подвеса,м"), speTrainLen, gbxInfo);

    cmbTerminationReason = tagged(new QComboBox(gbxInfo), MetaField::Termination,
                                  QStringLiteral("Причина прекращения выпуска"));
    lblTermination = label(QStringLiteral("Прекра&щение"), cmbTerminationReason, gbxInfo);
}

// Four columns. Labels sit in column 0, and the wide editors span columns 1 to 3. Row 3 has no
// label, so the 61616 line sits under the sonde choice. The observer row keeps column 3 for the
// delete button.
void TmfPelagor::layOutInfoFields()
{
    auto* info = new QGridLayout(gbxInfo);
    info->addWidget(lblAscentNumber, 0, 0);
    info->addWidget(speAscentNumber, 0, 1);
    info->addWidget(rdgRepeated, 0, 2, 1, 2);
    info->addWidget(lblObserver, 1, 0);
    info->addWidget(cmbObserver, 1, 1, 1, 2);
    info->addWidget(btnDelObserver, 1, 3);
    info->addWidget(lblRaRa, 2, 0);
    info->addWidget(cmbRaRa, 2, 1, 1, 3);
    info->addWidget(lbl61616, 3, 1, 1, 3);
    info->addWidget(lblSondeId, 4, 0);
    info->addWidget(edtSondeId, 4, 1, 1, 3);
    info->addWidget(lblBalloon, 5, 0);
    info->addWidget(cmbBalloon, 5, 1, 1, 3);
    info->addWidget(lblGas, 6, 0);
    info->addWidget(cmbGas, 6, 1, 1, 3);
    info->addWidget(lblNozzleLift, 7, 0);
    info->addWidget(speNozzleLift, 7, 1);
    info->addWidget(lblTrainLen, 8, 0);
    info->addWidget(speTrainLen, 8, 1);
    info->addWidget(lblTermination, 9, 0);
    info->addWidget(cmbTerminationReason, 9, 1, 1, 3);
}

void TmfPelagor::buildBBBGroup()
{
    gbxBBB = new QGroupBox(QStringLiteral("BBB:"), this);
    cbxBBB = new QCheckBox(QStringLiteral("+"), gbxBBB);
    cbxBBB->setToolTip(QStringLiteral("Включить в заголовок указатель BBB"));
    rbtCCx = new QRadioButton(QStringLiteral("CCx"), gbxBBB);
    rbtCCx->setToolTip(QStringLiteral("Исправленное сообщение"));
    rbtCCx->setChecked(true);
    rbtRRx = new QRadioButton(QStringLiteral("RRx"), gbxBBB);
    rbtRRx->setToolTip(QStringLiteral("Дополнительное сообщение"));
    cmbBBBChar = new QComboBox(gbxBBB);
    // 26 entries, 'A' to 'Z'. cbxBBBClick goes back to index 0 ('A') when the indicator is
    // switched off.
    for (char c = 'A'; c <= 'Z'; ++c)
        cmbBBBChar->addItem(QString(QChar(c)));
    // Shows bbbText, for example "CCA". The minimum width keeps the row from shifting when the
    // text appears.
    lblBBB = new QLabel(gbxBBB);
    lblBBB->setMinimumWidth(40);
    // These stay disabled until the "+" box is checked, and cbxBBBClick enables them then.
    for (QWidget* w : std::initializer_list<QWidget*>{rbtCCx, rbtRRx, cmbBBBChar})
        w->setEnabled(false);
    auto* bbb = new QHBoxLayout(gbxBBB);
    bbb->addWidget(cbxBBB);
    bbb->addWidget(rbtCCx);
    bbb->addWidget(rbtRRx);
    bbb->addWidget(cmbBBBChar);
    bbb->addWidget(lblBBB);
    bbb->addStretch();
}

QGridLayout* TmfPelagor::buildSendButtons()
{
    // hints, buttons and kPartCaptions share one index. Button i gets tag i + 1, from 1 to 8,
    // which is the tag used by resetSendButton(SendButton(tag)) when a release is opened.
    const char* const hints[8] = {"Отправить часть А",
                                  "Отправить часть B",
                                  "Отправить часть C",
                                  "Отправить часть D",
                                  "Отправить СЛОЙ",
                                  "Отправить ПРИЗЕМНЫЙ СЛОЙ",
                                  "Создать и отправить BUFR с данными до 100 гПа",
                                  "Создать и отправить BUFR со всеми данными"};
    // Pointers to the member fields, so the loop can store each new button in its own field.
    QPushButton** buttons[8] = {&btnTTAA,  &btnTTBB, &btnTTCC,   &btnTTDD,
                                &btnLayer, &btnPriz, &btnBUFRAB, &btnBUFRCD};
    auto* send = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        QPushButton* b = tagged(new QPushButton(QString::fromUtf8(kPartCaptions[i]), this), i + 1,
                                QString::fromUtf8(hints[i]));
        // All eight start disabled. showReleaseReady enables the TEMP parts, СЛОЙ and ПРИЗ, and
        // applyButtons decides TTBB and the two BUFR buttons.
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, &TmfPelagor::btnSendClick);
        *buttons[i] = b;
        // i / 4 and i % 4 give two rows of four. For example, i = 5 (ПРИЗ) goes to row 1, column
        // 1.
        send->addWidget(b, i / 4, i % 4);
    }
    // The order on screen: the four TEMP parts, then СЛОЙ, ПРИЗ and the two BUFR messages.
    return send;
}

void TmfPelagor::buildCloseButtons()
{
    btnAbout = new QPushButton(QStringLiteral("&О программе"), this);
    btnClose2 = new QPushButton(QStringLiteral("Выход"), this);
    btnClose2->setToolTip(QStringLiteral("Закончить работу"));
    // Escape triggers Выход, which connectButtons wires to close().
    btnClose2->setShortcut(QKeySequence(Qt::Key_Escape));
}

void TmfPelagor::layOutWindow(QGridLayout* SendButtons)
{
    auto* top = new QHBoxLayout;
    // The stretch factor lets the release label take the extra width, so the button stays at the
    // right.
    top->addWidget(lblAscent, 1);
    top->addWidget(btnAscent);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnAbout);
    bottom->addStretch();
    bottom->addWidget(btnClose2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gbxInfo);
    layout->addWidget(gbxBBB);
    layout->addLayout(SendButtons);
    layout->addLayout(bottom);
    // SetFixedSize keeps the window at the layout's size hint, so it grows or shrinks only as the
    // contents change.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TmfPelagor::connectButtons()
{
    connect(btnAscent, &QPushButton::clicked, this, &TmfPelagor::btnAscentClick);
    connect(btnClose2, &QPushButton::clicked, this, &QWidget::close);
    connect(btnAbout, &QPushButton::clicked, this, [this] { ShowMessage(AboutText()); });
    connect(btnDelObserver, &QPushButton::clicked, this, &TmfPelagor::btnDelObserverClick);
    // Keypad minus carries Qt::KeypadModifier, so it needs its own sequence for Alt+minus to
    // delete the observer from either key.
    for (const QKeySequence& k : {QKeySequence(Qt::ALT | Qt::Key_Minus),
                                  QKeySequence(Qt::ALT | Qt::KeypadModifier | Qt::Key_Minus)}) {
        auto* s = new QShortcut(k, this);
        connect(s, &QShortcut::activated, this, &TmfPelagor::btnDelObserverClick);
    }
    // cbxBBBClick rebuilds bbbText from the current state on every change, so the check box, both
    // radio buttons and a letter picked in the combo all feed the same slot.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{cbxBBB, rbtCCx, rbtRRx})
        connect(b, &QAbstractButton::clicked, this, &TmfPelagor::cbxBBBClick);
    connect(cmbBBBChar, QOverload<int>::of(&QComboBox::activated), this, &TmfPelagor::cbxBBBClick);
}

// activated, clicked and textEdited fire only on user action, so the programmatic setters in
// showField and clearRelease do not call onInfoChange. valueChanged and editTextChanged also fire
// on programmatic changes, which is why those writes use QSignalBlocker.
void TmfPelagor::connectFields()
{
    // The ten fields: an edit validates with the change mark, a click or the focus without.
    connect(speAscentNumber, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TmfPelagor::onInfoChange);
    for (QRadioButton* b : {rbtRepeatedNo, rbtRepeatedYes})
        connect(b, &QRadioButton::clicked, this, &TmfPelagor::onInfoChange);
    connect(cmbObserver, &QComboBox::editTextChanged, this, &TmfPelagor::onInfoChange);
    connect(cmbObserver, QOverload<int>::of(&QComboBox::activated), this,
            &TmfPelagor::onInfoChange);
    for (QComboBox* c : {cmbRaRa, cmbBalloon, cmbGas, cmbTerminationReason})
        connect(c, QOverload<int>::of(&QComboBox::activated), this, &TmfPelagor::onInfoChange);
    connect(edtSondeId, &QLineEdit::textEdited, this, &TmfPelagor::onInfoChange);
    // A typed number is validated when it is complete (Enter, focus out), not at every digit:
    // "0" on the way to "0.5" must not be replaced by the minimum.
    speAscentNumber->setKeyboardTracking(false);
    // The two spin boxes with decimals get the same setting as the ascent number, for the reason
    // given above.
    for (QDoubleSpinBox* s : {speNozzleLift, speTrainLen})
        s->setKeyboardTracking(false);
    for (QDoubleSpinBox* s : {speNozzleLift, speTrainLen})
        connect(s, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &TmfPelagor::onInfoChange);
    // The filter turns FocusIn on any of these widgets into CheckField without the change mark.
    // Each widget has a kTag property; the Repeated group box is not in this list, but its two
    // radio buttons are.
    for (QWidget* w : std::initializer_list<QWidget*>{
             speAscentNumber, rbtRepeatedNo, rbtRepeatedYes, cmbObserver, cmbRaRa, edtSondeId,
             cmbBalloon, cmbGas, speNozzleLift, speTrainLen, cmbTerminationReason})
        w->installEventFilter(this);
    // Clicking a field's label focuses the field.
    for (QLabel* l : gbxInfo->findChildren<QLabel*>())
        if (l->buddy())
            l->installEventFilter(this);
}
