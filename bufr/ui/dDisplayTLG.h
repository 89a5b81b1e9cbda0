#pragma once
// The telegram dialog: each text bulletin is shown here for checking, editing and printing
// before it is sent.

#include <QDialog>
#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

class TdlgDisplayTLG : public QDialog {
    Q_OBJECT
public:
    TdlgDisplayTLG(QWidget* Owner, const QString& Text, bool ReadOnly);

    // Results of exec().
    enum {
        ResultOK = 1,
        ResultCancel = 2
    };

    QPlainTextEdit* memTLG;
    QPushButton* btnRestore;
    QPushButton* btnPrint;
    QCheckBox* cbxPrintSetup;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // How the dialog asks whether an edited text is sent (MessageDlgMC by default; tests
    // answer it themselves).
    std::function<int(const QStringList& Strings, int Icon, int DefaultButton, int CancelButton)>
        Ask;

    // Prints the memo as the station's printouts look: Courier New 8 pt, four empty lines,
    // every line indented by 16 blanks, one document.
    void PrintTo(QPrinter& Printer) const;

    const bool openingTextHadCR;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void okClicked();
    void restoreClicked();
    void printClicked();

    QString openingText;
};

// Opens the dialog modally on Text. Caption and OkCaption replace the defaults when not empty.
// OK: Text := the memo's text, true; otherwise false and Text unchanged.
bool ShowTelegram(QWidget* Owner, QString& Text, const QString& Caption, const QString& OkCaption,
                  bool ReadOnly);
