// Decoding a message of 9000 levels (about 190 KB, as the BUFR maker writes the longest
// soundings) to the viewer's report text. With "--write FILE" the program writes that message
// to FILE instead, for comparing whole decoding programs (compare_with_bufr_dump.sh).

#include "decoder/BUFRListing.h"
#include "message/BUFREncoder.h"
#include "message/UAMessage.h"
#include "support/ua_test_message.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

QByteArray nineThousandLevels()
{
    TestUAMessage m;
    m.stationIndex = 27612;
    m.stationLat = 55.75;
    m.stationLon = 37.62;
    m.launchTime = m.nominalTime = QDateTime(QDate(2024, 5, 1), QTime(11, 30));
    m.metadataVariant = 2;
    m.abMessage = false;
    for (int i = 0; i < MaxMsgLevels; ++i)
        m.AddLevel(MakeLevel(float(i), 1000.f - 0.11f * float(i), 150.f + 3.3f * float(i),
                             15.f - 0.006f * float(i), 10.f - 0.007f * float(i), float(i % 360),
                             5.f + 0.002f * float(i), 0.0001 * i, 0.0002 * i));
    return EncodeBUFR(m);
}

} // namespace

static void DecodeNineThousandLevels(benchmark::State& state)
{
    const QByteArray message = nineThousandLevels();
    size_t lines = 0;
    for (auto _ : state) {
        QStringList text;
        BUFRListing(message, text);
        lines = size_t(text.size());
        benchmark::DoNotOptimize(text);
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(int64_t(state.iterations()) * message.size());
}
BENCHMARK(DecodeNineThousandLevels)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray message = nineThousandLevels();
        return file.open(QIODevice::WriteOnly) && file.write(message) == message.size() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
