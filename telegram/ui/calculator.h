#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

// Evaluates a typed expression with the formula engine of the station's formulas (same syntax).
// The expression is compiled on its own: the formulas in force are never touched.
class calculator : public QDialog {
    Q_OBJECT
public:
    explicit calculator(QWidget* parent = nullptr);

    QTextEdit* textEdit;
    QLabel* label;
    QPlainTextEdit* plainTextEdit;
    QLabel* label_2;
    QLineEdit* resultLineEdit;
    QPushButton* pushButton;
    QDialogButtonBox* buttonBox;

public slots:
    // Shows the value in 'g' format with 6 significant digits, or the compiler's message when
    // the expression does not compile.
    void evaluateTextExp();
};
