#pragma once
// The About box of Vestrel and Korvane: a small modal window naming the product and its maker,
// with a web link and a mail link. Each program gives its own caption ("Архив Vestrel" for the
// viewer, "Корректор" for the corrector) and addresses (from its settings).
//
//   TAboutInfo info;
//   info.Caption = QString::fromUtf8("Корректор");
//   info.Product = ...; info.WebAddress = ...; info.MailAddress = ...;
//   TAboutBox box(info, mainWindow);
//   box.exec();
//
// A click on the box, its panels, the picture, "Возврат" or the text lines closes it, as does
// any key that types a character (Enter, Esc, letters; not function or arrow keys). A click on
// a link opens it with the desktop's handler (QDesktopServices: the browser, or the mail
// program with a new message) and closes the box; whether a handler exists is not checked.

#include <QDialog>
#include <QString>

class QLabel;

struct TAboutInfo {
    QString Caption;
    QString Product;
    QString Maker = QString::fromUtf8("Лаборатория аэрологических систем");
    QString WebAddress = "https://aerology.example.org/";
    QString MailAddress = "station@aerology.example.org";
};

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(const TAboutInfo& Info, QWidget* Parent = nullptr);

    // The link of a label's tag: 1 = "mailto:" and the mail address, 2 = the web address;
    // empty for any other tag.
    QString LinkText(int Tag) const;
    // The labels of the two links (tags 1 and 2), for tests.
    QLabel* MailLabel() const { return m_mail; }
    QLabel* WebLabel() const { return m_web; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void openLink(int Tag);

    TAboutInfo m_info;
    QLabel* m_mail = nullptr;
    QLabel* m_web = nullptr;
};
