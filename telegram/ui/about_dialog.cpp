#include "about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>

aboutDialog::aboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("aboutDialog");
    resize(400, 138);
    setWindowTitle(QString::fromUtf8("О программе"));
    label = new QLabel(this);
    label->setObjectName("label");
    label->setGeometry(10, 0, 311, 101);
    label->setTextFormat(Qt::RichText);
    label->setText(QString::fromUtf8("<p>ПО формирования телеграмм для РЛС МАРЛ-А и Вектор.<br/></p>"
                                     "<p>Разработка: группа аэрологического программного обеспечения, 2019.</p>"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setGeometry(30, 100, 341, 32);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
