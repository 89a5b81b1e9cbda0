// Filling and drawing every chart page of a three-hour launch with telemetry and coordinates
// every second: the series built from the loaded buffers, copied into the curves and every
// chart painted, as a primary load does. The offscreen platform is set here, so the program
// runs without a display.
#include "ViewerCharts.h"
#include "loaders/Archive.h"
#include "support/chart_test_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

namespace {

// A three-hour launch (a burst after about 10800 s) and its telegram files, written once per
// process into a temporary folder.
const chart_test::SyntheticLaunch& threeHourLaunch()
{
    static const chart_test::SyntheticLaunch* launch = chart_test::WriteLaunch(3, 32500, 1);
    return *launch;
}

void BM_FillAndDrawEveryPage(benchmark::State& state)
{
    TArchive loaded;
    chart_test::LoadPrimary(loaded, threeHourLaunch());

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
        archive.LastPrimFile = loaded.LastPrimFile;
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
