// The meteorological graphs drawn from launches made by the flight generator and processed as
// the telegram pass does, driven offscreen through the plots' own coordinate mapping.
#include "editor_host.h"
#include "form_main_ui.h"
#include "launch/launch_info.h"
#include "meteo_graphs.h"
#include "passes/launch_pass.h"
#include "settings/settings.h"
#include "support/graph_test_support.h"
#include "telegrams/telegramm_kn04.h"
#include "telegrams/telegramm_sp2.h"
#include "tm_plot_picker.h"
#include "zoomer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

#include <cmath>
#include <memory>

namespace {

using namespace graph_test;

// The main window's side of an edit: the telegram pass re-encodes TEMP and saves the edits.
struct PassHost : EditorHost {
    launch_info* launch = nullptr;
    int passes = 0;
    QString temp;
    launch_info* editedLaunch() override { return launch; }
    bool noLaunch() override { return launch == nullptr; }
    void makeTelegramms() override
    {
        ++passes;
        telegramm_kn04 kn04(launch, 0);
        kn04.encode();
        temp = kn04.text;
        telegramm_sp2 sp2(launch);
        sp2.encode();
        sp2.save();
    }
    void updateStatus(double, double, int) override {}
};

class MeteoGraphsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        settings::instance()->m_mergeTU = false;
        window = std::make_unique<QMainWindow>();
        ui.setupUi(window.get());
        window->resize(1200, 900);
        window->show();
        GraphSlots places{{&zoomers[0], &zoomers[1], &zoomers[2], &zoomers[3]},
                          {&zoomers[4], &zoomers[5], &zoomers[6], &zoomers[7]},
                          origin,
                          size};
        graphs = std::make_unique<MeteoGraphs>(ui, window.get(), places);
        EditorHost::setCurrent(&host);
    }
    void TearDown() override { EditorHost::setCurrent(nullptr); }

    // An interactive load: saved special-point edits are applied without asking.
    std::unique_ptr<launch_info> load(const QStringList& arguments)
    {
        auto l = std::make_unique<launch_info>();
        launch_pass_options options;
        options.quiet = false;
        options.auto_accept = true;
        EXPECT_TRUE(run_launch_pass(*l, generate(dir.path(), arguments), options));
        return l;
    }

    void draw(launch_info* l)
    {
        host.launch = l;
        graphs->launch = l;
        graphs->noLaunch = false;
        graphs->needRepaint();
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<QMainWindow> window;
    Ui_FormMain ui;
    Zoomer* zoomers[8] = {};
    QPointF origin[4];
    QSizeF size[4];
    std::unique_ptr<MeteoGraphs> graphs;
    PassHost host;
};

TEST_F(MeteoGraphsTest, ClicksOnTheZoomGraphAddAndDeleteSpecialPointsAndTheTempReportFollows)
{
    auto l = load({"--burst-height", "12000"});
    draw(l.get());
    QwtPlot* zoom = ui.qwtPlotTermoZoom;
    bringToFront(zoom);
    Zoomer* editor = zoomers[4];
    ASSERT_TRUE(editor);
    QwtPlotCurve* special = curveTitled(zoom, "spxTempCurveZoom");
    QwtPlotCurve* profile = curveTitled(zoom, "mainTempCurveZoom");
    ASSERT_TRUE(special && profile);

    // A level of the profile inside the zoom window, away from every special point.
    const profile_level* free = freeTemperatureLevel(zoom, *l);
    ASSERT_TRUE(free) << "no free profile level in the zoom window";
    const profile_level& target = *free;
    const size_t before = special->dataSize();
    host.makeTelegramms();
    const QString tempBefore = host.temp;
    host.passes = 0;

    click(zoom,
          canvasPoint(zoom, QPointF(target.temperature, target.height / 1000.0)) + QPoint(3, 0),
          Qt::LeftButton);
    EXPECT_EQ(host.passes, 1);
    EXPECT_EQ(special->dataSize(), before + 1);
    // The level that got the mark lies within 10 m of the clicked one (the last such level).
    const profile_level* marked = nullptr;
    for (const auto& lv : l->levels)
        if (lv.added_t)
            marked = &lv;
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->sp_t);
    EXPECT_LT(std::fabs(marked->height - target.height), 10.0f);
    EXPECT_NE(host.temp, tempBefore);
    const float addedTime = marked->time;

    // Show a special point of the analysis (not the ground) on the zoom graph, select it with a
    // left click and delete it with a right click.
    const profile_level* victim = nullptr;
    for (size_t i = 1; i + 1 < l->levels.size() && !victim; ++i)
        if (l->levels[i].sp_t && !l->levels[i].added_t &&
            l->levels[i].height > target.height + 2000)
            victim = &l->levels[i];
    ASSERT_TRUE(victim);
    const float deletedTime = victim->time;
    zoom->setAxisScale(QwtPlot::xBottom, victim->temperature - 3, victim->temperature + 3);
    zoom->setAxisScale(QwtPlot::yLeft, victim->height / 1000.0 - 1, victim->height / 1000.0 + 1);
    zoom->replot();
    click(zoom,
          canvasPoint(zoom, QPointF(victim->temperature, victim->height / 1000.0)) + QPoint(0, 5),
          Qt::LeftButton);
    ASSERT_NE(editor->selectedIndex(), -1);
    EXPECT_EQ(host.passes, 1); // selecting is no edit
    click(zoom, QPoint(1, 1), Qt::RightButton);
    EXPECT_EQ(host.passes, 2);
    EXPECT_FALSE(victim->sp_t);
    EXPECT_TRUE(victim->deleted_t);
    EXPECT_EQ(special->dataSize(), before);
    EXPECT_EQ(editor->selectedIndex(), -1);

    // A right click with nothing selected does nothing, not even the telegram pass.
    click(zoom, QPoint(1, 1), Qt::RightButton);
    EXPECT_EQ(host.passes, 2);

    // The edits were saved by the pass and come back when the launch is opened again.
    auto reloaded = load({"--burst-height", "12000"});
    bool addedBack = false, deletedBack = false;
    for (const auto& lv : reloaded->levels) {
        if (std::fabs(lv.time - addedTime) < 0.5f)
            addedBack = lv.sp_t;
        if (std::fabs(lv.time - deletedTime) < 0.5f)
            deletedBack = !lv.sp_t;
    }
    EXPECT_TRUE(addedBack);
    EXPECT_TRUE(deletedBack);
}

void mouse(QwtPlot* plot, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button)
                                                                   : Qt::MouseButtons(Qt::NoButton);
    QMouseEvent e(type, canvasPoint(plot, at), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(plot->canvas(), &e);
}

TEST_F(MeteoGraphsTest, DragWindowPansAndResizesAndTheZoomGraphFollows)
{
    auto l = load({"--burst-height", "12000"});
    draw(l.get());
    QwtPlot* main = ui.qwtPlotTermo;
    bringToFront(main);
    Zoomer* navigator = zoomers[0];
    ASSERT_TRUE(navigator);
    const QwtScaleDiv xs = main->axisScaleDiv(QwtPlot::xBottom),
                      ys = main->axisScaleDiv(QwtPlot::yLeft);
    const QSizeF base = navigator->windowSize();
    EXPECT_EQ(base, QSizeF(settings::instance()->m_tx, settings::instance()->m_ty));

    // A press away from the corners pans: the centre jumps to the mouse, inside the scales.
    const QPointF target(xs.lowerBound() + 0.5 * (xs.upperBound() - xs.lowerBound()),
                         ys.lowerBound() + 0.5 * (ys.upperBound() - ys.lowerBound()));
    mouse(main, QEvent::MouseButtonPress, navigator->windowCentre() + QPointF(base.width() / 4, 0));
    mouse(main, QEvent::MouseMove, target);
    mouse(main, QEvent::MouseButtonRelease, target);
    EXPECT_NEAR(navigator->windowCentre().x(), target.x(), 0.2);
    EXPECT_NEAR(navigator->windowCentre().y(), target.y(), 0.2);
    EXPECT_EQ(origin[0], navigator->windowCentre()); // kept for the next drawing
    const QwtScaleDiv zx = ui.qwtPlotTermoZoom->axisScaleDiv(QwtPlot::xBottom);
    EXPECT_NEAR(zx.lowerBound(), navigator->windowCentre().x() - 1.1 * base.width() / 2, 1e-9);
    EXPECT_NEAR(zx.upperBound(), navigator->windowCentre().x() + 1.1 * base.width() / 2, 1e-9);

    // A pan far outside keeps the window inside the graph's ranges.
    mouse(main, QEvent::MouseButtonPress, navigator->windowCentre());
    mouse(main, QEvent::MouseMove, QPointF(xs.upperBound() + 50, ys.upperBound() + 50));
    mouse(main, QEvent::MouseButtonRelease, QPointF(0, 0));
    EXPECT_NEAR(navigator->windowCentre().x(), xs.upperBound() - base.width() / 2, 1e-9);
    EXPECT_NEAR(navigator->windowCentre().y(), ys.upperBound() - base.height() / 2, 1e-9);

    // Dragging the right-top corner left of the left edge: the width stops at a quarter.
    const QPointF c = navigator->windowCentre();
    const QPointF corner(c.x() + base.width() / 2 - base.width() / 100,
                         c.y() + base.height() / 2 - base.height() / 100);
    mouse(main, QEvent::MouseButtonPress, corner);
    mouse(main, QEvent::MouseMove, QPointF(c.x() - base.width(), corner.y()));
    mouse(main, QEvent::MouseButtonRelease, QPointF(0, 0));
    EXPECT_DOUBLE_EQ(navigator->windowSize().width(), base.width() / 4);
}

TEST_F(MeteoGraphsTest, EditorStepsThroughSpecialPointsAndCorridorsFollowTheToggle)
{
    auto l = load({"--burst-height", "12000"});
    graphs->corridorOn = true;
    draw(l.get());
    QwtPlot* zoom = ui.qwtPlotTermoZoom;
    QwtPlotCurve* special = curveTitled(zoom, "spxTempCurveZoom");
    const int n = int(special->dataSize());
    ASSERT_GT(n, 2);
    EXPECT_EQ(int(curveTitled(zoom, "cr1")->dataSize()), n);
    EXPECT_EQ(int(curveTitled(zoom, "cr2")->dataSize()), n);

    Zoomer* editor = zoomers[4];
    editor->shiftPointCursor(false); // from no selection: the one before the last
    EXPECT_EQ(editor->selectedIndex(), n - 2);
    editor->shiftPointCursor(true);
    EXPECT_EQ(editor->selectedIndex(), n - 1);
    editor->shiftPointCursor(true); // wraps
    EXPECT_EQ(editor->selectedIndex(), 0);

    // Stepping on a curve without points changes nothing.
    auto* empty = new QwtPlotCurve("spxTempCurveZoom");
    empty->attach(zoom);
    editor->setCurrentCurve(empty);
    editor->shiftPointCursor(true);
    editor->shiftPointCursor(false);
    EXPECT_EQ(empty->dataSize(), 0u);

    // Clearing every mark on the wind speed graph empties its special points and reruns the pass.
    host.passes = 0;
    zoomers[7]->dropMarksAll();
    EXPECT_EQ(host.passes, 1);
    EXPECT_EQ(curveTitled(ui.qwtPlotWindSpeedZoom, "spxWindVelCurveZoom")->dataSize(), 0u);
    EXPECT_EQ(curveTitled(ui.qwtPlotWindSpeed, "spxWindVelCurve")->dataSize(), 0u);
    for (const auto& lv : l->levels)
        EXPECT_FALSE(lv.sp_t || lv.sp_u || lv.sp_d || lv.sp_v);

    // With the corridor off the corridor curves stay empty.
    graphs->corridorOn = false;
    draw(l.get());
    EXPECT_EQ(curveTitled(ui.qwtPlotTermoZoom, "cr1")->dataSize(), 0u);
    EXPECT_GT(curveTitled(ui.qwtPlotTermoZoom, "spxTempCurveZoom")->dataSize(), 0u);
}

TEST_F(MeteoGraphsTest, ThreeHourFlightWithOneSecondTelemetryPlots)
{
    // A slow balloon still rising after three hours.
    auto l = load({"--duration", "10800", "--telemetry-interval", "1", "--coordinate-interval", "1",
                   "--ascent-rate", "2.5"});
    ASSERT_GT(l->levels.size(), 10000u);
    draw(l.get());
    QwtPlotCurve* profile = curveTitled(ui.qwtPlotWaterZoom, "mainWaterCurveZoom");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->dataSize(), l->levels.size());
    EXPECT_EQ(graphs->tempErrCount(), int(l->rejected_t.size()));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(zoomers[i]) << i;
    // The main plots fit the profile, not the +-1000 marker lines.
    const QwtScaleDiv y = ui.qwtPlotTermo->axisScaleDiv(QwtPlot::yLeft);
    EXPECT_LT(y.upperBound(), 100);
    EXPECT_GE(y.upperBound(), graph_series::greatestHeightKm(*l));

    // The humidity graph on the screen holds its blue profile: count pure-blue pixels.
    bringToFront(ui.qwtPlotWater);
    auto bluePixels = [](QwtPlot* plot) {
        const QImage image = plot->grab().toImage();
        int n = 0;
        for (int yy = 0; yy < image.height(); ++yy)
            for (int xx = 0; xx < image.width(); ++xx)
                n += image.pixelColor(xx, yy) == QColor(Qt::blue);
        return n;
    };
    EXPECT_GT(bluePixels(ui.qwtPlotWater), 200);
    ui.qwtPlotWater->detachItems(QwtPlotItem::Rtti_PlotItem, true);
    ui.qwtPlotWater->replot();
    EXPECT_EQ(bluePixels(ui.qwtPlotWater), 0);

    // The flight-quality graph of the temperature takes every telemetry sample but the first.
    MeteoGraphs::drawQualityGraph(ui.qualityPlot, l.get(), 0);
    size_t drawn = 0;
    for (QwtPlotItem* item : ui.qualityPlot->itemList(QwtPlotItem::Rtti_PlotCurve))
        drawn += static_cast<QwtPlotCurve*>(item)->dataSize();
    EXPECT_EQ(drawn, l->raw_tu_points.size() - 1);
}

TEST_F(MeteoGraphsTest, RejectedSamplesAreMarkedOnTheirPlots)
{
    auto l = load({"--duration", "2400", "--fault", "spike:temperature:1200:5", "--fault",
                   "spike:humidity:1500:30"});
    ASSERT_EQ(l->rejected_t.size(), 1u);
    ASSERT_EQ(l->rejected_u.size(), 1u);
    draw(l.get());
    // A plot carries the rejected sample when one of its curves has a point at its value and
    // height.
    const auto marks = [](QwtPlot* plot, const rejected_point& r) {
        int n = 0;
        for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            const auto* curve = static_cast<QwtPlotCurve*>(item);
            for (size_t i = 0; i < curve->dataSize(); ++i)
                n += std::fabs(curve->sample(i).x() - r.value) < 1e-4 &&
                     std::fabs(curve->sample(i).y() - r.height / 1000.0) < 1e-4 &&
                     curve->symbol() && curve->symbol()->brush().color() == Qt::red;
        }
        return n;
    };
    for (QwtPlot* plot : {ui.qwtPlotTermo, ui.qwtPlotTermoZoom})
        EXPECT_EQ(marks(plot, l->rejected_t[0]), 1) << plot->objectName().toStdString();
    for (QwtPlot* plot : {ui.qwtPlotWater, ui.qwtPlotWaterZoom})
        EXPECT_EQ(marks(plot, l->rejected_u[0]), 1) << plot->objectName().toStdString();
}

TEST_F(MeteoGraphsTest, MergedTemperatureAndHumidityShareTheTemperaturePlots)
{
    settings::instance()->m_mergeTU = true;
    auto l = load({"--burst-height", "8000"});
    draw(l.get());
    EXPECT_FALSE(zoomers[0]); // the temperature tab has no zoomers of its own
    ASSERT_TRUE(zoomers[1] && zoomers[5]);
    EXPECT_EQ(zoomers[5]->plot(), ui.qwtPlotTermoZoom);
    EXPECT_EQ(zoomers[5]->graphKind(), 5);
    EXPECT_TRUE(curveTitled(ui.qwtPlotTermoZoom, "mainTempCurveZoom"));
    EXPECT_TRUE(curveTitled(ui.qwtPlotTermoZoom, "mainWaterCurveZoom"));
    ASSERT_TRUE(graphs->picker(1));
    EXPECT_EQ(graphs->picker(1)->decimal, 1);
    settings::instance()->m_mergeTU = false;
}

} // namespace
