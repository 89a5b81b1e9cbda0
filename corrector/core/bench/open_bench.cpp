// Opening a launch in the corrector's core: a three-hour launch with telemetry and coordinates
// every second, and one whose telemetry file is 100 MB. Besides the time, each case reports the
// peak of the process's resident memory during its openings above what the process held before
// (peak_MB, and per octet of the launch's files, per_file) and what the opened rows and lines
// take (held_MB).
#include "CorrectorLaunch.h"
#include "CorrectorPrompts.h"
#include "bench_launches.h"

#include <benchmark/benchmark.h>

namespace {

class TQuietPrompts : public TCorrectorPrompts {
public:
    void ShowMessage(const QString&) override {}
    bool Confirm(const QString&, const QString&) override { return false; }
};

void open(benchmark::State& State, const QString& Info)
{
    TQuietPrompts prompts;
    qint64 held = 0;
    size_t rows = 0;
    ResetPeakMemory();
    const qint64 before = ResidentMemory();
    for (auto _ : State) {
        TCorrectorLaunch launch;
        if (!launch.Open(Info, prompts) || !launch.CanSave())
            State.SkipWithError("the launch did not open");
        rows = launch.TU.Rows.size() + launch.CRD.Rows.size();
        held = 0;
        for (const TRowLines* lines : {&launch.TU.Lines, &launch.CRD.Lines})
            held += lines->Text.size() + qint64(lines->Starts.size() * sizeof(uint32_t));
        held += qint64(launch.TU.Rows.size() * sizeof(tTUItem) +
                       launch.CRD.Rows.size() * sizeof(tCRDItem));
    }
    const double peak = double(PeakMemory() - before);
    State.counters["rows"] = double(rows);
    State.counters["file_MB"] = double(LaunchFilesSize(Info)) / 1e6;
    State.counters["held_MB"] = double(held) / 1e6;
    State.counters["peak_MB"] = peak / 1e6;
    State.counters["per_file"] = peak / double(LaunchFilesSize(Info));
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

} // namespace

BENCHMARK_MAIN();
