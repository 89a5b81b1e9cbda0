#include "setup_dialog.h"

#include "base/logger.h"
#include "settings/settings.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// One graph's window: a group with the X and Y fields.
QGroupBox* windowGroup(const char* name, const char* title, QLineEdit* x, const char* xLabel,
                       QLineEdit* y, const char* yLabel, QWidget* parent)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setObjectName(name);
    auto* layout = new QGridLayout(box);
    auto* lx = new QLabel(QStringLiteral("X:"), box);
    lx->setObjectName(xLabel);
    auto* ly = new QLabel(QStringLiteral("Y:"), box);
    ly->setObjectName(yLabel);
    x->setParent(box);
    y->setParent(box);
    layout->addWidget(lx, 0, 0);
    layout->addWidget(x, 0, 1);
    layout->addWidget(ly, 1, 0);
    layout->addWidget(y, 1, 1);
    return box;
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

setupDialog::setupDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("setupDialog");
    resize(498, 300);
    setWindowTitle(QString::fromUtf8("Настройки программы"));

    auto* label = new QLabel(QString::fromUtf8("Путь к программе-корректору:"), this);
    label->setObjectName("label");
    lineEditCorrectorPath = lineEdit("lineEditCorrectorPath", this);
    xTempWin = lineEdit("xTempWin", this);
    yTempWin = lineEdit("yTempWin", this);
    xHumWin = lineEdit("xHumWin", this);
    yHumWin = lineEdit("yHumWin", this);
    xWindDirWin = lineEdit("xWindDirWin", this);
    yWindDirWin = lineEdit("yWindDirWin", this);
    xWindVelWin = lineEdit("xWindVelWin", this);
    yWindVelWin = lineEdit("yWindVelWin", this);
    saveProfile = new QPushButton(QString::fromUtf8("Сохранить\n настройки"), this);
    saveProfile->setObjectName("saveProfile");
    loadProfile = new QPushButton(QString::fromUtf8("Загрузить\n настройки"), this);
    loadProfile->setObjectName("loadProfile");
    buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName("buttonBox");

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(lineEditCorrectorPath, 0, 2, 1, 2);
    grid->addWidget(windowGroup("groupBox", "Окно по температуре", xTempWin, "label_2", yTempWin,
                                "label_3", this),
                    1, 0);
    grid->addWidget(windowGroup("groupBox_3", "Окно по влажности", xHumWin, "label_4", yHumWin,
                                "label_5", this),
                    1, 1);
    grid->addWidget(windowGroup("groupBox_2", "Окно по направлению ветра", xWindDirWin, "label_8",
                                yWindDirWin, "label_9", this),
                    1, 2);
    grid->addWidget(windowGroup("groupBox_4", "Окно по скорости ветра", xWindVelWin, "label_6",
                                yWindVelWin, "label_7", this),
                    1, 3);
    grid->addWidget(saveProfile, 2, 0);
    grid->addWidget(loadProfile, 2, 1);
    grid->addWidget(buttonBox, 3, 0, 1, 4);

    fill();

    connect(this, &QDialog::accepted, this, &setupDialog::saveSetup);
    connect(saveProfile, &QPushButton::clicked, this, &setupDialog::saveSetupProfile);
    connect(loadProfile, &QPushButton::clicked, this, &setupDialog::loadSetupProfile);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void setupDialog::fill()
{
    const settings* s = settings::instance();
    lineEditCorrectorPath->setText(s->m_correctorPath);
    xTempWin->setText(number(s->m_tx));
    yTempWin->setText(number(s->m_ty));
    xHumWin->setText(number(s->m_hx));
    yHumWin->setText(number(s->m_hy));
    xWindDirWin->setText(number(s->m_dx));
    yWindDirWin->setText(number(s->m_dy));
    xWindVelWin->setText(number(s->m_vx));
    yWindVelWin->setText(number(s->m_vy));
}

void setupDialog::saveSetup()
{
    settings* s = settings::instance();
    s->m_correctorPath = lineEditCorrectorPath->text();
    s->m_tx = xTempWin->text().toDouble();
    s->m_ty = yTempWin->text().toDouble();
    s->m_hx = xHumWin->text().toDouble();
    s->m_hy = yHumWin->text().toDouble();
    s->m_dx = xWindDirWin->text().toDouble();
    s->m_dy = yWindDirWin->text().toDouble();
    s->m_vx = xWindVelWin->text().toDouble();
    s->m_vy = yWindVelWin->text().toDouble();
    // Without a current sonde profile there is no file to write (the bare folder is no file).
    const QString name = s->setupProfileName();
    if (name.isEmpty()) {
        Logger::instance()->log("Drosmin: no sonde profile, settings kept in memory only.\n");
        return;
    }
    s->saveConfig(settings::applicationFolder() + "/" + name);
}

void setupDialog::saveSetupProfile()
{
    const QString path = chooseProfileFile(true);
    if (!path.isEmpty())
        settings::instance()->saveConfig(path);
}

void setupDialog::loadSetupProfile()
{
    const QString path = chooseProfileFile(false);
    if (path.isEmpty())
        return;
    settings::instance()->loadObserverProfile(path);
    const QString refused = settings::instance()->takeFormulaRefusals();
    if (!refused.isEmpty())
        QMessageBox::warning(this, windowTitle(), refused);
    fill();
}

QString setupDialog::chooseProfileFile(bool forSaving)
{
    const QString filter = QString::fromUtf8("Файлы настройки (*.xml)");
    if (forSaving)
        return QFileDialog::getSaveFileName(this, QString::fromUtf8("Сохранить настройки"),
                                            settings::applicationFolder(), filter);
    return QFileDialog::getOpenFileName(this, QString::fromUtf8("Открыть настройки"),
                                        settings::applicationFolder(), filter);
}
