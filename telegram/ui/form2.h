#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class settings;

// Asks for a radiosonde type by name among the configured sonde definitions. The caller shows it
// again until done() is true, so a configured name must be given (unless none is configured).
class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);

    using QDialog::done; // done(int) closes the dialog as in any other
    bool done() const { return m_done; }

    QLabel* forceSelectSondeLabel;
    QLabel* label;
    QComboBox* zondTypeBox2;
    QPushButton* finishButton;

public slots:
    // Done when the typed name equals a configured one exactly (then the dialog closes), or when
    // no sonde is configured.
    void funcProcess();

private:
    bool m_done = false;
    settings* m_settings;
};
