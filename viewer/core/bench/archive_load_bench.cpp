// Loading a three-hour launch with telemetry and coordinates every second: the profile table,
// the .tu and the .crd files, as the viewer's primary open reads them.
#include "base/logger.h"
#include "flight_generator.h"
#include "launch/launch_info.h"
#include "loaders/Archive.h"
#include "passes/launch_pass.h"
#include "passes/telegram_pass.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// The launch and its telegram files are written once per process into a temporary folder.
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

void BM_LoadLaunch(benchmark::State& state)
{
    const QString& base = threeHourLaunch();
    TArchive archive;
    for (auto _ : state) {
        archive.LoadProf(base + ".prof.1", true);
        archive.LoadTU(base + ".tu", true);
        archive.LoadCRD(base + ".crd", true);
        benchmark::DoNotOptimize(archive.PrimCRD.Count());
    }
    state.counters["prof"] = archive.PrimProf.Count();
    state.counters["tu"] = archive.PrimTU.Count();
    state.counters["crd"] = archive.PrimCRD.Count();
}
BENCHMARK(BM_LoadLaunch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
