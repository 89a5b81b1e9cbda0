// Opening the check view on a 9000-level sounding and drawing its three chart pages.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <qwt_plot.h>

#include "../tests/support/check_sounding.h"
#include "CheckCharts.h"
#include "CheckProfileList.h"
#include "fViewCheckData.h"

namespace {

// One application serves the whole process. It is created on the first call, after the offscreen
// platform is chosen so that no display is needed. The static argc and argv outlive it, as
// QApplication requires.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "check_view_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

void OpenAndDraw(benchmark::State& state)
{
    app();
    QTemporaryDir dir;
    auto m = CheckSounding(dir.path(), MaxMsgLevels);
    // Every seventh level from the second on is marked rejected for temperature and humidity, so
    // the charts and the list also draw rejected levels.
    for (int i = 1; i < MaxMsgLevels; i += 7)
        m->levels[i].reject = LevelReject::Temperature | LevelReject::Humidity;
    // Each iteration builds, opens and renders a fresh view, so the time covers opening as well as
    // drawing. A view that fails to open marks the run with an error.
    for (auto _ : state) {
        TfrmViewCheckData view(nullptr, *m);
        view.resize(1400, 900);
        if (!view.OpenCheckView(false))
            state.SkipWithError("the view did not open");
        view.show();
        for (QwtPlot* chart : {view.charts->ChrtTemp, view.charts->ChrtWind, view.charts->ChrtXY}) {
            chart->resize(900, 800);
            QPixmap pixmap(chart->size());
            chart->render(&pixmap);
            benchmark::DoNotOptimize(pixmap);
        }
        QPixmap list(view.lbxProfile->size());
        view.lbxProfile->render(&list);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(OpenAndDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
