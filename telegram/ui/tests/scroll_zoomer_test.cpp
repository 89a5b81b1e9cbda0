#include "scroll_bar.h"
#include "support/graph_test_support.h"
#include "scroll_zoomer.h"
#include "tm_plot_picker.h"
#include "zoomer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <qwt_plot.h>
#include <qwt_plot_layout.h>

namespace {

using graph_test::app;

TEST(ScrollBar, SliderCoversTheZoomedShareOfTheBase)
{
    app();
    ScrollBar bar(Qt::Horizontal, nullptr);
    EXPECT_EQ(bar.minimum(), 500000);
    EXPECT_EQ(bar.maximum(), 500000);
    EXPECT_EQ(bar.pageStep(), 1000000);
    EXPECT_EQ(bar.singleStep(), 5000);

    bar.setBase(0, 100);
    bar.moveSlider(20, 30);  // a tenth of the base, centred on 25
    EXPECT_EQ(bar.pageStep(), 100000);
    EXPECT_EQ(bar.value(), 250000);
    double min, max;
    bar.sliderRange(bar.value(), min, max);
    EXPECT_DOUBLE_EQ(min, 20);
    EXPECT_DOUBLE_EQ(max, 30);

    QSignalSpy spy(&bar, SIGNAL(valueChanged(Qt::Orientation, double, double)));
    bar.setBase(0, 100);
    EXPECT_EQ(spy.count(), 0);
    bar.setValue(550000);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), 50);
    EXPECT_DOUBLE_EQ(spy.at(0).at(2).toDouble(), 60);

    // A vertical bar runs upside down: its top is the high end of the axis.
    ScrollBar vertical(Qt::Vertical, nullptr);
    vertical.setBase(0, 100);
    vertical.moveSlider(70, 80);
    EXPECT_EQ(vertical.value(), 250000);
}

TEST(TmPlotPicker, TrackerTextShowsTheValueUnderTheMouse)
{
    app();
    QwtPlot plot;
    TmPlotPicker picker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand, QwtPicker::AlwaysOn, plot.canvas());
    const struct {
        QwtPicker::RubberBand band;
        int decimal;
        const char* text;
    } cases[] = {
        {QwtPicker::CrossRubberBand, 1, "12.3, 3.21"},
        {QwtPicker::CrossRubberBand, 0, "12, 3.21"},
        {QwtPicker::HLineRubberBand, 1, "3.2"},
        {QwtPicker::VLineRubberBand, 0, "12.3"},
    };
    for (const auto& c : cases) {
        picker.setRubberBand(c.band);
        picker.decimal = c.decimal;
        EXPECT_EQ(picker.valueTrackerText(QPointF(12.345, 3.21)).text(), QString(c.text));
    }
    // The tracker maps the canvas position through the plot's own scales.
    plot.setAxisScale(QwtPlot::xBottom, 0, 100);
    plot.setAxisScale(QwtPlot::yLeft, 0, 10);
    plot.resize(400, 300);
    plot.replot();
    picker.setRubberBand(QwtPicker::CrossRubberBand);
    picker.decimal = 1;
    const QPoint pos(int(plot.transform(QwtPlot::xBottom, 40)), int(plot.transform(QwtPlot::yLeft, 5)));
    const QString text = picker.trackerText(pos).text();
    const QStringList parts = text.split(", ");
    ASSERT_EQ(parts.size(), 2) << text.toStdString();
    EXPECT_NEAR(parts[0].toDouble(), 40, 0.5);
    EXPECT_NEAR(parts[1].toDouble(), 5, 0.05);
}

TEST(ScrollZoomer, ScrollBarAppearsWhileZoomedAndTheMarginComesBack)
{
    app();
    QwtPlot plot;
    plot.setAxisScale(QwtPlot::xBottom, 0, 100);
    plot.setAxisScale(QwtPlot::yLeft, 0, 10);
    plot.resize(500, 400);
    plot.show();
    plot.replot();
    Zoomer zoomer(plot.canvas());
    zoomer.setVScrollBarMode(Qt::ScrollBarAlwaysOff);
    const int margin = plot.plotLayout()->canvasMargin(QwtPlot::xTop);

    zoomer.zoom(QRectF(50, 0, 20, 10));  // right of the base's left edge
    ASSERT_TRUE(zoomer.horizontalScrollBar());
    EXPECT_TRUE(zoomer.horizontalScrollBar()->isVisibleTo(plot.canvas()));
    EXPECT_EQ(plot.plotLayout()->canvasMargin(QwtPlot::xTop), margin + zoomer.horizontalScrollBar()->extent());

    zoomer.zoom(0);
    zoomer.refreshScrollBars();
    zoomer.refreshScrollBars();
    EXPECT_FALSE(zoomer.horizontalScrollBar()->isVisibleTo(plot.canvas()));
    EXPECT_EQ(plot.plotLayout()->canvasMargin(QwtPlot::xTop), margin);

    // At the zoom base an as-needed bar stays hidden.
    Zoomer fresh(plot.canvas());
    fresh.refreshScrollBars();
    EXPECT_TRUE(!fresh.horizontalScrollBar() || !fresh.horizontalScrollBar()->isVisibleTo(plot.canvas()));
}

TEST(ScrollZoomer, MarkerPathsFillTheirRectangle)
{
    const QPointF centre(10, 20);
    const QSizeF size(4, 2);
    for (int kind : {0, 1, 2, 3, 4}) {
        const QRectF box = markerPath(kind, centre, size).boundingRect();
        const double halfWidth = kind == 4 ? 2 * 0.866025 : 2;  // the star's points lie on a circle
        EXPECT_NEAR(box.left(), 10 - halfWidth, 1e-9) << kind;
        EXPECT_NEAR(box.right(), 10 + halfWidth, 1e-9) << kind;
        EXPECT_NEAR(box.top(), 19, 1e-9) << kind;
        EXPECT_NEAR(box.bottom(), 21, 1e-9) << kind;
    }
    EXPECT_TRUE(markerPath(7, centre, size).boundingRect().isEmpty());
}

}  // namespace
