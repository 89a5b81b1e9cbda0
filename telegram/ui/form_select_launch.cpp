#include "form_select_launch.h"

#include "base/logger.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("FormSelectLaunch", text); }

const QRegularExpression dottedName(R"(^(\d+)\.(\d+)\.(\d+)-(\d+)\.(\d+)\.info$)", QRegularExpression::CaseInsensitiveOption);
const QRegularExpression compactName(R"(^(\d+)-(\d+)\.info$)", QRegularExpression::CaseInsensitiveOption);

QString dottedDate(const QRegularExpressionMatch& m)
{
    return QString::asprintf("%02d.%02d.%02d", m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString compactDate(const QRegularExpressionMatch& m)
{
    QString text = QString::number(m.captured(1).toLongLong());
    if (text.size() >= 4)
        text.insert(4, '.');
    if (text.size() >= 7)
        text.insert(7, '.');
    return text;
}

QString compactTime(const QRegularExpressionMatch& m)
{
    return QString::asprintf("%04d", m.captured(2).toInt()).insert(2, ':');
}

} // namespace

void Ui_FormSelectLaunch::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("FormSelectLaunch");
    dialog->resize(704, 649);
    dialog->setMaximumSize(1000, 1000);
    dialog->setBaseSize(500, 400);
    dialog->setModal(true);

    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(11, 11, 11, 11);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName("hboxLayout");
    hboxLayout->setSpacing(6);
    spacerItem = new QSpacerItem(241, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hboxLayout->addItem(spacerItem);
    QFont buttonFont("Arial", 11);
    cmdOk = new QPushButton(dialog);
    cmdOk->setObjectName("cmdOk");
    cmdCancel = new QPushButton(dialog);
    cmdCancel->setObjectName("cmdCancel");
    for (QPushButton* button : {cmdOk, cmdCancel}) {
        button->setFixedSize(100, 25);
        button->setFont(buttonFont);
        hboxLayout->addWidget(button);
    }
    cmdOk->setDefault(true);

    QFont groupFont("Arial", 11);
    groupFont.setBold(true);
    groupBox7 = new QGroupBox(dialog);
    groupBox7->setObjectName("groupBox7");
    groupBox7->setMaximumHeight(67);
    groupBox7->setFont(groupFont);
    gridLayout1 = new QGridLayout(groupBox7);
    gridLayout1->setObjectName("gridLayout1");
    gridLayout1->setSpacing(6);
    gridLayout1->setContentsMargins(10, 10, 10, 10);
    txtDir = new QLineEdit(groupBox7);
    txtDir->setObjectName("txtDir");
    QSizePolicy dirPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    dirPolicy.setHorizontalStretch(10);
    txtDir->setSizePolicy(dirPolicy);
    gridLayout1->addWidget(txtDir, 0, 0);
    cmdDir = new QPushButton(groupBox7);
    cmdDir->setObjectName("cmdDir");
    cmdDir->setFixedSize(25, 25);
    gridLayout1->addWidget(cmdDir, 0, 1);
    savePathButton = new QPushButton(groupBox7);
    savePathButton->setObjectName("savePathButton");
    QFont saveFont = groupFont;
    saveFont.setPointSize(11);
    saveFont.setBold(false);
    savePathButton->setFont(saveFont);
    gridLayout1->addWidget(savePathButton, 0, 2);

    groupBox8 = new QGroupBox(dialog);
    groupBox8->setObjectName("groupBox8");
    groupBox8->setFont(groupFont);
    gridLayout2 = new QGridLayout(groupBox8);
    gridLayout2->setObjectName("gridLayout2");
    gridLayout2->setSpacing(6);
    gridLayout2->setContentsMargins(10, 10, 10, 10);
    vboxLayout = new QVBoxLayout();
    vboxLayout->setObjectName("vboxLayout");
    textLabel1 = new QLabel(groupBox8);
    textLabel1->setObjectName("textLabel1");
    vboxLayout->addWidget(textLabel1);
    lstDate = new QListWidget(groupBox8);
    lstDate->setObjectName("lstDate");
    lstDate->setMinimumHeight(200);
    vboxLayout->addWidget(lstDate);
    gridLayout2->addLayout(vboxLayout, 0, 0);
    vboxLayout1 = new QVBoxLayout();
    vboxLayout1->setObjectName("vboxLayout1");
    textLabel2 = new QLabel(groupBox8);
    textLabel2->setObjectName("textLabel2");
    vboxLayout1->addWidget(textLabel2);
    lstTime = new QListWidget(groupBox8);
    lstTime->setObjectName("lstTime");
    lstTime->setMinimumHeight(200);
    vboxLayout1->addWidget(lstTime);
    gridLayout2->addLayout(vboxLayout1, 0, 1);

    gridLayout->addWidget(groupBox7, 0, 0);
    gridLayout->addWidget(groupBox8, 1, 0);
    gridLayout->addLayout(hboxLayout, 2, 0);
    retranslateUi(dialog);
}

void Ui_FormSelectLaunch::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Выбор пуска..."));
    cmdOk->setText(tr("Выбрать"));
    cmdCancel->setText(tr("Отменить"));
    groupBox7->setTitle(tr("Каталог архива"));
    cmdDir->setText(tr("..."));
    savePathButton->setText(tr("Запомнить"));
    groupBox8->setTitle(tr("Содержание архива"));
    textLabel1->setText(tr("Дата пуска"));
    textLabel2->setText(tr("Время пуска"));
}

FormSelectLaunch::FormSelectLaunch(QWidget* parent) : QDialog(parent), form(new Ui_FormSelectLaunch)
{
    form->setupUi(this);
    connect(form->cmdDir, SIGNAL(clicked()), this, SLOT(cmdDir_clicked()));
    connect(form->cmdCancel, SIGNAL(clicked()), this, SLOT(cmdCancel_clicked()));
    connect(form->cmdOk, SIGNAL(clicked()), this, SLOT(cmdOk_clicked()));
    connect(form->lstDate, SIGNAL(itemDoubleClicked(QListWidgetItem*)), this, SLOT(lstDate_highlighted()));
    connect(form->lstTime, SIGNAL(itemDoubleClicked(QListWidgetItem*)), this, SLOT(cmdOk_clicked()));
    connect(form->lstDate, SIGNAL(itemSelectionChanged()), this, SLOT(lstDate_highlighted()));
    connect(form->lstTime, SIGNAL(itemSelectionChanged()), this, SLOT(lstTime_highlighted()));
    connect(form->txtDir, SIGNAL(returnPressed()), this, SLOT(refreshPath()));
    connect(form->savePathButton, SIGNAL(clicked()), this, SLOT(savePath_clicked()));
    keepOpen = false;
    init();
}

FormSelectLaunch::~FormSelectLaunch() { delete form; }

QStringList FormSelectLaunch::listLaunchFiles() const
{
    return QDir(archiveDir + "/").entryList({"*.info"}, QDir::Files, QDir::Unsorted);
}

int FormSelectLaunch::detectArchiveNaming(const QStringList& names)
{
    const auto compact = std::count_if(names.begin(), names.end(), [](const QString& n) { return n.count('.') == 1; });
    return compact > names.size() - compact ? compact_naming : dotted_naming;
}

void FormSelectLaunch::init()
{
    archiveDir = settings::instance()->archivePath();
    namingScheme = detectArchiveNaming(listLaunchFiles());
    Logger::instance()->log(namingScheme == dotted_naming ? "Drosmin: FormSelectLaunch is using MARL ARVK driver.\n"
                                                          : "Drosmin: FormSelectLaunch is using VAZIZU-M ARVK driver.\n");
    form->txtDir->setText(archiveDir);
    rescanArchive();
}

void FormSelectLaunch::rescanArchive()
{
    const QStringList names = listLaunchFiles();
    if (names.isEmpty())
        return;
    dates.clear();
    keepOpen = false;
    namingScheme = detectArchiveNaming(names);
    const bool isDotted = namingScheme == dotted_naming;
    Logger::instance()->log(isDotted ? "Drosmin: using MARL ARVK driver.\n" : "Drosmin: using VAZIZU-M ARVK driver.\n");
    for (const QString& name : names) {
        // Names that do not follow the folder's naming are passed over.
        const QRegularExpressionMatch m = (isDotted ? dottedName : compactName).match(name);
        if (!m.hasMatch())
            continue;
        const QString date = isDotted ? dottedDate(m) : compactDate(m);
        if (!dates.contains(date))
            dates << date;
    }
    dates.sort(Qt::CaseSensitive);

    const QSignalBlocker block(form->lstDate);
    form->lstDate->clear();
    form->lstDate->addItems(dates);
    if (!dates.isEmpty()) {
        form->lstDate->setCurrentRow(0);
        fillTimeList(dates.first());
    }
}

void FormSelectLaunch::fillTimeList(const QString& date)
{
    const QStringList names = listLaunchFiles();
    if (names.isEmpty())
        return;
    times.clear();
    const bool isDotted = namingScheme == dotted_naming;
    Logger::instance()->log(isDotted ? "Drosmin: MARL ARVK driver: get time\n" : "Drosmin: VAZIZU-M ARVK driver: get time\n");
    for (const QString& name : names) {
        const QRegularExpressionMatch m = (isDotted ? dottedName : compactName).match(name);
        if (!m.hasMatch() || (isDotted ? dottedDate(m) : compactDate(m)) != date)
            continue;
        const QString time = isDotted ? QString::asprintf("%02d:%02d", m.captured(4).toInt(), m.captured(5).toInt())
                                      : compactTime(m);
        if (times.contains(time))
            continue;
        keepOpen = false;
        fileByTime[time] = name;
        times << time;
    }
    times.sort(Qt::CaseSensitive);
    const QSignalBlocker block(form->lstTime);
    form->lstTime->clear();
    form->lstTime->addItems(times);
    if (!times.isEmpty())
        form->lstTime->setCurrentRow(0);
}

QString FormSelectLaunch::pathForKey(const QString& key)
{
    const QString name = fileByTime.value(key);
    if (key.isEmpty() || name.isEmpty())
        return {};
    const QString path = archiveDir + "/" + name;
    return path.left(path.lastIndexOf("info", -1, Qt::CaseInsensitive));
}

QString FormSelectLaunch::selectedLaunchPath()
{
    QListWidgetItem* item = form->lstTime->currentItem();
    const QString result = pathForKey(item ? item->text() : QString());
    Logger::instance()->log("Drosmin: 2 %s\n", result.toLocal8Bit().constData());
    return result;
}

QString FormSelectLaunch::launchPathForTime(const QString& time)
{
    const QString result = pathForKey(time);
    Logger::instance()->log("Drosmin: 2 %s\n", result.toLocal8Bit().constData());
    return result;
}

bool FormSelectLaunch::setNamingFromLaunchName(const QString& baseName)
{
    namingScheme = baseName.contains('.') ? dotted_naming : compact_naming;
    return namingScheme == compact_naming;
}

void FormSelectLaunch::cmdOk_clicked()
{
    if (form->txtDir->text() != archiveDir) {
        archiveDir = form->txtDir->text();
        rescanArchive();
    }
    if (keepOpen) {
        keepOpen = false;
        return;
    }
    archiveDir = form->txtDir->text();
    accept();
}

void FormSelectLaunch::refreshPath()
{
    archiveDir = form->txtDir->text();
    rescanArchive();
    keepOpen = true;
}

void FormSelectLaunch::cmdDir_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, "Choose a directory", archiveDir,
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    archiveDir = folder;
    form->txtDir->setText(archiveDir);
    rescanArchive();
}

void FormSelectLaunch::savePath_clicked()
{
    archiveDir = form->txtDir->text();
    if (listLaunchFiles().isEmpty()) {
        QMessageBox::information(this, tr("Информация"), tr("Папка пуста. Сохранение не произведено"));
        return;
    }
    QSettings("LESMO_METEO", "VOLSTRAND").setValue("/ARCHIVE_PATH", archiveDir);
    QMessageBox::information(this, tr("Информация"), tr("Сохранение успешно!"));
}

void FormSelectLaunch::cmdCancel_clicked() { reject(); }

void FormSelectLaunch::lstDate_highlighted()
{
    keepOpen = false;
    if (QListWidgetItem* item = form->lstDate->currentItem())
        fillTimeList(item->text());
}

void FormSelectLaunch::lstTime_highlighted() { keepOpen = false; }
