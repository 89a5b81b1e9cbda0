// The 3D page drawn with OpenGL: the test starts a virtual X display of its own (Xvfb, on a
// display number it finds free), where Mesa's software renderer draws; the page, grabbed from
// the display, shows both tracks in their colours. Without Xvfb the test is skipped, except
// under CI (the variable CI set), where Xvfb is part of the set-up and its absence fails.
#include "ViewerCharts.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QtDataVisualization/Q3DScatter>
#include <QtDataVisualization/QValue3DAxis>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// An Xvfb server on the first free display number, which it writes on its standard output.
class TVirtualDisplay {
public:
    // False, with the reason, when the server ends without giving its display.
    bool Start(const QString& Program, QString& Error)
    {
        m_server.setProgram(Program);
        m_server.setArguments({"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                               "+extension", "GLX"});
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start();
        while (!m_server.canReadLine()) {
            if (m_server.state() == QProcess::NotRunning) {
                Error = "Xvfb ended: " + QString::fromLocal8Bit(m_server.readAllStandardError());
                return false;
            }
            m_server.waitForReadyRead(200);
        }
        bool number = false;
        const int display = m_server.readLine().trimmed().toInt(&number);
        if (!number) {
            Error = "Xvfb gave no display number";
            return false;
        }
        m_name = ":" + QString::number(display);
        return true;
    }
    QString Name() const { return m_name; }
    ~TVirtualDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    QProcess m_server;
    QString m_name;
};

int argc = 1;
char name[] = "track3d_page_test";
char* argv[] = {name, nullptr};

class Track3DPage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) {
            problem = "Xvfb is not installed (package xvfb)";
            return;
        }
        // The server's own QProcess needs an application object; a core one will do until the
        // display is known.
        display = new TVirtualDisplay;
        {
            QCoreApplication core(argc, argv);
            if (!display->Start(xvfb, problem)) {
                failed = true;
                return;
            }
        }
        qputenv("DISPLAY", display->Name().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        // Mesa's software renderer, whatever the machine's graphics.
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
        application = new QApplication(argc, argv);
    }

    static void TearDownTestSuite()
    {
        // The windows go before the application, the application before its display.
        delete application;
        application = nullptr;
        delete display;
        display = nullptr;
    }

    void SetUp() override
    {
        if (failed)
            FAIL() << problem.toStdString();
        if (!application) {
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << problem.toStdString();
            GTEST_SKIP() << problem.toStdString();
        }
    }

    static TVirtualDisplay* display;
    static QApplication* application;
    static QString problem;
    static bool failed;
};

TVirtualDisplay* Track3DPage::display = nullptr;
QApplication* Track3DPage::application = nullptr;
QString Track3DPage::problem;
bool Track3DPage::failed = false;

struct tColourCount {
    int Red = 0, Blue = 0, Other = 0;
};

// Pixels of the primary track's red, the secondary track's blue, and anything else that is not
// the page's plain background (the colour of the top left corner).
tColourCount countColours(const QImage& Image)
{
    tColourCount n;
    const QColor background = Image.pixelColor(0, 0);
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++n.Red;
            else if (c.blue() > 150 && c.red() < 90 && c.green() < 90)
                ++n.Blue;
            else if (c != background)
                ++n.Other;
        }
    return n;
}

} // namespace

TEST_F(Track3DPage, DrawsBothTracksInTheirColours)
{
    TViewerCharts charts;
    TTrack3DPage* page = charts.Page3D;
    ASSERT_NE(page->Chrt3D, nullptr) << "no OpenGL under Xvfb: Mesa's drivers (libgl1-mesa-dri, "
                                        "libglx-mesa0) are needed";
    EXPECT_EQ(page->Chrt3D->axisX()->title(), "X, км");
    EXPECT_EQ(page->Chrt3D->axisY()->title(), "H, км");
    EXPECT_EQ(page->Chrt3D->axisZ()->title(), "Y, км");
    EXPECT_TRUE(page->Chrt3D->axisY()->isTitleVisible());

    // Two balloons drifting east and north as they climb to 20 km, the second one further off.
    for (int i = 0; i <= 2000; ++i) {
        const double h = i * 0.01, turn = i / 300.0;
        charts.Series.p3D.Add(h * 1.5 + std::cos(turn), h, h * 0.5 + std::sin(turn));
        charts.Series.p3D2.Add(h * 1.2 - std::cos(turn), h * 0.9, h * 1.1 - std::sin(turn));
    }
    charts.Refresh();
    page->resize(800, 600);
    page->show();

    // Software rendering takes its time, the longer the busier the machine: look until both
    // tracks show (the test's time-out ends a page that never draws them).
    tColourCount seen;
    QImage grabbed;
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents, 100);
        grabbed = page->screen()->grabWindow(page->winId()).toImage();
        seen = countColours(grabbed);
        if (seen.Red > 50 && seen.Blue > 50 && seen.Other > 1000)
            break;
    }
    EXPECT_EQ(grabbed.size(), QSize(800, 600));
    EXPECT_GT(seen.Other, 1000) << "the page is blank";
    EXPECT_GT(seen.Red, 50) << "the primary track is missing";
    EXPECT_GT(seen.Blue, 50) << "the secondary track is missing";
    page->hide();
}
