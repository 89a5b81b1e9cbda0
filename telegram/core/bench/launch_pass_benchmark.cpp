// Load and full processing of a three-hour launch with telemetry and coordinates every second.
#include "base/logger.h"
#include "flight_generator.h"
#include "launch/launch_info.h"
#include "passes/launch_pass.h"
#include "passes/old_info_loader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// The launch is written once per process into a temporary folder, which is also where the
// log goes.
const QString& three_hour_launch()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        QDir::setCurrent(dir.path());
        Logger::instance()->start(); // "log.txt" in the folder, as at the station
        flightgen::FlightOptions options;
        options.ascent_rate = 3;
        options.burst_height = 34000;
        options.duration = 10800;
        flightgen::write_launch(dir.path(), "launch", flightgen::FlightProfile::standard(),
                                options);
        path = dir.path() + "/launch.*";
    }
    return path;
}

double peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Argument: 1 with the log written to "log.txt", as the example settings have it (the wind fill
// writes one line per level; the pass writes its lines at its end); 0 with the log off.
void BM_LaunchPass(benchmark::State& state)
{
    const QString& path = three_hour_launch();
    Logger::instance()->setEnabled(static_cast<unsigned char>(state.range(0)));
    launch_pass_options options;
    size_t levels = 0;
    for (auto _ : state) {
        launch_info launch;
        if (!run_launch_pass(launch, path, options)) {
            state.SkipWithError("the launch was not processed");
            break;
        }
        levels = launch.levels.size();
        benchmark::DoNotOptimize(levels);
    }
    state.counters["levels"] = static_cast<double>(levels);
    state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_LaunchPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The profile pipeline alone, on samples read once: the launch's share of the pass.
void BM_BuildProfile(benchmark::State& state)
{
    Logger::instance()->setEnabled(0);
    launch_info source;
    source.path = three_hour_launch();
    old_info_loader loader(&source);
    if (loader.load_info() || loader.load_crd() || loader.load_tu()) {
        state.SkipWithError("the launch files were not read");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        launch_info launch;
        launch.quiet = 1;
        launch.station_height = source.station_height;
        launch.station_latitude = source.station_latitude;
        launch.station_longitude = source.station_longitude;
        launch.ground_pressure = source.ground_pressure;
        launch.ground_wind_direction = source.ground_wind_direction;
        launch.ground_wind_speed = source.ground_wind_speed;
        launch.start_year = source.start_year;
        launch.start_month = source.start_month;
        launch.start_day = source.start_day;
        launch.start_hour = source.start_hour;
        launch.start_minute = source.start_minute;
        for (const auto& c : source.crd_points)
            launch.add_crd_point(c.time, c.range, c.azimuth, c.elevation);
        for (const auto& s : source.tu_points)
            launch.add_tu_point(s.time, s.temperature, s.humidity);
        state.ResumeTiming();
        launch.build_profile();
        if (!launch.profile_ok) {
            state.SkipWithError("the profile was not built");
            break;
        }
    }
    state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_BuildProfile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
