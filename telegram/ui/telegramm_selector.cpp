#include "telegramm_selector.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

telegrammSelector::telegrammSelector(QWidget* parent) : QDialog(parent)
{
    setObjectName("telegrammSelector");
    resize(270, 348);
    setWindowTitle(tr("Выбрать телеграмму"));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(11, 11, 11, 11);

    buttonGroup2 = new QGroupBox(this);
    buttonGroup2->setObjectName("buttonGroup2");
    const std::pair<QRadioButton**, const char*> kinds[] = {
        {&radioButton6, "КН-4"}, {&radioButton7, "ТАЕ-3"}, {&radioButton8, "Слои"},
        {&radioButton9, "Приземный слой"}, {&radioButton10, "Исходные данные"},
    };
    const char* kindNames[] = {"radioButton6", "radioButton7", "radioButton8", "radioButton9", "radioButton10"};
    int y = 11;
    for (int i = 0; i < 5; ++i) {
        QRadioButton*& button = *kinds[i].first;
        button = new QRadioButton(tr(kinds[i].second), buttonGroup2);
        button->setObjectName(kindNames[i]);
        button->setGeometry(11, y, 190, 19);
        y += 25;
        connect(button, SIGNAL(toggled(bool)), this, SLOT(ts_toggled()));
    }
    radioButton6->setChecked(true);
    gridLayout->addWidget(buttonGroup2, 0, 0, 1, 2);

    buttonGroup1 = new QGroupBox(this);
    buttonGroup1->setObjectName("buttonGroup1");
    gridLayout1 = new QGridLayout(buttonGroup1);
    gridLayout1->setObjectName("gridLayout1");
    radioButton9_2 = new QRadioButton(tr("Распечатать"), buttonGroup1);
    radioButton9_2->setObjectName("radioButton9_2");
    radioButton9_2->setChecked(true);
    saveRadioButton = new QRadioButton(tr("Сохранить"), buttonGroup1);
    saveRadioButton->setObjectName("saveRadioButton");
    gridLayout1->addWidget(radioButton9_2, 0, 0);
    gridLayout1->addWidget(saveRadioButton, 1, 0);
    connect(radioButton9_2, SIGNAL(toggled(bool)), this, SLOT(is_toggled_send()));
    connect(saveRadioButton, SIGNAL(toggled(bool)), this, SLOT(is_toggled_send()));
    gridLayout->addWidget(buttonGroup1, 1, 0, 1, 2);

    pushButton1 = new QPushButton(tr("OK"), this);
    pushButton1->setObjectName("pushButton1");
    pushButton1->setAutoDefault(true);
    pushButton1->setDefault(true);
    pbCancel = new QPushButton(tr("OTMEHA"), this);
    pbCancel->setObjectName("pbCancel");
    gridLayout->addWidget(pushButton1, 2, 0);
    gridLayout->addWidget(pbCancel, 2, 1);
    connect(pushButton1, SIGNAL(clicked()), this, SLOT(accept()));
    connect(pbCancel, SIGNAL(clicked()), this, SLOT(reject()));
}

void telegrammSelector::ts_toggled()
{
    const std::pair<QRadioButton*, const char*> kinds[] = {
        {radioButton6, "KN4"}, {radioButton7, "TAE3"}, {radioButton8, "LAYER"}, {radioButton9, "GROUND"}, {radioButton10, "RAW"},
    };
    for (const auto& [button, name] : kinds)
        if (button->isChecked())
            kind = name;
}

void telegrammSelector::is_toggled_send()
{
    if (radioButton9_2->isChecked())
        mode = "PRINT";
    if (saveRadioButton->isChecked())
        mode = "SAVE";
}
