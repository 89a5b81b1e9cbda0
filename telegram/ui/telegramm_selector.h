#pragma once

#include <QDialog>
#include <QString>

class QGridLayout;
class QGroupBox;
class QRadioButton;
class QPushButton;

// Asks which telegram to print or save, and which of the two to do.
class telegrammSelector : public QDialog {
    Q_OBJECT
public:
    explicit telegrammSelector(QWidget* parent = nullptr);

    QString kind = "KN4";    // KN4, TAE3, LAYER, GROUND or RAW
    QString mode = "PRINT";  // PRINT or SAVE

    QGridLayout* gridLayout;
    QGroupBox* buttonGroup2;
    QRadioButton* radioButton6;
    QRadioButton* radioButton7;
    QRadioButton* radioButton8;
    QRadioButton* radioButton9;
    QRadioButton* radioButton10;
    QGroupBox* buttonGroup1;
    QGridLayout* gridLayout1;
    QRadioButton* radioButton9_2;
    QRadioButton* saveRadioButton;
    QPushButton* pushButton1;
    QPushButton* pbCancel;

public slots:
    void ts_toggled();
    void is_toggled_send();
};
