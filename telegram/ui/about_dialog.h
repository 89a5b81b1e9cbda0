#pragma once

#include <QDialog>

class QLabel;
class QDialogButtonBox;

// What the program is for and who made it.
class aboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit aboutDialog(QWidget* parent = nullptr);

    QLabel* label;
    QDialogButtonBox* buttonBox;
};
