#include "PelagorMF.h"

#include "MATHAUX.h"
#include "MiscLib.h"
#include "VCLAux.h"
#include "base/UAuxUtils.h"
#include "fMCMbx.h"
#include "readers/ReleaseReaders.h"
#include "settings/StateFileLock.h"
#include "settings/uMyIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);
const QColor kGrey(0x80, 0x80, 0x80);

const char* const kTag = "tag";
// The program's version: major, minor, release, build.
const int kVersion[4] = {3, 0, 0, 8};

// "3.0.0.8", as the About text shows it.
QString versionDots()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(kVersion[0])
        .arg(kVersion[1])
        .arg(kVersion[2])
        .arg(kVersion[3]);
}

// "v3.0.0 build 8", as the release journal records it.
QString journalVersion()
{
    return QStringLiteral("v%1.%2.%3 build %4")
        .arg(kVersion[0])
        .arg(kVersion[1])
        .arg(kVersion[2])
        .arg(kVersion[3]);
}

// Caption, text and hint colours of a control or label.
void paint(QWidget* Widget, const QColor& Colour)
{
    if (!Widget)
        return;
    QPalette p = Widget->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::WindowText, Colour);
        p.setColor(g, QPalette::Text, Colour);
        p.setColor(g, QPalette::ButtonText, Colour);
    }
    Widget->setPalette(p);
}

QColor colourOf(TFieldColour Colour)
{
    switch (Colour) {
    case TFieldColour::Red:
        return kRed;
    case TFieldColour::Blue:
        return kBlue;
    default:
        return kBlack;
    }
}

QLabel* label(const QString& Caption, QWidget* Buddy, QWidget* Parent)
{
    auto* l = new QLabel(Caption, Parent);
    l->setBuddy(Buddy);
    return l;
}

template <class W>
W* tagged(W* Widget, int Tag, const QString& Hint)
{
    Widget->setProperty(kTag, Tag);
    Widget->setToolTip(Hint);
    return Widget;
}

// The text of a part's button before it is sent.
const char* const kPartCaptions[8] = {"TTAA", "TTBB", "TTCC",   "TTDD",
                                      "СЛОЙ", "ПРИЗ", "BUFR I", "BUFRII"};

QString cnfPath(const QString& Folder, const QString& Name)
{
    return ResolvePathNoCase(QDir(Folder).filePath(Name));
}

} // namespace

TmfPelagor::TmfPelagor(const TStartContext& Context, QWidget* Parent)
    : QWidget(Parent), context(Context)
{
    if (context.ConfigFolder.isEmpty())
        context.ConfigFolder = context.ProgramFolder;
    if (context.StateFolder.isEmpty())
        context.StateFolder = context.ProgramFolder;
    ShowMessage = [this](const QString& Text) {
        QMessageBox::information(this, QApplication::applicationDisplayName(),
                                 QString(Text).replace('\r', '\n'));
    };
    AskMC = [this](const QStringList& Strings, int Icon, int Default, int Cancel) {
        return MessageDlgMC(this, Strings, Icon, Default, Cancel);
    };
    ReaderFactory = CreateReleaseReader;
    buildControls();
}

TmfPelagor::~TmfPelagor() = default;

// ---------------------------------------------------------------------------- controls

void TmfPelagor::buildControls()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Pelagor"));

    lblAscent = new QLabel(QStringLiteral(" <=   Вы&берите выпуск"), this);
    lblAscent->setToolTip(QStringLiteral("Выпуск"));
    btnAscent = new QPushButton(QStringLiteral("Вып&уск"), this);
    btnAscent->setToolTip(QStringLiteral("Выбрать выпуск"));
    lblAscent->setBuddy(btnAscent);
    odlInfo = MakeReleaseOpenDialog(this);

    gbxInfo = new QGroupBox(QStringLiteral("Введите сведения о выпуске"), this);
    gbxInfo->setToolTip(QStringLiteral("Ввод информации о выпуске"));

    speAscentNumber =
        tagged(new QSpinBox(gbxInfo), MetaField::Ascent, QStringLiteral("№ выпуска в году"));
    // Out-of-range values are replaced by the validation, not refused by the field.
    speAscentNumber->setRange(-9999, 99999);
    speAscentNumber->setEnabled(false);
    lblAscentNumber = label(QStringLiteral("&№"), speAscentNumber, gbxInfo);
    lblAscentNumber->setEnabled(false);

    rdgRepeated = tagged(new QGroupBox(QStringLiteral("Повторны&й"), gbxInfo), MetaField::Repeated,
                         QStringLiteral("Для повторного выпуска указать \"Нет\""));
    rbtRepeatedNo = new QRadioButton(QStringLiteral("Не&т"), rdgRepeated);
    rbtRepeatedYes = new QRadioButton(QStringLiteral("Д&а"), rdgRepeated);
    rbtRepeatedNo->setChecked(true);
    for (QRadioButton* b : {rbtRepeatedNo, rbtRepeatedYes})
        b->setProperty(kTag, MetaField::Repeated);
    auto* repeatedRow = new QHBoxLayout(rdgRepeated);
    repeatedRow->addWidget(rbtRepeatedNo);
    repeatedRow->addWidget(rbtRepeatedYes);

    cmbObserver = tagged(new QComboBox(gbxInfo), MetaField::Observer,
                         QStringLiteral("Инициалы старшего смены"));
    cmbObserver->setEditable(true);
    cmbObserver->setInsertPolicy(QComboBox::NoInsert);
    cmbObserver->lineEdit()->setMaxLength(4);
    lblObserver = label(QStringLiteral("Старший с&мены"), cmbObserver, gbxInfo);
    btnDelObserver = new QPushButton(QStringLiteral("-"), gbxInfo);
    btnDelObserver->setFixedWidth(28);

    cmbRaRa =
        tagged(new QComboBox(gbxInfo), MetaField::Sonde, QStringLiteral("Выбор типа радиозонда"));
    lblRaRa = label(QStringLiteral("Радиозо&нд/система"), cmbRaRa, gbxInfo);
    lbl61616 = new QLabel(QStringLiteral("61616 00000"), gbxInfo);
    lbl61616->setToolTip(QStringLiteral("Содержание раздела 10 (31313)"));

    edtSondeId = tagged(new QLineEdit(gbxInfo), MetaField::Serial,
                        QStringLiteral("Серийный номер радиозонда (радиоблока и датчиков)"));
    edtSondeId->setMaxLength(20);
    lblSondeId = label(QStringLiteral("№ &р/з"), edtSondeId, gbxInfo);

    cmbBalloon = tagged(new QComboBox(gbxInfo), MetaField::Balloon, QStringLiteral("Тип оболочки"));
    lblBalloon = label(QStringLiteral("Оболо&чка"), cmbBalloon, gbxInfo);
    cmbGas = tagged(new QComboBox(gbxInfo), MetaField::Gas,
                    QStringLiteral("Газ для наполнения оболочки"));
    lblGas = label(QStringLiteral("Га&з"), cmbGas, gbxInfo);

    speNozzleLift =
        tagged(new QDoubleSpinBox(gbxInfo), MetaField::Nozzle, QStringLiteral("Подъемная сила"));
    speNozzleLift->setDecimals(2);
    speNozzleLift->setRange(0, 99.99);
    speNozzleLift->setSingleStep(NozzleStep);
    speNozzleLift->setValue(1.1);
    lblNozzleLift = label(QStringLiteral("По&д. сила, кг"), speNozzleLift, gbxInfo);
    speTrainLen = tagged(new QDoubleSpinBox(gbxInfo), MetaField::Train,
                         QStringLiteral("Длина подвеса радиозонда к оболочке"));
    speTrainLen->setDecimals(1);
    speTrainLen->setRange(0, 999.9);
    speTrainLen->setSingleStep(TrainStep);
    speTrainLen->setValue(20.0);
    lblTrainLen = label(QStringLiteral("Д&лина подвеса,м"), speTrainLen, gbxInfo);

    cmbTerminationReason = tagged(new QComboBox(gbxInfo), MetaField::Termination,
                                  QStringLiteral("Причина прекращения выпуска"));
    lblTermination = label(QStringLiteral("Прекра&щение"), cmbTerminationReason, gbxInfo);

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

    gbxBBB = new QGroupBox(QStringLiteral("BBB:"), this);
    cbxBBB = new QCheckBox(QStringLiteral("+"), gbxBBB);
    cbxBBB->setToolTip(QStringLiteral("Включить в заголовок указатель BBB"));
    rbtCCx = new QRadioButton(QStringLiteral("CCx"), gbxBBB);
    rbtCCx->setToolTip(QStringLiteral("Исправленное сообщение"));
    rbtCCx->setChecked(true);
    rbtRRx = new QRadioButton(QStringLiteral("RRx"), gbxBBB);
    rbtRRx->setToolTip(QStringLiteral("Дополнительное сообщение"));
    cmbBBBChar = new QComboBox(gbxBBB);
    for (char c = 'A'; c <= 'Z'; ++c)
        cmbBBBChar->addItem(QString(QChar(c)));
    lblBBB = new QLabel(gbxBBB);
    lblBBB->setMinimumWidth(40);
    for (QWidget* w : std::initializer_list<QWidget*>{rbtCCx, rbtRRx, cmbBBBChar})
        w->setEnabled(false);
    auto* bbb = new QHBoxLayout(gbxBBB);
    bbb->addWidget(cbxBBB);
    bbb->addWidget(rbtCCx);
    bbb->addWidget(rbtRRx);
    bbb->addWidget(cmbBBBChar);
    bbb->addWidget(lblBBB);
    bbb->addStretch();

    const char* const hints[8] = {"Отправить часть А",
                                  "Отправить часть B",
                                  "Отправить часть C",
                                  "Отправить часть D",
                                  "Отправить СЛОЙ",
                                  "Отправить ПРИЗЕМНЫЙ СЛОЙ",
                                  "Создать и отправить BUFR с данными до 100 гПа",
                                  "Создать и отправить BUFR со всеми данными"};
    QPushButton** buttons[8] = {&btnTTAA,  &btnTTBB, &btnTTCC,   &btnTTDD,
                                &btnLayer, &btnPriz, &btnBUFRAB, &btnBUFRCD};
    auto* send = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        QPushButton* b = tagged(new QPushButton(QString::fromUtf8(kPartCaptions[i]), this), i + 1,
                                QString::fromUtf8(hints[i]));
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, &TmfPelagor::btnSendClick);
        *buttons[i] = b;
        send->addWidget(b, i / 4, i % 4);
    }
    // The order on screen: the four TEMP parts, then СЛОЙ, ПРИЗ and the two BUFR messages.

    btnAbout = new QPushButton(QStringLiteral("&О программе"), this);
    btnClose2 = new QPushButton(QStringLiteral("Выход"), this);
    btnClose2->setToolTip(QStringLiteral("Закончить работу"));
    btnClose2->setShortcut(QKeySequence(Qt::Key_Escape));

    auto* top = new QHBoxLayout;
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
    layout->addLayout(send);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnAscent, &QPushButton::clicked, this, &TmfPelagor::btnAscentClick);
    connect(btnClose2, &QPushButton::clicked, this, &QWidget::close);
    connect(btnAbout, &QPushButton::clicked, this, [this] { ShowMessage(AboutText()); });
    connect(btnDelObserver, &QPushButton::clicked, this, &TmfPelagor::btnDelObserverClick);
    for (const QKeySequence& k : {QKeySequence(Qt::ALT | Qt::Key_Minus),
                                  QKeySequence(Qt::ALT | Qt::KeypadModifier | Qt::Key_Minus)}) {
        auto* s = new QShortcut(k, this);
        connect(s, &QShortcut::activated, this, &TmfPelagor::btnDelObserverClick);
    }
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{cbxBBB, rbtCCx, rbtRRx})
        connect(b, &QAbstractButton::clicked, this, &TmfPelagor::cbxBBBClick);
    connect(cmbBBBChar, QOverload<int>::of(&QComboBox::activated), this, &TmfPelagor::cbxBBBClick);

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
    for (QDoubleSpinBox* s : {speNozzleLift, speTrainLen})
        s->setKeyboardTracking(false);
    for (QDoubleSpinBox* s : {speNozzleLift, speTrainLen})
        connect(s, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &TmfPelagor::onInfoChange);
    for (QWidget* w : std::initializer_list<QWidget*>{
             speAscentNumber, rbtRepeatedNo, rbtRepeatedYes, cmbObserver, cmbRaRa, edtSondeId,
             cmbBalloon, cmbGas, speNozzleLift, speTrainLen, cmbTerminationReason})
        w->installEventFilter(this);
    // Clicking a field's label focuses the field.
    for (QLabel* l : gbxInfo->findChildren<QLabel*>())
        if (l->buddy())
            l->installEventFilter(this);
}

QPushButton* TmfPelagor::SendButton(int Tag) const
{
    QPushButton* const all[8] = {btnTTAA,  btnTTBB, btnTTCC,   btnTTDD,
                                 btnLayer, btnPriz, btnBUFRAB, btnBUFRCD};
    return Tag >= 1 && Tag <= 8 ? all[Tag - 1] : nullptr;
}

QString TmfPelagor::StateFile() const
{
    return cnfPath(context.StateFolder, "ASCVAR.CNF");
}

QString TmfPelagor::AboutText() const
{
    return QStringLiteral("Pelagor v.") + versionDots() + QStringLiteral("\rCnf:") +
           context.ConfigFolder + "\r" + context.ProgramFolder + "\r" + codeTablePath;
}

// ---------------------------------------------------------------------------- creation

void TmfPelagor::Initialise()
{
    referenceTime = QDateTime::currentDateTimeUtc().addSecs(-3600);

    const QString stationPath = cnfPath(context.ConfigFolder, "STATION.CNF");
    if (!QFileInfo::exists(stationPath))
        throw StationError(QStringLiteral("Не найден ") + stationPath);
    station = ReadStationCnf(TMyIniFile(stationPath));
    if (!station.HasARVK || station.ARVK > 12)
        throw StationError(QStringLiteral("Проверьте настройки в файле STATION.CNF\r"
                                          "Система зондирования указана неверно!"));

    const QString settingsPath = cnfPath(context.ConfigFolder, "Pelagor.CNF");
    if (!QFileInfo::exists(settingsPath))
        throw StationError(QStringLiteral("Не найден ") + settingsPath);
    {
        const TMyIniFile settings(settingsPath);
        options = ReadPelagorCnf(settings, QDir(context.ConfigFolder).path() + "/");
        codeTablePath = options.BUFRCNF;
        applyOptions();
        createReader(station.ARVK, settings);
    }

    loadLayouts();
    loadStateFile();
    reopenLastRelease();
    exitGuard = context.Switches.ExitGuard;

    const QString start = GetStartRelease();
    if (!start.isEmpty()) {
        const bool sent = runStartRelease(start, StartTermination(), BatchFirst(), BatchSecond());
        if (BatchFirst() || BatchSecond()) {
            batchSucceeded = sent;
            formClose();
            batchRan = true;
        }
    }
    // Hand-overs that came while the window was made run now.
    if (--busy == 0 && !pendingHandOvers.isEmpty())
        QTimer::singleShot(0, this, &TmfPelagor::runHandOvers);
}

void TmfPelagor::applyOptions()
{
    const bool sondeFixed = options.RaRaOn == 0 || options.RaRaOn == 1;
    cmbRaRa->setEnabled(!sondeFixed);
    lblRaRa->setEnabled(!sondeFixed);
    btnDelObserver->setEnabled(options.ObserverOn);
    cmbObserver->setEditable(options.ObserverOn);
    if (options.ObserverOn) {
        cmbObserver->setInsertPolicy(QComboBox::NoInsert);
        cmbObserver->lineEdit()->setMaxLength(4);
    }
    if (!options.Repeated) {
        rdgRepeated->setEnabled(false);
        rbtRepeatedNo->setChecked(true);
        paint(rdgRepeated, kBlack);
    }
    btnTTAA->setVisible(options.btnTTAA);
    btnTTBB->setVisible(options.btnTTBB);
    btnTTCC->setVisible(options.btnTTCC);
    btnTTDD->setVisible(options.btnTTDD);
    btnPriz->setVisible(options.btnPriz);
    btnLayer->setVisible(options.btnLayer);
}

void TmfPelagor::createReader(int System, const TMyIniFile& Settings)
{
    // The reader class is chosen by the sounding-system number (CreateReleaseReader).
    message = ReaderFactory(System, &questions);
    WriteLog(QStringLiteral("ARVK ") + QString::number(System));
    WriteLog(QStringLiteral("ARVK-k ") + QString::number(message->systemNumber));
    WriteLog(QStringLiteral("ARVK-a 1"));
    if (!message->LoadStationSettings(context.ConfigFolder, System))
        throw StationError(QStringLiteral("Ошибка загрузки данных станции"));
    WriteLog(QStringLiteral("LocalInfo OK"));
    if (!message->LoadCodeTables(codeTablePath))
        throw StationError(QStringLiteral("Ошибка загрузки настроек BUFR"));
    WriteLog(QStringLiteral("BUFROpt OK"));
    cmbRaRa->addItems(message->SondeList());
    WriteLog(QStringLiteral("RaRa OK"));
    cmbBalloon->addItems(message->BalloonList());
    WriteLog(QStringLiteral("Balloon OK"));
    cmbGas->addItems(message->GasList());
    WriteLog(QStringLiteral("Gas OK"));
    cmbTerminationReason->addItems(message->TerminationList());
    WriteLog(QStringLiteral("TerminationReason OK"));

    setWindowTitle(message->stationIndexText + QStringLiteral("-центр сообщений(") +
                   message->GetSystemTitle() + ")");
    QApplication::setApplicationDisplayName(QStringLiteral("Pelagor ") + message->stationIndexText);

    bool found = false;
    message->GetDefaultFolder(Settings, found, initialFolder, referenceTime);
    WriteLog(QStringLiteral("InitialDir OK"));
    odlInfo->setDirectory(initialFolder);
    const QString filter = message->GetOpenFilter(referenceTime);
    if (!filter.isEmpty())
        odlInfo->setNameFilters(NameFiltersOf(filter));
    if (found)
        paint(lblAscent, kBlue);
    else if (odlInfo->nameFilters().size() > 1)
        odlInfo->selectNameFilter(odlInfo->nameFilters().at(1));
    SetReleaseFilter(*message, options.FilterOn);

    TMetadataOptions o;
    o.RaRaOn = options.RaRaOn;
    o.ObserverOn = options.ObserverOn;
    o.Repeated = options.Repeated;
    o.Group61616 = options.Group61616;
    o.InjectRaRa = options.InjectRaRa;
    o.MetadataVariant = message->metadataVariant;
    o.SingleRadar = message->singleRadar;
    rules = TMetadataRules(o);
}

void TmfPelagor::loadLayouts()
{
    const QString zolkPath = cnfPath(context.ConfigFolder, "ZOLK.CNF");
    if (!QFileInfo::exists(zolkPath))
        throw StationError(QStringLiteral("Не найден ") + zolkPath);
    const TMyIniFile zolk(zolkPath);
    QStringList warnings;
    ReadSpooling(zolk, spooling, warnings);
    for (const QString& w : warnings)
        ShowMessage(w);
    ReadMailTxt(zolk, mailTxt);
    ReadMailBin(zolk, mailBin);
    ReadPriz(zolk, priz);
    ReadFM35(zolk, fm35);
    ReadSLOY(zolk, sloy);
    ReadSendTasks(zolk, spooling, mailTxt, mailBin, sendTasks);
    // A spool folder that is set but missing is emptied above; what was set is kept, so that a
    // channel whose copy goes there never counts a copy that was not made as sent.
    tlgSaveSet =
        zolk.ReadString(QStringLiteral("SPOOLING"), QStringLiteral("TLGSave"), QString()).trimmed();
    bufrSaveSet = zolk.ReadString(QStringLiteral("SPOOLING"), QStringLiteral("BUFRSave"), QString())
                      .trimmed();
    message->SetLayerFlag(sloy.SLOYLoc ? 1 : 0);
    message->SetLayerPeriod(sloy.UTCBias / 24.0);
    if (sloy.SLOYYYGG && sloy.SLOYLoc)
        btnLayer->setText(QStringLiteral("СЛОЙ(") + QString::number(sloy.UTCBias) + ")");
    if (!message->LoadBUFRSettings(zolk))
        throw StationError(zolkPath);
}

void TmfPelagor::loadStateFile()
{
    const TLoadedState s =
        LoadStateFile(TMyIniFile(StateFile()), listLengths(), options.ObserverOn);
    counters = s.Counters;
    {
        const QSignalBlocker b(cmbObserver);
        cmbObserver->clear();
        cmbObserver->addItems(s.Observers);
        cmbObserver->setCurrentIndex(options.ObserverOn ? -1 : 0);
        if (options.ObserverOn)
            cmbObserver->setEditText(QString());
    }
    TReleaseMetadata m = s.Meta;
    m.Observer = cmbObserver->currentText();
    showMetadata(m);
    show61616(TMetadataRules::Group61616Applicable(message->singleRadar, sondeChoice().TypeCode,
                                                   sondeChoice().Text));
    stateChanged = false;
}

void TmfPelagor::reopenLastRelease()
{
    if (!counters.LastDt.isValid() || DateTimeToDayNumber(counters.LastDt) == 0)
        return;
    // The stored launch time's figures against the reference time's, as the state file has
    // always been compared.
    const QDateTime last(counters.LastDt.date(), counters.LastDt.time(), Qt::UTC);
    if (last.addSecs(6 * 3600) < referenceTime)
        return;
    const QString path = QDir(initialFolder).filePath(message->MakeInfoFileName(counters.LastDt));
    if (QFileInfo::exists(path))
        SelectRelease(path);
    else
        ShowMessage(QStringLiteral("Не могу найти ") + path);
}

bool TmfPelagor::runStartRelease(const QString& Release, int Reason, bool First, bool Second)
{
    using namespace MetaField;
    // A batch answers no question of the reader from the opening of the release on.
    const bool batch = First || Second;
    batchMode = batch;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{batchMode};
    if (!SelectRelease(Release)) {
        if (batch)
            ShowMessage(QStringLiteral("Выпуск не открыт: ") + Release);
        return false;
    }
    CheckField(Ascent);
    if (options.Repeated)
        CheckField(Repeated);
    if (cmbObserver->count() > 0) {
        const QSignalBlocker b(cmbObserver);
        cmbObserver->setCurrentIndex(0);
        if (!cmbObserver->currentText().isEmpty())
            CheckField(Observer);
    }
    CheckField(Sonde);
    if (!edtSondeId->text().isEmpty())
        CheckField(Serial);
    CheckField(Balloon);
    CheckField(Gas);
    CheckField(Nozzle);
    CheckField(Train);
    if (cmbTerminationReason->count() > 0) {
        cmbTerminationReason->setCurrentIndex(0);
        // A reason beyond the list keeps the first one rather than ending the program.
        if (Reason > 0 && Reason <= cmbTerminationReason->count())
            cmbTerminationReason->setCurrentIndex(Reason - 1);
        else if (Reason > cmbTerminationReason->count())
            WriteLog(QStringLiteral("T ") + QString::number(Reason) +
                     QStringLiteral(": нет такой причины прекращения"));
    }
    CheckField(Termination);
    stateChanged = true;
    rules.SetJournalChanged(true);

    bool sent = batch;
    if (First)
        sent = SendPart(7) && sent;
    if (Second)
        sent = SendPart(8) && sent;
    return sent;
}

TmfPelagor::TBusy::TBusy(TmfPelagor& Window) : window(Window)
{
    ++window.busy;
}

TmfPelagor::TBusy::~TBusy()
{
    if (--window.busy == 0 && !window.pendingHandOvers.isEmpty())
        QTimer::singleShot(0, &window, &TmfPelagor::runHandOvers);
}

void TmfPelagor::HandOver(const QStringList& Arguments, int Request)
{
    bool batch = false;
    try {
        const TStartSwitches s = ReadStartSwitches(Arguments);
        batch = s.BatchFirst || s.BatchSecond;
    } catch (const StationError&) {
        // told when it is carried out
    }
    // A plain start only waits until its switches are taken.
    if (!batch)
        emit HandOverDone(Request, 0, {});
    pendingHandOvers.append({Arguments, batch ? Request : 0});
    if (busy == 0)
        QTimer::singleShot(0, this, &TmfPelagor::runHandOvers);
}

void TmfPelagor::runHandOvers()
{
    while (busy == 0 && !pendingHandOvers.isEmpty()) {
        const TPendingHandOver h = pendingHandOvers.takeFirst();
        carryOut(h.Arguments, h.Request);
    }
}

void TmfPelagor::carryOut(const QStringList& Arguments, int Request)
{
    const TBusy b(*this);
    TStartSwitches s;
    try {
        s = ReadStartSwitches(Arguments);
    } catch (const StationError& e) {
        ShowMessage(e.message());
        return;
    }
    if (!(s.BatchFirst || s.BatchSecond)) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        try {
            if (AcceptStartRelease(s.Release))
                runStartRelease(s.Release, s.Termination, false, false);
        } catch (const StationError& e) {
            ShowMessage(e.message());
        }
        return;
    }

    // A batch: carried out by the batch rules, its messages to this program's report and back
    // to the start that handed it over.
    QStringList reported;
    const auto savedMessage = ShowMessage;
    const auto savedAsk = AskMC;
    UseBatchAnswers([&reported](const QString& Text) {
        const QString line = QString(Text).replace('\r', ' ');
        WriteLog(Text);
        std::fprintf(stderr, "%s\n", qPrintable(line));
        reported << line;
    });
    bool sent = false;
    try {
        if (!message || closing)
            ShowMessage(QStringLiteral("Pelagor завершает работу: пакетный запуск не выполнен"));
        else if (!AcceptStartRelease(s.Release))
            ShowMessage(QStringLiteral("Пакетный запуск без выпуска"));
        else
            sent = runStartRelease(s.Release, s.Termination, s.BatchFirst, s.BatchSecond);
    } catch (const StationError& e) {
        ShowMessage(e.message());
    }
    ShowMessage = savedMessage;
    AskMC = savedAsk;
    emit HandOverDone(Request, sent ? 0 : 1, reported);
}

void TmfPelagor::UseBatchAnswers(const std::function<void(const QString&)>& Report)
{
    ShowMessage = Report;
    AskMC = [Report](const QStringList& Strings, int, int DefaultButton, int) {
        const QString question = Strings.mid(0, 2).join(QStringLiteral(": "));
        if (DefaultButton < 1 || DefaultButton + 1 >= Strings.size())
            throw StationError(QStringLiteral("Пакетный запуск: на вопрос нет ответа по "
                                              "умолчанию, сообщение не отправлено. ") +
                               question);
        Report(question + QStringLiteral(" - ") + Strings.at(DefaultButton + 1));
        return DefaultButton;
    };
}

[[noreturn]] void TmfPelagor::FatalStop(const QString& Text)
{
    WriteLog(QStringLiteral("Аварийная остановка :") + Text);
    ShowMessage(Text);
    hide();
    QCoreApplication::processEvents();
    std::exit(EXIT_FAILURE);
}

int TmfPelagor::TWindowQuestions::Ask(const QString& Title, const QString& Text,
                                      const QStringList& Buttons, int DefaultButton,
                                      int CancelButton)
{
    if (window.batchMode)
        throw StationError(QStringLiteral("Пакетный запуск: ") + Text +
                           QStringLiteral("\rСообщение не отправлено"));
    return window.AskMC(QStringList{Title, Text} + Buttons, MCIcon::Question, DefaultButton,
                        CancelButton);
}

void TmfPelagor::TWindowQuestions::Message(const QString& Text)
{
    window.ShowMessage(Text);
}

// ---------------------------------------------------------------------------- fields

TReleaseMetadata TmfPelagor::currentMetadata() const
{
    TReleaseMetadata m;
    m.AscentNumber = speAscentNumber->value();
    m.Repeated = rbtRepeatedYes->isChecked();
    m.Observer = cmbObserver->currentText();
    m.RaRa = cmbRaRa->currentIndex();
    m.RS = edtSondeId->text();
    m.BManuf = cmbBalloon->currentIndex();
    m.Gas = cmbGas->currentIndex();
    m.NozzleKg = speNozzleLift->value();
    m.TrainM = speTrainLen->value();
    m.Termination = cmbTerminationReason->currentIndex();
    if (message) {
        m.IntTab = message->masterTableVersion;
        m.LocTab = message->localTableVersion;
        m.BufrCnf = message->configVersion;
    }
    return m;
}

void TmfPelagor::showField(int Tag, const TReleaseMetadata& Meta)
{
    using namespace MetaField;
    switch (Tag) {
    case Ascent: {
        const QSignalBlocker b(speAscentNumber);
        speAscentNumber->setValue(Meta.AscentNumber);
        break;
    }
    case Repeated:
        (Meta.Repeated ? rbtRepeatedYes : rbtRepeatedNo)->setChecked(true);
        break;
    case Observer:
        if (cmbObserver->isEditable() && cmbObserver->currentText() != Meta.Observer) {
            const QSignalBlocker b(cmbObserver);
            cmbObserver->setEditText(Meta.Observer);
            cmbObserver->lineEdit()->setCursorPosition(Meta.Observer.size());
        }
        break;
    case Sonde:
        cmbRaRa->setCurrentIndex(Meta.RaRa);
        break;
    case Serial:
        if (edtSondeId->text() != Meta.RS) {
            edtSondeId->setText(Meta.RS);
            edtSondeId->setCursorPosition(Meta.RS.size());
        }
        break;
    case Balloon:
        cmbBalloon->setCurrentIndex(Meta.BManuf);
        break;
    case Gas:
        cmbGas->setCurrentIndex(Meta.Gas);
        break;
    case Nozzle: {
        const QSignalBlocker b(speNozzleLift);
        speNozzleLift->setValue(Meta.NozzleKg);
        break;
    }
    case Train: {
        const QSignalBlocker b(speTrainLen);
        speTrainLen->setValue(Meta.TrainM);
        break;
    }
    case Termination:
        cmbTerminationReason->setCurrentIndex(Meta.Termination);
        break;
    }
}

void TmfPelagor::showMetadata(const TReleaseMetadata& Meta)
{
    for (int tag = MetaField::Ascent; tag <= MetaField::Termination; ++tag)
        if (tag != MetaField::Observer)
            showField(tag, Meta);
}

TSondeChoice TmfPelagor::sondeChoice() const
{
    TSondeChoice c;
    c.Text = cmbRaRa->currentText();
    if (message && cmbRaRa->currentIndex() >= 0)
        c.TypeCode = message->GetSondeTypeCode(cmbRaRa->currentIndex());
    return c;
}

TListLengths TmfPelagor::listLengths() const
{
    TListLengths l;
    l.Sondes = std::max(1, cmbRaRa->count());
    l.Balloons = std::max(1, cmbBalloon->count());
    l.Gases = std::max(1, cmbGas->count());
    l.Terminations = std::max(1, cmbTerminationReason->count());
    return l;
}

void TmfPelagor::show61616(bool Applicable)
{
    QFont f = lbl61616->font();
    f.setBold(Applicable);
    lbl61616->setFont(f);
    paint(lbl61616, Applicable ? kBlue : kGrey);
    lbl61616->setText(QStringLiteral("61616 ") + message->NationalDigits(cmbRaRa->currentIndex()));
}

void TmfPelagor::selectObserver(const QString& Initials)
{
    if (Initials.isEmpty())
        return;
    const QSignalBlocker b(cmbObserver);
    int i = ComboIndexOf(cmbObserver, Initials);
    if (i < 0) {
        cmbObserver->addItem(Initials);
        i = cmbObserver->count() - 1;
    }
    cmbObserver->setCurrentIndex(i);
}

void TmfPelagor::CheckField(int Tag)
{
    using namespace MetaField;
    if (!message || checking)
        return;
    checking = true;
    TReleaseMetadata m = currentMetadata();
    const TFieldCheck r = rules.CheckField(Tag, m, sondeChoice(), changeMark, cbxBBB->isChecked());
    showField(Tag, m);

    QWidget* const controls[10] = {speAscentNumber, rdgRepeated,         cmbObserver, cmbRaRa,
                                   edtSondeId,      cmbBalloon,          cmbGas,      speNozzleLift,
                                   speTrainLen,     cmbTerminationReason};
    QLabel* const labels[10] = {lblAscentNumber, nullptr,       lblObserver, lblRaRa,
                                lblSondeId,      lblBalloon,    lblGas,      lblNozzleLift,
                                lblTrainLen,     lblTermination};
    if (r.Colour != TFieldColour::Keep) {
        paint(controls[Tag - 1], colourOf(r.Colour));
        paint(labels[Tag - 1], colourOf(r.Colour));
    }
    if (Tag == Observer && rules.Valid(Observer) && ComboIndexOf(cmbObserver, m.Observer) < 0) {
        const QSignalBlocker b(cmbObserver);
        cmbObserver->addItem(m.Observer);
        cmbObserver->setEditText(m.Observer);
    }
    if (r.SondeChecked)
        show61616(r.Group61616Applicable);
    changeMark = false;

    applyButtons();
    bool touched = false;
    const struct {
        bool touch;
        QPushButton* button;
    } touches[] = {{r.TouchTTBB, btnTTBB}, {r.TouchBUFR1, btnBUFRAB}, {r.TouchBUFR2, btnBUFRCD}};
    for (const auto& t : touches)
        if (t.touch && t.button->font().strikeOut()) {
            paint(t.button, kRed);
            touched = true;
        }
    if (touched)
        paint(gbxBBB, kRed);
    if (rules.BUFR2Enabled())
        paint(gbxInfo, colourOf(rules.InfoCaption()));
    checking = false;
}

void TmfPelagor::applyButtons()
{
    btnTTBB->setEnabled(rules.TTBBEnabled());
    btnBUFRAB->setEnabled(rules.BUFR1Enabled());
    btnBUFRCD->setEnabled(rules.BUFR2Enabled());
}

void TmfPelagor::onInfoChange()
{
    if (!formReady || checking)
        return;
    const QVariant tag = sender() ? sender()->property(kTag) : QVariant();
    if (!tag.isValid())
        return;
    changeMark = true;
    stateChanged = true;
    rules.SetJournalChanged(true);
    CheckField(tag.toInt());
}

bool TmfPelagor::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonPress) {
        if (auto* l = qobject_cast<QLabel*>(Watched); l && l->buddy() && l->buddy()->isEnabled())
            l->buddy()->setFocus(Qt::MouseFocusReason);
    }
    if (Event->type() == QEvent::FocusIn && formReady && !checking) {
        const QVariant tag = Watched->property(kTag);
        if (tag.isValid())
            CheckField(tag.toInt());
    }
    return QWidget::eventFilter(Watched, Event);
}

void TmfPelagor::btnDelObserverClick()
{
    if (!options.ObserverOn || cmbObserver->currentIndex() < 0)
        return;
    {
        const QSignalBlocker b(cmbObserver);
        cmbObserver->removeItem(cmbObserver->currentIndex());
        cmbObserver->setCurrentIndex(cmbObserver->count() > 0 ? 0 : -1);
        if (cmbObserver->count() == 0)
            cmbObserver->setEditText(QString());
    }
    stateChanged = true;
    CheckField(MetaField::Observer);
}

void TmfPelagor::cbxBBBClick()
{
    const bool on = cbxBBB->isChecked();
    rbtRRx->setEnabled(on && options.RRx);
    rbtCCx->setEnabled(on);
    cmbBBBChar->setEnabled(on);
    if (on) {
        bbbText = (rbtCCx->isChecked() ? QStringLiteral("CC") : QStringLiteral("RR")) +
                  cmbBBBChar->currentText();
        paint(gbxBBB, kBlue);
    } else {
        bbbText.clear();
        cmbBBBChar->setCurrentIndex(0);
        paint(gbxBBB, kBlack);
    }
    lblBBB->setText(bbbText);
}

// ---------------------------------------------------------------------------- release

void TmfPelagor::btnAscentClick()
{
    const TBusy b(*this);
    if (odlInfo->exec() != QDialog::Accepted || odlInfo->selectedFiles().isEmpty())
        return;
    const QString file = odlInfo->selectedFiles().first();
    try {
        SelectRelease(file);
    } catch (const StationError& e) {
        ShowMessage(e.message());
    }
    odlInfo->selectFile(QString());
}

void TmfPelagor::resetSendButton(QPushButton* Button, bool Enabled)
{
    Button->setEnabled(Enabled);
    paint(Button, kBlack);
    if (!Enabled) {
        QFont f = Button->font();
        f.setBold(true);
        f.setStrikeOut(false);
        Button->setFont(f);
    }
}

void TmfPelagor::strikeOut(int Tag, const QString& BBB)
{
    QPushButton* b = SendButton(Tag);
    QFont f = b->font();
    f.setStrikeOut(true);
    b->setFont(f);
    b->setText(b->text() + "-" + BBB);
}

void TmfPelagor::markPartSent(int Tag)
{
    QPushButton* b = SendButton(Tag);
    QString caption = QString::fromUtf8(kPartCaptions[Tag - 1]);
    if (Tag == 5 && message->layerFlag)
        caption += "(" + QString::number(int(RoundHalfEven(message->layerPeriod * 24))) + ")";
    if (!bbbText.isEmpty())
        caption += "-" + bbbText;
    b->setText(caption);
    QFont f = b->font();
    f.setBold(false);
    f.setStrikeOut(true);
    b->setFont(f);
    paint(b, kBlack);
    if (Tag == 7 || Tag == 8)
        exitGuard = false;

    TMyIniFile journal(ReleaseJournalPath(message->releaseFile));
    MarkPartSent(journal, QLatin1String(kJournalParts[Tag - 1]), bbbText,
                 QDateTime::currentDateTime(), journalVersion());
    if ((Tag == 2 || Tag == 7 || Tag == 8) && rules.JournalChanged()) {
        SaveReleaseState(journal, TStateMode::Journal, currentMetadata(), counters,
                         message->launchTime);
        rules.SetJournalChanged(false);
    }
    auto colour = [](const QWidget* W) { return W->palette().color(QPalette::WindowText); };
    if (colour(gbxBBB) == kRed && colour(btnBUFRAB) == kBlack && colour(btnBUFRCD) == kBlack &&
        colour(btnTTBB) == kBlack)
        paint(gbxBBB, kBlue);
}

void TmfPelagor::paintInfoRequired()
{
    paint(gbxInfo, kRed);
    for (QWidget* w : gbxInfo->findChildren<QWidget*>())
        if (w->isEnabled() &&
            (qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) ||
             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
             qobject_cast<QCheckBox*>(w)) &&
            w != lbl61616 && w->parentWidget() == gbxInfo)
            paint(w, kRed);
    paint(gbxBBB, kBlack);
    for (QWidget* w : gbxBBB->findChildren<QWidget*>())
        paint(w, kBlack);
}

void TmfPelagor::resetReleaseState()
{
    rules.ResetReleaseState();
    paint(gbxInfo, kRed);
    for (int tag = 1; tag <= 8; ++tag)
        SendButton(tag)->setText(QString::fromUtf8(kPartCaptions[tag - 1]));
    if (message->layerFlag)
        btnLayer->setText(QStringLiteral("СЛОЙ(") +
                          QString::number(int(RoundHalfEven(message->layerPeriod * 24))) + ")");
}

bool TmfPelagor::SelectRelease(const QString& FileName)
{
    using namespace MetaField;
    formReady = false;
    lblAscent->clear();
    rbtRepeatedNo->setChecked(true);
    if (options.ObserverOn) {
        const QSignalBlocker b(cmbObserver);
        cmbObserver->setCurrentIndex(-1);
        cmbObserver->setEditText(QString());
    }
    edtSondeId->clear();
    if (cbxBBB->isChecked()) {
        cbxBBB->setChecked(false);
        cbxBBBClick();
    }
    cmbTerminationReason->setCurrentIndex(-1);
    message->Clear(false);
    for (int tag = 1; tag <= 8; ++tag)
        resetSendButton(SendButton(tag), false);

    uint8_t sondeCode = 255;
    if (!message->OpenRelease(FileName, sondeCode))
        return false;
    const int system = message->systemNumber;
    const bool sondeCodes = options.RaRaOn >= 1 && options.RaRaOn <= 3;
    if (((system >= 1 && system <= 9) || system == 11) && sondeCodes && sondeCode == 255)
        ShowMessage(QStringLiteral("Ошибка чтения кодовых цифр для типа радиозонда/системы из "
                                   "данных выпуска ") +
                    message->releaseName);

    resetReleaseState();
    paintInfoRequired();
    TMyIniFile journal(ReleaseJournalPath(message->releaseFile));
    TJournalContents contents;
    const bool journalLoaded =
        LoadReleaseJournal(journal, currentMetadata(), listLengths(), options.Repeated,
                           message->configVersion, contents);
    if (journalLoaded) {
        if (!contents.Warning.isEmpty())
            ShowMessage(contents.Warning);
        showMetadata(contents.Meta);
        selectObserver(contents.Meta.Observer);
        for (int i = 0; i < contents.Parts.size() && i < 8; ++i)
            if (contents.Parts[i].Sent)
                strikeOut(i + 1, contents.Parts[i].BBB);
        changeMark = false;
        CheckField(Ascent);
        if (options.Repeated)
            CheckField(Repeated);
        if (!cmbObserver->currentText().isEmpty())
            CheckField(Observer);
        CheckField(Sonde);
        if (!edtSondeId->text().isEmpty())
            CheckField(Serial);
        for (int tag : {Balloon, Gas, Nozzle, Train, Termination})
            CheckField(tag);
    } else {
        const QSignalBlocker b(speAscentNumber);
        speAscentNumber->setValue(
            TMetadataRules::DefaultAscentNumber(message->nominalTime, counters.LastNum));
    }

    if (sondeCodes && sondeCode != 255 && (!journalLoaded || options.RaRaOn != 3)) {
        const int selected = message->GetSondeTypeCode(cmbRaRa->currentIndex()) % 100;
        if (sondeCode != selected) {
            int found = -1;
            for (int i = 0; i < cmbRaRa->count() && found < 0; ++i)
                if (message->GetSondeTypeCode(i) % 100 == sondeCode)
                    found = i;
            if (found >= 0 && options.RaRaOn == 3) {
                const int answer =
                    AskMC({QStringLiteral("Запрос"),
                           QStringLiteral("В данных выпуска ") + message->releaseName +
                               QStringLiteral("\rкодовые цифры радиозонда/системы:") +
                               QString::number(sondeCode) +
                               QStringLiteral("\rне совпадают с заданными:") +
                               QString::number(selected) + "!",
                           QStringLiteral("Оставить ") + QString::number(selected),
                           QStringLiteral("Использовать ") + QString::number(sondeCode)},
                          MCIcon::Question, 1, 0);
                if (answer == 2)
                    cmbRaRa->setCurrentIndex(found);
            } else if (found >= 0) {
                cmbRaRa->setCurrentIndex(found);
            } else {
                ShowMessage(QStringLiteral("Кодовые цифры радиозонда/системы:") +
                            QString::number(sondeCode) + QStringLiteral("\rв данных выпуска ") +
                            message->releaseName + QStringLiteral("\rбольше не используются!"));
            }
            show61616(TMetadataRules::Group61616Applicable(
                message->singleRadar, sondeChoice().TypeCode, sondeChoice().Text));
        }
    }

    formReady = true;
    lblAscentNumber->setEnabled(true);
    speAscentNumber->setEnabled(true);
    paint(lblAscent, kBlue);
    lblAscent->setText(message->releaseName + "|" +
                       message->nominalTime.toString(QStringLiteral("dd.MM.yy hh:mm")) +
                       QStringLiteral(" ВСВ"));
    for (QPushButton* b : {btnTTAA, btnTTCC, btnTTDD, btnPriz, btnLayer})
        b->setEnabled(true);
    rules.ReleaseReady();
    btnTTBB->setEnabled(rules.TTBBEnabled());
    return true;
}

// ---------------------------------------------------------------------------- sending

void TmfPelagor::btnSendClick()
{
    const QVariant tag = sender() ? sender()->property(kTag) : QVariant();
    if (!tag.isValid() || tag.toInt() < 1 || tag.toInt() > 8)
        return;
    try {
        SendPart(tag.toInt());
    } catch (const StationError& e) {
        ShowMessage(e.message());
    }
}

// ---------------------------------------------------------------------------- closing

bool TmfPelagor::closeQuery()
{
    if (!exitGuard)
        return true;
    const int answer =
        AskMC({QApplication::applicationDisplayName(),
               QStringLiteral("Сообщение BUFR еще не отправлено! Пожалуйста, подтвердите выход из "
                              "программы"),
               QStringLiteral("Продолжить работу"), QStringLiteral("Выйти из программы")},
              MCIcon::Question, 1, 1);
    if (answer == 2)
        return true;
    raise();
    activateWindow();
    return false;
}

bool TmfPelagor::formClose()
{
    if (mailInProgress) {
        const int answer = AskMC(
            {QApplication::applicationDisplayName(),
             QStringLiteral("Отправка e-mail еще не завершена!\rПожалуйста, завершите или прервите "
                            "отправку"),
             QStringLiteral("Продолжить работу"), QStringLiteral("Завершить работу программы")},
            MCIcon::Question, 1, 1);
        if (answer == 1)
            return false;
        if (mailInProgress)
            ShowMessage(QStringLiteral("Убедитесь, что отправка e-mail завершена!"));
    }
    closing = true;
    if (stateChanged && message)
        writeState();
    message.reset();
    // Batches handed over and not carried out yet: their starts learn that nothing went out.
    for (const TPendingHandOver& h : qAsConst(pendingHandOvers))
        if (h.Request != 0)
            emit HandOverDone(
                h.Request, 1,
                {QStringLiteral("Pelagor завершает работу: пакетный запуск не выполнен")});
    pendingHandOvers.clear();
    return true;
}

void TmfPelagor::writeState()
{
    TMyIniFile ini(StateFile());
    try {
        // The counters as other runs left them: this run's write never puts one back.
        const TStateFileLock lock(StateFile());
        RefreshCounters(ini, counters);
        SaveReleaseState(ini, TStateMode::State, currentMetadata(), counters, message->launchTime);
        if (options.ObserverOn) {
            QStringList observers;
            for (int i = 0; i < cmbObserver->count(); ++i)
                observers << cmbObserver->itemText(i);
            WriteObservers(ini, observers);
        }
    } catch (const StationError& e) {
        ShowMessage(e.message());
    }
    // The reminder waits for an observer's answer; a batch leaves it as it is.
    if (BatchFirst() || BatchSecond()) {
        stateChanged = false;
        return;
    }
    TCloseQuestions questions;
    questions.Message = ShowMessage;
    questions.Ask = [this](const QString& Title, const QString& Text, const QString& B1,
                           const QString& B2) {
        return AskMC({Title, Text, B1, B2}, MCIcon::Warning, 0, 0);
    };
    OrientationReminder(ini, message->systemNumber, station.HasCorrAz && station.HasCorrEl,
                        station.CorrAz, station.CorrEl, QDateTime::currentDateTime(), questions);
    stateChanged = false;
}

void TmfPelagor::closeEvent(QCloseEvent* Event)
{
    const TBusy b(*this);
    if (closing || (closeQuery() && formClose()))
        Event->accept();
    else
        Event->ignore();
}
