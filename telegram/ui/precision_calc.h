#pragma once

#include <QDialog>

#include <string>

class EquationSet;
class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// Edits the radiation-correction and wind formulas of the process-wide formula set. OK compiles
// the edited texts; Save also writes them into the current sonde's settings profile. A formula
// that does not compile is refused with the compiler's message and the one in force stays (also
// in the profile), and the dialog stays open so that it can be corrected.
class precision_calc : public QDialog {
    Q_OBJECT
public:
    explicit precision_calc(QWidget* parent = nullptr);

    QDialogButtonBox* buttonBox;
    QTabWidget* tabWidget;
    QLineEdit* lineEdit;          // Earth radius (shown only)
    QLineEdit* lineEdit_2;        // refraction correction (shown only)
    QPlainTextEdit* plainTextEdit; // height formula (shown only)
    QPlainTextEdit* radEquationText;
    QPlainTextEdit* radMulEquationText;
    QPlainTextEdit* radActEquationText;
    QPlainTextEdit* radEqHelper;
    QPlainTextEdit* zoneEquationEdit;
    QPlainTextEdit* speedEquationEdit;
    QCheckBox* wmedianFiler_checkBox;
    QLineEdit* lineEdit_3;        // sample length (shown only)
    QLineEdit* hInput;
    QPushButton* evaluateZoneEquation;
    QLineEdit* res_WZone;
    QLineEdit* vxInput;
    QLineEdit* vzInput;
    QPushButton* evaluateWSpeedEquation;
    QLineEdit* res_WSpeed;

public slots:
    // Compiles the five formulas in order and sets the median filter. True when all compiled;
    // otherwise the observer has been told which did not, and why.
    bool applyPrecision();
    // Compiles the five formulas and, when they all compiled and the current sonde has a
    // profile, writes the profile. True when nothing was refused.
    bool savePrecision();
    void check_evaluateZoneEquation();
    void check_evaluateWSpeedEquation();

protected:
    // Tells the observer why a formula was refused (a message box; tests record it).
    virtual void showError(const QString& text);

private:
    bool applyFormulas();
    bool applyFormula(QPlainTextEdit* editor, std::string EquationSet::*text, bool (EquationSet::*compile)(),
                      const QString& name, QString& errors);
    void buttonClicked(QAbstractButton* button);

    EquationSet* equations;
};
