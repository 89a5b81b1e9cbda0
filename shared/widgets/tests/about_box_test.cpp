// The About box: the keys and clicks that close it, and the links it opens.
#include "AboutBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

namespace {

// QDesktopServices::setUrlHandler calls the handler's slot by its name with the QUrl, so the
// recorder needs Q_OBJECT and a slot; the moc include at the end of the file builds it.
class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

// QApplication keeps a reference to argc, so these live for the whole process.
int argc = 1;
char name[] = "about_box_test";
char* argv[] = {name, nullptr};

class AboutBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The application is created once per process and never deleted; another suite in the same
        // binary may have made it already.
        if (!qApp)
            new QApplication(argc, argv);
    }
    TAboutInfo info()
    {
        TAboutInfo i;
        i.Caption = QString::fromUtf8("Корректор");
        i.Product = "Korvane";
        i.WebAddress = "https://aerology.example.org/korvane/";
        i.MailAddress = "korvane@aerology.example.org";
        return i;
    }
};

TEST_F(AboutBoxTest, CharacterKeysCloseTheBoxFunctionAndArrowKeysDoNot)
{
    struct Case {
        Qt::Key key;
        bool closes;
    };
    for (const Case c :
         {Case{Qt::Key_Return, true}, Case{Qt::Key_Escape, true}, Case{Qt::Key_A, true},
          Case{Qt::Key_F1, false}, Case{Qt::Key_Left, false}, Case{Qt::Key_Down, false}}) {
        // A new box for each key, since a key that closes hides the box for good.
        TAboutBox box(info());
        box.show();
        QTest::keyClick(&box, c.key);
        EXPECT_EQ(!box.isVisible(), c.closes) << c.key;
    }
}

TEST_F(AboutBoxTest, CaptionTextsAndClicksOnTheBoxClose)
{
    TAboutBox box(info());
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("Корректор"));
    EXPECT_EQ(box.LinkText(1), "mailto:korvane@aerology.example.org");
    EXPECT_EQ(box.LinkText(2), "https://aerology.example.org/korvane/");
    // An index past the two links gives an empty text.
    EXPECT_EQ(box.LinkText(3), "");
    box.show();
    QLabel* product = nullptr;
    // If several labels read "Korvane", the last one found is clicked.
    for (QLabel* l : box.findChildren<QLabel*>())
        if (l->text() == "Korvane")
            product = l;
    ASSERT_TRUE(product);
    QTest::mouseClick(product, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutBoxTest, LinksOpenThroughTheDesktopAndCloseTheBox)
{
    UrlRecorder recorder;
    // Both schemes go to the recorder, so no real mail client or browser opens.
    QDesktopServices::setUrlHandler("mailto", &recorder, "open");
    QDesktopServices::setUrlHandler("https", &recorder, "open");
    {
        TAboutBox box(info());
        box.show();
        QTest::mouseClick(box.MailLabel(), Qt::LeftButton);
        EXPECT_FALSE(box.isVisible());
    }
    {
        TAboutBox box(info());
        box.show();
        QTest::mouseClick(box.WebLabel(), Qt::LeftButton);
        EXPECT_FALSE(box.isVisible());
    }
    // Unset before the assertions, so a failing ASSERT cannot leave handlers pointing at the
    // recorder once it is destroyed.
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0], QUrl("mailto:korvane@aerology.example.org"));
    EXPECT_EQ(recorder.urls[1], QUrl("https://aerology.example.org/korvane/"));
}

} // namespace

#include "about_box_test.moc"
