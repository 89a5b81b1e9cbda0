// The viewer's About box: its caption and links, and a typed key that closes it.
#include "ViewerAbout.h"
#include "support/chart_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ViewerAbout, ShowsTheViewersCaptionAndClosesOnAKey)
{
    // Creates the shared application before the box is built, since widgets need one.
    chart_test::app();
    const TAboutInfo info = ViewerAboutInfo();
    TAboutBox box(info, nullptr);
    EXPECT_EQ(box.windowTitle(), "Архив Vestrel");
    EXPECT_EQ(box.LinkText(1), "mailto:" + info.MailAddress);
    EXPECT_EQ(box.LinkText(2), info.WebAddress);

    bool closed = false;
    // The zero-delay timer fires only once an event loop runs, as inside ShowViewerAbout while its
    // box is shown; it then types q into the visible box and records whether that hid it.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<TAboutBox*>(w); shown && shown->isVisible()) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
                QApplication::sendEvent(shown, &key);
                closed = !shown->isVisible();
            }
        }
    });
    ShowViewerAbout(nullptr);
    EXPECT_TRUE(closed);
}
