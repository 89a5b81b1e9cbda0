// Packing a message of 9000 levels' worth of fields (about 190 000 octets) into the BUFR buffer.

#include "uBUFRInOut.h"

#include <benchmark/benchmark.h>

static void WriteNineThousandLevels(benchmark::State& state)
{
    TBUFRBuffer buffer;
    for (auto _ : state) {
        buffer.Clear();
        for (uint32_t level = 0; level < 9000; ++level) {
            buffer.PutBits32(15, level);        // time since launch
            buffer.PutBits32(18, 0x1ABCD);      // flags
            buffer.PutBits16(14, 1000 + level); // pressure
            buffer.PutBits16(16, 5000);         // height
            buffer.PutBits24(24, 0x123456);     // displacement
            buffer.PutBits16(12, 2731);         // temperature
            buffer.PutBits16(12, 2700);         // dew point
            buffer.PutBits16(9, 270);           // wind direction
            buffer.PutBits16(12, 155);          // wind speed
            buffer.PutBits32(25, 1234567);      // latitude displacement
            buffer.PutBits8(3, 5);
        }
        benchmark::DoNotOptimize(buffer.Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * buffer.BytePos());
}
BENCHMARK(WriteNineThousandLevels);

BENCHMARK_MAIN();
