// Extra vertical axes of a Qwt plot: automatic range from their curves, points drawn at the
// height of their value on the extra scale, the zoom followed and undone, the scale placed
// beside the canvas, and windows with such plots closed and destroyed (the sanitizer build
// reports any touch of a plot already destroyed).
#include "ExtraAxis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_widget.h>

namespace {

int argc = 1;
char name[] = "extra_axis_test";
char* argv[] = {name, nullptr};

class ExtraAxisTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp)
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        plot.resize(600, 400);
        plot.enableAxis(QwtPlot::yRight);
        left = new QwtPlotCurve("left");
        left->setSamples(QVector<double>{0, 50, 100}, QVector<double>{0, 5, 10});
        left->attach(&plot);
        z = new TExtraAxis(&plot, TExtraAxis::Side::Right, "Z, km", Qt::darkRed);
        el =
            new TExtraAxis(&plot, TExtraAxis::Side::Left, QString::fromUtf8("El,°"), Qt::darkGreen);
        zCurve = new TExtraAxisCurve("Z", z);
        zCurve->setSamples(QVector<double>{0, 100}, QVector<double>{0, 1000});
        zCurve->attach(&plot);
        plot.show();
        plot.replot();
        QApplication::processEvents();
        plot.repaint();
        QApplication::processEvents();
    }

    QwtPlot plot;
    QwtPlotCurve* left = nullptr;
    TExtraAxis* z = nullptr;
    TExtraAxis* el = nullptr;
    TExtraAxisCurve* zCurve = nullptr;
};

TEST_F(ExtraAxisTest, ScalesToItsCurvesAndDrawsThemOnItsOwnScale)
{
    EXPECT_TRUE(z->IsAutoScale());
    EXPECT_EQ(z->Interval(), QwtInterval(0, 1000));
    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::yLeft).interval(), QwtInterval(0, 10));
    const QwtScaleMap plotMap = plot.canvasMap(QwtPlot::yLeft);
    EXPECT_DOUBLE_EQ(z->Map(plotMap).transform(500), plotMap.transform(5));
    EXPECT_DOUBLE_EQ(z->Map(plotMap).transform(1000), plotMap.transform(10));
    z->SetScale(0, 2000);
    EXPECT_FALSE(z->IsAutoScale());
    EXPECT_DOUBLE_EQ(z->Map(plot.canvasMap(QwtPlot::yLeft)).transform(1000), plotMap.transform(5));
}

TEST_F(ExtraAxisTest, FollowsTheZoomAndTurnsAutomaticAtTheZoomBase)
{
    QwtPlotZoomer zoomer(plot.canvas());
    zoomer.setZoomBase(true);
    z->FollowZoom(&zoomer);
    zoomer.zoom(QRectF(10, 2, 50, 3)); // y from 2 to 5 of 0..10
    EXPECT_FALSE(z->IsAutoScale());
    EXPECT_NEAR(z->Interval().minValue(), 200, 1e-9);
    EXPECT_NEAR(z->Interval().maxValue(), 500, 1e-9);
    zoomer.zoom(QRectF(10, 3, 20, 1)); // deeper: still measured against the base
    EXPECT_NEAR(z->Interval().minValue(), 300, 1e-9);
    EXPECT_NEAR(z->Interval().maxValue(), 400, 1e-9);
    zoomer.zoom(0);
    EXPECT_TRUE(z->IsAutoScale());
    EXPECT_EQ(z->Interval(), QwtInterval(0, 1000));
}

TEST_F(ExtraAxisTest, ScalesStandBesideTheCanvasOutsideThePlotsOwnAxes)
{
    const QRect canvas = plot.canvas()->geometry();
    const QRect right = z->ScaleWidget()->geometry();
    const QRect leftScale = el->ScaleWidget()->geometry();
    EXPECT_GE(right.left(), plot.axisWidget(QwtPlot::yRight)->geometry().right());
    EXPECT_LE(right.right(), plot.width());
    EXPECT_LE(leftScale.right(), plot.axisWidget(QwtPlot::yLeft)->geometry().left());
    EXPECT_GE(leftScale.left(), 0);
    // The backbone spans the canvas height.
    EXPECT_EQ(right.top() + z->ScaleWidget()->startBorderDist(),
              canvas.top() + plot.canvas()->contentsRect().top());
    EXPECT_TRUE(z->ScaleWidget()->isVisible());
    const QImage image = plot.grab().toImage();
    EXPECT_FALSE(image.isNull());
}

TEST_F(ExtraAxisTest, DeletedCurvesLeaveTheAxisAndADeletedAxisLeavesItsCurves)
{
    delete zCurve;
    plot.replot();
    plot.repaint();
    EXPECT_EQ(z->Interval(), QwtInterval(0, 1));
    auto* curve = new TExtraAxisCurve("El", el);
    curve->setSamples(QVector<double>{0, 100}, QVector<double>{-1, 90});
    curve->attach(&plot);
    delete el;
    EXPECT_EQ(curve->Axis(), nullptr);
    plot.replot();
    plot.repaint();
}

// A plot as the charts of the programs build it: an extra axis on each side with a curve, and a
// zoomer on the canvas that the axes follow.
QwtPlot* chartWithExtraAxes(QWidget* Parent)
{
    auto* plot = new QwtPlot(Parent);
    auto* z = new TExtraAxis(plot, TExtraAxis::Side::Right, "Z, km", Qt::darkRed);
    auto* el = new TExtraAxis(plot, TExtraAxis::Side::Left, "El", Qt::darkGreen);
    auto* curve = new TExtraAxisCurve("Z", z);
    curve->setSamples(QVector<double>{0, 100}, QVector<double>{0, 1000});
    curve->attach(plot);
    auto* zoomer = new QwtPlotZoomer(plot->canvas());
    z->FollowZoom(zoomer);
    el->FollowZoom(zoomer);
    return plot;
}

TEST(ExtraAxisWindows, ClosingAndDestroyingWindowsWithChartsTouchesNoDestroyedPlot)
{
    if (!qApp)
        new QApplication(argc, argv);
    // A window of tabbed charts, the active window, closed by the observer.
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* tabs = new QTabWidget(window);
    (new QVBoxLayout(window))->addWidget(tabs);
    tabs->addTab(chartWithExtraAxes(nullptr), "crd");
    tabs->addTab(chartWithExtraAxes(nullptr), "tlm");
    window->resize(700, 500);
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    QPointer<QWidget> closed(window);
    EXPECT_TRUE(window->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());

    // A chart that is itself the active window, deleted.
    QwtPlot* plot = chartWithExtraAxes(nullptr);
    plot->resize(600, 400);
    plot->show();
    QApplication::setActiveWindow(plot);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), plot);
    delete plot;
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

} // namespace
