// Reading a three-hour release sampled every second (the profile file and, for comparison, the
// ТАЭ-3 table with its source data) into the message and encoding its BUFR message. The release
// is made once by the flight generator and the telegram generator's headless pass.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "message/BUFREncoder.h"
#include "readers/UAQevraMessage.h"
#include "support/qevra_chain.h"

namespace {

struct Release {
    QTemporaryDir dir;
    QevraChainRelease files;
};

const Release& ThreeHourRelease()
{
    static Release* release = [] {
        auto* r = new Release;
        flightgen::FlightOptions o;
        o.nebulosity_code = "31500";
        o.sonde_type = 90;
        o.ascent_rate = 2.7;
        o.burst_height = 29500; // about 10,800 s
        r->files = MakeQevraChainRelease(r->dir.path(), flightgen::FlightProfile::standard(), o, 5);
        return r;
    }();
    return *release;
}

void ReadAndEncode(benchmark::State& state, int system)
{
    const Release& r = ThreeHourRelease();
    if (!r.files.ok) {
        state.SkipWithError(r.files.error.toStdString().c_str());
        return;
    }
    TUAQevraMessage m;
    m.LoadStationSettings(r.files.folder, system);
    m.LoadCodeTables(r.files.folder + "/BUFRCODES.CNF");
    m.SetSondeCodes(0);
    m.SetABMessage(false);
    size_t bytes = 0;
    for (auto _ : state) {
        uint8_t sonde = 0;
        m.Clear(false);
        m.SetABMessage(false);
        m.OpenRelease(r.files.info, sonde);
        if (!m.LoadData()) {
            state.SkipWithError("LoadData failed");
            return;
        }
        bytes = EncodeBUFR(m).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["levels"] = m.levelCount;
    state.counters["bytes"] = double(bytes);
}

void BM_ProfileFileReleaseToBUFR(benchmark::State& state)
{
    ReadAndEncode(state, 5);
}
void BM_Tae3ReleaseToBUFR(benchmark::State& state)
{
    ReadAndEncode(state, 6);
}

} // namespace

BENCHMARK(BM_ProfileFileReleaseToBUFR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tae3ReleaseToBUFR)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
