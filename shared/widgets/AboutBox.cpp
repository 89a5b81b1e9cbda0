/*
 * Builds a fixed-size About dialog with a picture panel and a text panel, and closes it on nearly
 * any click or typing key. The dialog is the event filter of every child widget, so a mouse press
 * on any of them is caught there. A press on a label that carries the kTag property goes to
 * openLink, which turns the tag into a URL through LinkText; a press elsewhere just accepts the
 * dialog. Presses on the dialog's own area and key presses are handled by its overridden handlers.
 */
#include "AboutBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The name of the property that marks link labels; its integer value is the tag that LinkText
// reads.
const char* const kTag = "linkTag";

// autoFillBackground is needed for a child widget to paint its palette's Window colour.
void setBackground(QWidget* Widget, const QColor& Color)
{
    QPalette p = Widget->palette();
    p.setColor(QPalette::Window, Color);
    Widget->setPalette(p);
    Widget->setAutoFillBackground(true);
}

// The program's icon, or a drawn emblem (a sounding balloon) when it has none.
QPixmap emblem()
{
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(64, 64);
    // A new QPixmap has undefined content, so it is filled transparent before the balloon, string
    // and basket are drawn.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(32, 40, 32, 58);
    p.setBrush(QColor(248, 230, 216));
    p.drawEllipse(QPoint(32, 22), 16, 18);
    p.drawRect(28, 56, 8, 6);
    return pixmap;
}

} // namespace

// The flags give a title bar, a system menu and a close button; Info is kept for LinkText.
TAboutBox::TAboutBox(const TAboutInfo& Info, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_info(Info)
{
    setWindowTitle(Info.Caption);
    setBackground(this, QColor(152, 105, 53));

    auto* picturePanel = new QWidget(this);
    auto* pictureLayout = new QVBoxLayout(picturePanel);
    auto* picture = new QLabel(picturePanel);
    picture->setPixmap(emblem());
    auto* back = new QLabel(QString::fromUtf8("Возврат"), picturePanel);
    back->setCursor(Qt::PointingHandCursor);
    back->setAlignment(Qt::AlignCenter);
    pictureLayout->addWidget(picture);
    pictureLayout->addWidget(back);

    auto* textPanel = new QFrame(this);
    textPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    textPanel->setToolTip(QString::fromUtf8("Наши координаты"));
    setBackground(textPanel, QColor(248, 230, 216));
    auto* textLayout = new QVBoxLayout(textPanel);
    auto* product = new QLabel(Info.Product, textPanel);
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    auto* maker = new QLabel(Info.Maker, textPanel);
    m_web = new QLabel(Info.WebAddress, textPanel);
    m_web->setToolTip(QString::fromUtf8("Зеркало домашней страницы"));
    // The tag values 2 and 1 must match the cases in LinkText.
    m_web->setProperty(kTag, 2);
    m_mail = new QLabel(Info.MailAddress, textPanel);
    m_mail->setToolTip("e-mail");
    m_mail->setProperty(kTag, 1);
    for (QLabel* link : {m_web, m_mail}) {
        link->setCursor(Qt::PointingHandCursor);
        QPalette p = link->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        link->setPalette(p);
    }
    for (QWidget* w : {product, maker, m_web, m_mail})
        textLayout->addWidget(w);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picturePanel);
    layout->addWidget(textPanel);
    // The layout fixes the dialog at its size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The dialog itself is not in this list; presses on its own area reach mousePressEvent.
    for (QWidget* w : std::initializer_list<QWidget*>{picturePanel, picture, back, textPanel,
                                                      product, maker, m_web, m_mail})
        w->installEventFilter(this);
}

QString TAboutBox::LinkText(int Tag) const
{
    switch (Tag) {
    case 1:
        return "mailto:" + m_info.MailAddress;
    case 2:
        return m_info.WebAddress;
    default:
        return QString();
    }
}

void TAboutBox::openLink(int Tag)
{
    // A tag outside 1 and 2 does nothing and the dialog stays open.
    if (Tag < 1 || Tag > 2)
        return;
    // The result of openUrl is ignored, and the dialog is accepted either way.
    QDesktopServices::openUrl(QUrl(LinkText(Tag)));
    accept();
}

bool TAboutBox::eventFilter(QObject* Watched, QEvent* Event)
{
    // Returning true keeps the press from reaching the watched widget; any other event goes on to
    // QDialog.
    if (Event->type() == QEvent::MouseButtonPress) {
        const QVariant tag = Watched->property(kTag);
        if (tag.isValid())
            openLink(tag.toInt());
        else
            accept();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TAboutBox::keyPressEvent(QKeyEvent* Event)
{
    // Function and arrow keys have empty text, so they get QDialog's default handling.
    if (!Event->text().isEmpty())
        accept();
    else
        QDialog::keyPressEvent(Event);
}

void TAboutBox::mousePressEvent(QMouseEvent*)
{
    accept();
}
