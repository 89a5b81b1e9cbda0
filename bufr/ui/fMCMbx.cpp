/*
 * Builds and shows a fixed-size question box: a title, a bold centred message beside an optional
 * standard icon, and a column of equally wide buttons. Each button ends the modal loop with its
 * 1-based number. MessageDlgMC checks the arguments with MessageDlgMCValid first and returns 0
 * without showing anything when they fail.
 */
#include "fMCMbx.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Question and any unlisted number both fall to the question pixmap; None never gets here because
// the constructor skips the pixmap for it.
QStyle::StandardPixmap iconPixmap(int Icon)
{
    switch (Icon) {
    case MCIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MCIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case MCIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}

} // namespace

bool MessageDlgMCValid(const QStringList& Strings, int Icon, int DefaultButton, int CancelButton)
{
    // The first two strings are title and message, so five strings give three buttons. A default
    // or cancel of 0 means no such button.
    const int count = Strings.size() - 2;
    return count >= 1 && count <= 4 && Icon >= 0 && Icon <= 4 && DefaultButton >= 0 &&
           DefaultButton <= count && CancelButton >= 0 && CancelButton <= count;
}

TmbxMC::TmbxMC(QWidget* Owner, const QStringList& Strings, int Icon, int DefaultButton,
               int CancelButton)
    : QDialog(Owner), cancelButton(CancelButton)
{
    // Messages use '\r' as their line break, which the label needs as '\n'.
    setWindowTitle(Strings.value(0));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* imgIcon = new QLabel(this);
    imgIcon->setFixedSize(32, 32);
    if (Icon != MCIcon::None)
        imgIcon->setPixmap(style()->standardIcon(iconPixmap(Icon)).pixmap(32, 32));

    lblQuerry = new QLabel(QString(Strings.value(1)).replace('\r', '\n'), this);
    lblQuerry->setWordWrap(true);
    lblQuerry->setAlignment(Qt::AlignCenter);
    QFont bold = lblQuerry->font();
    bold.setBold(true);
    lblQuerry->setFont(bold);

    auto* top = new QHBoxLayout;
    top->addWidget(imgIcon, 0, Qt::AlignVCenter);
    top->addWidget(lblQuerry, 1);

    // Every button as wide as the widest caption, centred under the message.
    auto* column = new QVBoxLayout;
    int width = 0;
    for (int i = 2; i < Strings.size(); ++i) {
        auto* b = new QPushButton(Strings[i], this);
        // Without auto-default, a focused button does not take over Enter; Enter presses only the
        // button made default below.
        b->setAutoDefault(false);
        const int number = i - 1;
        // done(number) makes exec() return this button's 1-based number rather than Accepted or
        // Rejected.
        connect(b, &QPushButton::clicked, this, [this, number] { done(number); });
        buttons << b;
        // The 6 pixels of slack keep the widest caption clear of the button's edge; every button
        // then gets this width.
        width = std::max(width, b->sizeHint().width() + 6);
    }
    for (QPushButton* b : buttons) {
        b->setFixedWidth(width);
        column->addWidget(b, 0, Qt::AlignHCenter);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(top);
    layout->addLayout(column);
    // The window takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (DefaultButton > 0) {
        buttons[DefaultButton - 1]->setDefault(true);
        buttons[DefaultButton - 1]->setFocus();
    }
}

QPushButton* TmbxMC::Button(int Number) const
{
    // QList::value gives nullptr for a number outside 1..count.
    return buttons.value(Number - 1);
}

void TmbxMC::closeEvent(QCloseEvent* Event)
{
    // Closing by the frame answers as the second button does.
    Event->accept();
    done(2);
}

void TmbxMC::keyPressEvent(QKeyEvent* Event)
{
    // Esc is always swallowed. With a cancel button it answers as that button; with none the box
    // stays open, because QDialog's own Esc handling would reject it with 0.
    if (Event->key() == Qt::Key_Escape) {
        if (cancelButton > 0)
            buttons[cancelButton - 1]->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

int MessageDlgMC(QWidget* Owner, const QStringList& Strings, int Icon, int DefaultButton,
                 int CancelButton)
{
    if (!MessageDlgMCValid(Strings, Icon, DefaultButton, CancelButton))
        return 0;
    TmbxMC box(Owner, Strings, Icon, DefaultButton, CancelButton);
    return box.exec();
}
