#include "calculator.h"

#include "settings/equation_set.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <cmath>

calculator::calculator(QWidget* parent) : QDialog(parent)
{
    setObjectName("calculator");
    resize(400, 277);
    setWindowTitle(QString::fromUtf8("Калькулятор"));

    textEdit = new QTextEdit(this);
    textEdit->setObjectName("textEdit");
    textEdit->setEnabled(false);
    textEdit->setHtml(QString::fromUtf8(
        "<html><body><p>Вычисления производятся в числах с плав. запятой (комплексные выражения на "
        "данный момент не поддерживаются)</p></body></html>"));
    label = new QLabel(QString::fromUtf8("Введите выражение для вычисления:"), this);
    label->setObjectName("label");
    plainTextEdit = new QPlainTextEdit(QStringLiteral("10*exp(-100)*0.6565^2"), this);
    plainTextEdit->setObjectName("plainTextEdit");
    label_2 = new QLabel(QString::fromUtf8("Результат:"), this);
    label_2->setObjectName("label_2");
    resultLineEdit = new QLineEdit(this);
    resultLineEdit->setObjectName("resultLineEdit");
    pushButton = new QPushButton(QString::fromUtf8("Вычислить"), this);
    pushButton->setObjectName("pushButton");
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    buttonBox->setObjectName("buttonBox");

    auto* grid = new QGridLayout(this);
    grid->addWidget(textEdit, 0, 0, 1, 2);
    grid->addWidget(label, 1, 0, 1, 2);
    grid->addWidget(plainTextEdit, 2, 0, 1, 2);
    grid->addWidget(label_2, 3, 0);
    grid->addWidget(resultLineEdit, 3, 1);
    grid->addWidget(pushButton, 4, 0);
    grid->addWidget(buttonBox, 4, 1);

    connect(pushButton, &QPushButton::clicked, this, &calculator::evaluateTextExp);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void calculator::evaluateTextExp()
{
    EquationSet* equations = EquationSet::instance();
    const double value = equations->evaluateText(plainTextEdit->toPlainText());
    if (std::isnan(value) && !equations->lastError().isEmpty())
        resultLineEdit->setText(QString::fromUtf8("Ошибка: ") + equations->lastError());
    else
        resultLineEdit->setText(QString::number(value, 'g', 6));
}
