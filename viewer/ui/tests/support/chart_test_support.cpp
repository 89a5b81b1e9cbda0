/*
 * Gives every chart test one application, writes a synthetic launch into a temporary folder and
 * runs the launch and telegram passes over it, loads its tables into an archive, and measures a
 * chart by grabbing its canvas and counting pixels. LoadPrimary builds every file name from the
 * base that WriteLaunch sets, so WriteLaunch must come first. WriteLaunch also changes the
 * process's current directory. The caller owns the returned launch, and its temporary folder goes
 * when the launch is deleted.
 */
#include "chart_test_support.h"

#include "ChartPlot.h"
#include "base/logger.h"
#include "flight_generator.h"
#include "launch/launch_info.h"
#include "loaders/Archive.h"
#include "passes/launch_pass.h"
#include "passes/telegram_pass.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <qwt_plot_canvas.h>

#include <algorithm>

namespace chart_test {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "chart_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

SyntheticLaunch* WriteLaunch(double AscentRate, double BurstHeight, double Interval)
{
    auto* launch = new SyntheticLaunch;
    const QString dir = launch->folder.path();
    QDir::setCurrent(dir); // the telegram generator's log goes here
    Logger::instance()->setEnabled(0);
    flightgen::FlightOptions options;
    options.ascent_rate = AscentRate;
    options.burst_height = BurstHeight;
    options.telemetry_interval = Interval;
    options.coordinate_interval = Interval;
    flightgen::write_launch(dir, "launch", flightgen::FlightProfile::standard(), options);
    launch_info info;
    // The launch pass fills info from the generator's launch.info; the telegram pass then works
    // from that same info, so the two calls must stay in this order.
    run_launch_pass(info, dir + "/launch.info", launch_pass_options{});
    run_telegram_pass(info);
    launch->base = dir + "/launch";
    return launch;
}

void LoadPrimary(TArchive& Archive, const SyntheticLaunch& Launch)
{
    Archive.LoadTAE(Launch.base + ".tae03", true);
    Archive.LastPrimFile = Launch.base + ".tae03";
    Archive.LoadProf(Launch.base + ".prof.1", true);
    Archive.LoadTU(Launch.base + ".tu", true);
    Archive.LoadCRD(Launch.base + ".crd", true);
}

void ShowAt(QWidget* Widget, int Width, int Height)
{
    Widget->resize(Width, Height);
    Widget->show();
    // Processes the pending show, layout and paint events, so the widget has its final size before
    // its canvas is grabbed.
    QApplication::processEvents();
}

namespace {

QImage canvasImage(TChartPlot* Plot)
{
    // Replots first so the grab reflects the current curves rather than a stale drawing.
    Plot->replot();
    return Plot->canvas()->grab().toImage();
}

} // namespace

int ColouredPixels(TChartPlot* Plot)
{
    const QImage image = canvasImage(Plot);
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int high = std::max({c.red(), c.green(), c.blue()});
            const int low = std::min({c.red(), c.green(), c.blue()});
            // Counts pixels whose strongest and weakest channels differ by more than 80:
            // (200,50,50) gives 150 and counts, while white, black and any grey such as
            // (128,128,128) give 0 and do not.
            n += high - low > 80;
        }
    }
    return n;
}

int PixelsOf(TChartPlot* Plot, const QColor& Colour)
{
    const QImage image = canvasImage(Plot);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == Colour;
    return n;
}

} // namespace chart_test
