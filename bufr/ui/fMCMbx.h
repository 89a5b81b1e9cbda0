#pragma once
// The multi-choice box through which Pelagor asks its questions: a title, a message and one
// to four buttons stacked under it whose captions carry the answers.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

// Icons by number.
namespace MCIcon {
enum : int {
    Warning = 0,
    Error = 1,
    Information = 2,
    Question = 3,
    None = 4
};
} // namespace MCIcon

class TmbxMC : public QDialog {
    Q_OBJECT
public:
    // Strings: title, message, then one caption per button (1 to 4).
    TmbxMC(QWidget* Owner, const QStringList& Strings, int Icon, int DefaultButton,
           int CancelButton);

    QPushButton* Button(int Number) const; // 1-based
    QLabel* Message() const { return lblQuerry; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QLabel* lblQuerry;
    QList<QPushButton*> buttons;
    int cancelButton;
};

// Shows the box modally and returns the number of the button pressed; closing the box by its
// frame gives 2, as the second button does. A button count outside 1..4, an icon above 4, or
// a default or cancel button beyond the count show nothing and give 0.
int MessageDlgMC(QWidget* Owner, const QStringList& Strings, int Icon, int DefaultButton,
                 int CancelButton);
// The same check without showing anything: true when the arguments make a box.
bool MessageDlgMCValid(const QStringList& Strings, int Icon, int DefaultButton, int CancelButton);
