// Filling and drawing every chart page of a three-hour launch with telemetry and coordinates
// every second: the series built from the loaded buffers, copied into the curves and every
// chart painted, as a primary load does. The offscreen platform is set here, so the program
// runs without a display.
#include "Archive.h"
#include "ViewerCharts.h"
#include "flight_generator.h"
#include "launch_info.h"
#include "launch_pass.h"
#include "logger.h"
#include "telegram_pass.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {

// The launch and its telegram files, written once per process into a temporary folder.
const QString& threeHourLaunch()
{
    static QTemporaryDir dir;
    static QString base;
    if (base.isEmpty()) {
        QDir::setCurrent(dir.path());
        Logger::instance()->setEnabled(0);
        flightgen::FlightOptions options;
        options.ascent_rate = 3;
        options.burst_height = 34000;
        options.duration = 10800;
        flightgen::write_launch(dir.path(), "launch", flightgen::FlightProfile::standard(),
                                options);
        launch_info launch;
        run_launch_pass(launch, dir.filePath("launch.info"), launch_pass_options{});
        run_telegram_pass(launch);
        base = dir.filePath("launch");
    }
    return base;
}

void BM_FillAndDrawEveryPage(benchmark::State& state)
{
    const QString& base = threeHourLaunch();
    TArchive loaded;
    loaded.LoadProf(base + ".prof.1", true);
    loaded.LoadTU(base + ".tu", true);
    loaded.LoadCRD(base + ".crd", true);
    loaded.LoadTAE(base + ".tae03", true);

    TViewerCharts charts;
    for (TChartPage* page : charts.Pages()) {
        page->resize(1200, 760);
        page->show();
    }
    QApplication::processEvents();
    QImage canvas(1200, 760, QImage::Format_ARGB32_Premultiplied);

    TArchive archive;
    for (auto _ : state) {
        state.PauseTiming();
        archive.PrimProf.CopyFrom(loaded.PrimProf);
        archive.PrimTU.CopyFrom(loaded.PrimTU);
        archive.PrimCRD.CopyFrom(loaded.PrimCRD);
        archive.PrimLevels.CopyFrom(loaded.PrimLevels);
        archive.PrimWindTop = loaded.PrimWindTop;
        state.ResumeTiming();

        charts.Series.ClearPrimarySeries();
        charts.Series.PlotPrimaryTAE(archive);
        charts.Series.PlotPrimaryProfile(archive);
        charts.Refresh();
        for (TChartPage* page : charts.Pages())
            for (TChartPlot* plot : page->Plots())
                plot->render(&canvas);
    }
    state.counters["prof"] = loaded.PrimProf.Count();
    state.counters["crd"] = loaded.PrimCRD.Count();
    state.counters["points"] =
        charts.Series.rawTH.Count() + charts.Series.ZSeries.Count() + charts.Series.TlmT1.Count();
}
BENCHMARK(BM_FillAndDrawEveryPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
