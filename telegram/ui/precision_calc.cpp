#include "precision_calc.h"

#include "base/logger.h"
#include "settings/equation_set.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPlainTextEdit* editor(const char* name, const QString& text, QWidget* parent)
{
    auto* e = new QPlainTextEdit(text, parent);
    e->setObjectName(name);
    return e;
}

QLineEdit* line(const char* name, const QString& text, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

QLabel* label(const char* name, const char* text, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(name);
    return l;
}

} // namespace

precision_calc::precision_calc(QWidget* parent) : QDialog(parent), equations(EquationSet::instance())
{
    setObjectName("precision_calc");
    resize(631, 382);
    setWindowTitle(QString::fromUtf8("Настройки точности"));

    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName("tabWidget");

    auto* tuTab = new QWidget;
    tuTab->setObjectName("tuTab");
    auto* tuLayout = new QFormLayout(tuTab);
    lineEdit = line("lineEdit", QString(), tuTab);
    lineEdit_2 = line("lineEdit_2", QString(), tuTab);
    plainTextEdit = editor("plainTextEdit", QString(), tuTab);
    tuLayout->addRow(label("label", "Радиус Земли:", tuTab), lineEdit);
    tuLayout->addRow(label("label_2", "Поправка на рефракцию:", tuTab), lineEdit_2);
    tuLayout->addRow(label("label_3", "Формула расчёта высоты:", tuTab), plainTextEdit);
    tabWidget->addTab(tuTab, QString::fromUtf8("CRD поправки"));

    auto* crdTab = new QWidget;
    crdTab->setObjectName("crdTab");
    auto* crdLayout = new QFormLayout(crdTab);
    radEquationText = editor("radEquationText", QString(), crdTab);
    radMulEquationText = editor("radMulEquationText", QStringLiteral("1"), crdTab);
    radActEquationText = editor("radActEquationText", QStringLiteral("if (sunAlt>-6, 1, 0)"), crdTab);
    radEqHelper = editor("radEqHelper",
                         QString::fromUtf8("h - текущая высота [м]\nsunAlt - высота Солнца [град]\n"
                                           "temp - входная температура [C]"),
                         crdTab);
    radEqHelper->setReadOnly(true);
    crdLayout->addRow(label("label_4",
                            "<html><head/><body><p>Функция расчёта аддитивной </p><p>радиационной "
                            "поправки:</p></body></html>",
                            crdTab),
                      radEquationText);
    crdLayout->addRow(label("label_7",
                            "<html><head/><body><p>Функция расчёта умножаемой</p><p>радиационной "
                            "поправки:</p></body></html>",
                            crdTab),
                      radMulEquationText);
    crdLayout->addRow(label("label_8",
                            "<html><head/><body><p>Активационная функция радиационной "
                            "поправки:</p></body></html>",
                            crdTab),
                      radActEquationText);
    crdLayout->addRow(radEqHelper);
    tabWidget->addTab(crdTab, QString::fromUtf8("TU поправки"));

    auto* windTab = new QWidget;
    windTab->setObjectName("windTab");
    auto* windLayout = new QGridLayout(windTab);
    zoneEquationEdit = editor("zoneEquationEdit", QStringLiteral("if (h<6000, 200, if (h<14000, 400, 800))"), windTab);
    speedEquationEdit = editor("speedEquationEdit", QStringLiteral("sqrt(vx*vx+vz*vz)"), windTab);
    wmedianFiler_checkBox = new QCheckBox(QString::fromUtf8("Медианный фильтр"), windTab);
    wmedianFiler_checkBox->setObjectName("wmedianFiler_checkBox");
    wmedianFiler_checkBox->setToolTip(QString::fromUtf8("Медианный фильтр по выборке"));
    lineEdit_3 = line("lineEdit_3", QString(), windTab);
    hInput = line("hInput", QStringLiteral("6000"), windTab);
    evaluateZoneEquation = new QPushButton(QString::fromUtf8("Проверка"), windTab);
    evaluateZoneEquation->setObjectName("evaluateZoneEquation");
    res_WZone = line("res_WZone", QString(), windTab);
    res_WZone->setEnabled(false);
    vxInput = line("vxInput", QStringLiteral("10"), windTab);
    vzInput = line("vzInput", QStringLiteral("10"), windTab);
    evaluateWSpeedEquation = new QPushButton(QString::fromUtf8("Проверка"), windTab);
    evaluateWSpeedEquation->setObjectName("evaluateWSpeedEquation");
    res_WSpeed = line("res_WSpeed", QString(), windTab);
    res_WSpeed->setEnabled(false);
    windLayout->addWidget(label("label_5", "Формула выбора зон по высоте(в зависимости от высоты):", windTab), 0, 0, 1, 4);
    windLayout->addWidget(zoneEquationEdit, 1, 0, 1, 4);
    windLayout->addWidget(hInput, 2, 0);
    windLayout->addWidget(evaluateZoneEquation, 2, 2);
    windLayout->addWidget(res_WZone, 2, 3);
    windLayout->addWidget(label("label_6", "Формула расчёта горизонтальной скорости:", windTab), 3, 0, 1, 4);
    windLayout->addWidget(speedEquationEdit, 4, 0, 1, 4);
    windLayout->addWidget(vxInput, 5, 0);
    windLayout->addWidget(vzInput, 5, 1);
    windLayout->addWidget(evaluateWSpeedEquation, 5, 2);
    windLayout->addWidget(res_WSpeed, 5, 3);
    windLayout->addWidget(wmedianFiler_checkBox, 6, 0);
    windLayout->addWidget(label("label_9", "Длина выборки:", windTab), 6, 1);
    windLayout->addWidget(lineEdit_3, 6, 2);
    tabWidget->addTab(windTab, QString::fromUtf8("Настройки ветра"));

    auto* specialPointsTab = new QWidget;
    specialPointsTab->setObjectName("specialPointsTab");
    tabWidget->addTab(specialPointsTab, QString::fromUtf8("Особые точки"));
    tabWidget->setCurrentIndex(2);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Save | QDialogButtonBox::Cancel,
                                     Qt::Horizontal, this);
    buttonBox->setObjectName("buttonBox");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabWidget);
    layout->addWidget(buttonBox);

    radEquationText->setPlainText(QString::fromStdString(equations->radEquation));
    radMulEquationText->setPlainText(QString::fromStdString(equations->radMulEquation));
    radActEquationText->setPlainText(QString::fromStdString(equations->radActEquation));
    zoneEquationEdit->setPlainText(QString::fromStdString(equations->windZoneEquation));
    speedEquationEdit->setPlainText(QString::fromStdString(equations->windSpeedEquation));
    wmedianFiler_checkBox->setChecked(equations->windMedianFilter);

    // OK applies, Save applies and writes; either closes the dialog only when every formula
    // compiled, so a refused formula can be corrected in place.
    connect(buttonBox, &QDialogButtonBox::clicked, this, &precision_calc::buttonClicked);
    connect(evaluateZoneEquation, &QPushButton::clicked, this, &precision_calc::check_evaluateZoneEquation);
    connect(evaluateWSpeedEquation, &QPushButton::clicked, this, &precision_calc::check_evaluateWSpeedEquation);
}

void precision_calc::buttonClicked(QAbstractButton* button)
{
    switch (buttonBox->standardButton(button)) {
    case QDialogButtonBox::Ok:
        if (applyPrecision())
            accept();
        break;
    case QDialogButtonBox::Save:
        if (savePrecision()) {
            equations->windMedianFilter = wmedianFiler_checkBox->isChecked();
            accept();
        }
        break;
    default:
        reject();
        break;
    }
}

bool precision_calc::applyFormula(QPlainTextEdit* editor, std::string EquationSet::*text, bool (EquationSet::*compile)(),
                                  const QString& name, QString& errors)
{
    equations->*text = editor->toPlainText().toUtf8().toStdString();
    if ((equations->*compile)())
        return true;
    // The text member must name the formula in force again, or a later save would write the
    // refused text into the profile.
    equations->*text = equations->textInForce(text);
    errors += QString::fromUtf8("%1: %2\nДействует прежняя формула: %3\n\n")
                  .arg(name, equations->lastError(), QString::fromStdString(equations->*text));
    return false;
}

bool precision_calc::applyFormulas()
{
    QString errors;
    bool ok = applyFormula(radEquationText, &EquationSet::radEquation, &EquationSet::setRadEquation,
                           QString::fromUtf8("Аддитивная радиационная поправка"), errors);
    ok &= applyFormula(radMulEquationText, &EquationSet::radMulEquation, &EquationSet::setRadMulEquation,
                       QString::fromUtf8("Умножаемая радиационная поправка"), errors);
    ok &= applyFormula(radActEquationText, &EquationSet::radActEquation, &EquationSet::setRadActEquation,
                       QString::fromUtf8("Активационная функция"), errors);
    ok &= applyFormula(zoneEquationEdit, &EquationSet::windZoneEquation, &EquationSet::setWindZoneEquation,
                       QString::fromUtf8("Зоны по высоте"), errors);
    ok &= applyFormula(speedEquationEdit, &EquationSet::windSpeedEquation, &EquationSet::setWindSpeedEquation,
                       QString::fromUtf8("Горизонтальная скорость"), errors);
    if (!ok)
        showError(QString::fromUtf8("Формула не принята.\n\n") + errors.trimmed());
    return ok;
}

bool precision_calc::applyPrecision()
{
    const bool ok = applyFormulas();
    equations->windMedianFilter = wmedianFiler_checkBox->isChecked();
    return ok;
}

bool precision_calc::savePrecision()
{
    if (!applyFormulas())
        return false;
    settings* s = settings::instance();
    const QString name = s->setupProfileName();
    if (!name.isEmpty()) {
        Logger::instance()->log("Drosmin: saving settings.\n");
        s->saveConfig(settings::applicationFolder() + "/" + name);
    }
    return true;
}

void precision_calc::check_evaluateZoneEquation()
{
    const double r = equations->evaluateWindZone(hInput->text().toFloat());
    Logger::instance()->log("check_evaluateZoneEquation %f\n", r);
    res_WZone->setText(QString::number(r, 'g', 6));
}

void precision_calc::check_evaluateWSpeedEquation()
{
    const double r = equations->evaluateWindSpeed(vxInput->text().toFloat(), vzInput->text().toFloat());
    Logger::instance()->log("check_evaluateWSpeedEquation %f\n", r);
    res_WSpeed->setText(QString::number(r, 'g', 6));
}

void precision_calc::showError(const QString& text)
{
    QMessageBox::warning(this, windowTitle(), text);
}
