#include "form2.h"

#include "base/logger.h"
#include "settings/settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

Form2::Form2(QWidget* parent) : QDialog(parent), m_settings(settings::instance())
{
    setObjectName("Form2");
    resize(394, 109);
    setWindowTitle(QString::fromUtf8("Выберите зонд"));
    Logger::instance()->log("init\n");

    forceSelectSondeLabel = new QLabel(QString::fromUtf8("Требуется ввести наименование зонда:"), this);
    forceSelectSondeLabel->setObjectName("forceSelectSondeLabel");
    label = new QLabel(QString::fromUtf8("Выбор зонда:"), this);
    label->setObjectName("label");
    zondTypeBox2 = new QComboBox(this);
    zondTypeBox2->setObjectName("zondTypeBox2");
    zondTypeBox2->setToolTip(QString::fromUtf8(
        "<html><head/><body><p>Список зондов в соответствии с конфигурацией программы.</p></body></html>"));
    zondTypeBox2->setWhatsThis(QString::fromUtf8(
        "<html><head/><body><p>Список зондов в соответствии с конфигурацией программы</p></body></html>"));
    finishButton = new QPushButton(QString::fromUtf8("Продолжить"), this);
    finishButton->setObjectName("finishButton");

    auto* grid = new QGridLayout(this);
    grid->addWidget(forceSelectSondeLabel, 0, 0, 1, 2);
    grid->addWidget(label, 1, 0);
    grid->addWidget(zondTypeBox2, 1, 1);
    grid->addWidget(finishButton, 2, 1);

    zondTypeBox2->clear();
    for (const SondeDef& def : m_settings->m_sondeDefs)
        zondTypeBox2->addItem(def.Name);
    forceSelectSondeLabel->setVisible(true);
    zondTypeBox2->setEditable(true);
    zondTypeBox2->setCurrentText(QString());
    zondTypeBox2->setCurrentIndex(-1);

    connect(finishButton, &QPushButton::clicked, this, &Form2::funcProcess);
}

void Form2::funcProcess()
{
    if (zondTypeBox2->count() == 0) {
        m_done = true;
        return;
    }
    const QString text = zondTypeBox2->currentText();
    if (text.isEmpty())
        return;
    if (zondTypeBox2->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        return;
    m_done = true;
    close();
}
