// Opening a launch in the corrector's window, offscreen: a three-hour launch with telemetry and
// coordinates every second, and one whose telemetry file is 100 MB. Opening reads the files,
// fills the edits, the lists and the charts and lets the window lay itself out; drawing renders
// the three charts of the opened launch. The opening cases also report the peak of the process's
// resident memory above what it held before (peak_MB, and per octet of the launch's files,
// per_file).
#include "CorrectorCharts.h"
#include "MainWindow.h"
#include "bench_launches.h"
#include "support/scripted_dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>

namespace {

std::unique_ptr<TfmMainFrm> makeWindow(const QTemporaryDir& Dir)
{
    auto w = std::make_unique<TfmMainFrm>(Dir.filePath("korvane.CNF"), QStringList(),
                                          std::make_unique<TScriptedDialogs>());
    w->resize(1200, 800);
    w->show();
    QApplication::processEvents();
    return w;
}

void open(benchmark::State& State, const QString& Info)
{
    QTemporaryDir dir;
    auto w = makeWindow(dir);
    ResetPeakMemory();
    const qint64 before = ResidentMemory();
    for (auto _ : State) {
        w->OpenFlight(Info);
        QApplication::processEvents();
        if (!w->Launch().CanSave())
            State.SkipWithError("the launch did not open");
    }
    const double peak = double(PeakMemory() - before);
    State.counters["rows"] = double(w->Launch().TU.Rows.size() + w->Launch().CRD.Rows.size());
    State.counters["peak_MB"] = peak / 1e6;
    State.counters["per_file"] = peak / double(LaunchFilesSize(Info));
}

void draw(benchmark::State& State, const QString& Info)
{
    QTemporaryDir dir;
    auto w = makeWindow(dir);
    w->OpenFlight(Info);
    QImage canvas(900, 700, QImage::Format_ARGB32_Premultiplied);
    QwtPlotRenderer renderer;
    for (auto _ : State)
        for (QwtPlot* plot :
             {w->Charts()->Telemetry(), w->Charts()->Coordinates(), w->Charts()->Track()})
            renderer.renderTo(plot, canvas);
}

void BM_OpenThreeHourLaunch(benchmark::State& State)
{
    open(State, ThreeHourLaunch());
}
BENCHMARK(BM_OpenThreeHourLaunch)->Unit(benchmark::kMillisecond);

void BM_Open100MBTelemetry(benchmark::State& State)
{
    open(State, LargeTelemetryLaunch());
}
BENCHMARK(BM_Open100MBTelemetry)->Unit(benchmark::kMillisecond);

void BM_DrawChartsThreeHourLaunch(benchmark::State& State)
{
    draw(State, ThreeHourLaunch());
}
BENCHMARK(BM_DrawChartsThreeHourLaunch)->Unit(benchmark::kMillisecond);

void BM_DrawCharts100MBTelemetry(benchmark::State& State)
{
    draw(State, LargeTelemetryLaunch());
}
BENCHMARK(BM_DrawCharts100MBTelemetry)->Unit(benchmark::kMillisecond);

} // namespace
