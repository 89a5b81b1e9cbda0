// Encoding of a full 9000-level sounding with six wind-shear records and the full metadata.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "message/BUFREncoder.h"
#include "message/UAMessage.h"

namespace {

// A message whose file hooks all do nothing, so encoding runs purely on the levels that
// FillSounding puts into memory; LoadData reports success without reading anything.
class BenchMessage : public TUAMessage {
public:
    BenchMessage() : TUAMessage(0xFFFF) {}
    bool LoadData() override { return true; }
    QString GetOpenFilter(const QDateTime&) override { return QString(); }
    bool OpenRelease(const QString&, uint8_t&) override { return true; }
    bool GetTempFileName(int, QString&) override { return false; }
    bool GetLayerFileName(QString&) override { return false; }
    bool GetGroundFileName(QString&) override { return false; }
    QString MakeInfoFileName(const QDateTime&) override { return QString(); }
    void GetDefaultFolder(const TMyIniFile&, bool&, QString&, const QDateTime&) override {}
};

// Fills the station, the times, the metadata and every level and shear slot the message allows, so
// the encoder meets the largest message it can.
void FillSounding(TUAMessage& m)
{
    m.stationIndex = 27612;
    m.stationLat = 55.75;
    m.stationLon = 37.57;
    m.groundHeight = m.releaseHeight = 147;
    m.barometerHeight = 156;
    m.launchTime = QDateTime(QDate(2024, 5, 1), QTime(10, 45, 12));
    m.nominalTime = QDateTime(QDate(2024, 5, 1), QTime(11, 0));
    m.cloudGroup = "35021";
    m.metadataVariant = 2;
    m.abMessage = false;
    m.metadata.frequency = 1780e6;
    m.metadata.serialNumber = "S1234567";
    for (int i = 0; i < MaxMsgLevels; ++i) {
        tMsgLevel l{};
        l.time = float(i); // one level a second, as the raw profile comes
        // Pressure decays exponentially with level, from 1000 hPa at level 0 to about 368 hPa at
        // level 1500.
        l.pressure = float(1000 * std::exp(-i / 1500.0));
        l.height = float(150 + 5 * i);
        // Temperature drops 0.0325 per level and levels off at -56.5 from level 2200 on (15 -
        // 0.0325 × 2200 = -56.5).
        l.temperature = float(std::max(15 - 0.0065 * 5 * i, -56.5));
        l.dewPoint = l.temperature - 5;
        l.humidity = 70;
        l.windDir = float((200 + i / 50) % 360);
        l.windSpeed = float(5 + (i % 300) / 10.0);
        l.dLat = 0.00002 * i;
        l.dLon = 0.00003 * i;
        l.flags = i % 100 == 0 ? 0x2 : 0;
        // Rejects fall on levels 5, 1002, 1999 and every 997th after them.
        if (i % 997 == 5)
            l.reject = 8;
        m.AddLevel(l);
    }
    for (int i = 0; i < MaxMsgShears; ++i) {
        tMsgShear s{};
        // Shears are placed every 500 s from 1000 s, at pressures falling by 30 from 300 hPa.
        s.time = 1000 + i * 500;
        s.pressure = 300 - i * 30;
        s.dLat = s.dLon = 0.1;
        s.shearBelow = 5;
        s.shearAbove = 7;
        s.flags = 0x10;
        m.AddShear(s);
    }
}

void BM_EncodeFullSounding(benchmark::State& state)
{
    BenchMessage m;
    FillSounding(m);
    size_t size = 0;
    // The same filled message is encoded on each iteration; the last size and the count of
    // reported levels become counters, and DoNotOptimize keeps the result from being discarded.
    for (auto _ : state) {
        const QByteArray bufr = EncodeBUFR(m);
        size = size_t(bufr.size());
        benchmark::DoNotOptimize(bufr.constData());
    }
    state.counters["octets"] = double(size);
    state.counters["levels"] = m.reportedLevelCount;
}
BENCHMARK(BM_EncodeFullSounding)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
