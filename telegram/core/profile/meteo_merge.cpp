#include "launch/launch_info.h"

#include "base/logger.h"
#include "profile/sun_altitude.h"
#include "settings/equation_set.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool within_temperature_range(const tu_point& s)
{
    return s.temperature >= -90.0f && s.temperature <= 90.0f;
}

// The telemetry cursor of the merge with its humidity cleaning. A cleaning pass walks the
// samples from the cursor on with a carried humidity: a humidity above 100 % or at or below
// 4 % takes the carried value, one below 3 % becomes 3 %, and a sample at or before the launch
// moves the cursor past itself and ends the pass.
class telemetry_cursor {
public:
    explicit telemetry_cursor(std::vector<tu_point>& samples)
        : samples_(samples), inert_from_(samples.size())
    {
        reset();
        shrink_inert_suffix();
    }

    void reset()
    {
        position_ = 1;
        carried_ = samples_.empty() ? 0.0f : samples_.front().humidity;
    }

    void clean()
    {
        const size_t n = samples_.size();
        for (size_t i = position_; i < n; ++i) {
            if (i >= inert_from_) {
                // No pass changes these samples; each leaves its own humidity as the carried value.
                carried_ = samples_[n - 1].humidity;
                break;
            }
            tu_point& s = samples_[i];
            if (s.humidity > 100.0f || s.humidity <= 4.0f)
                s.humidity = carried_;
            carried_ = s.humidity;
            if (within_temperature_range(s) && s.humidity < 3.0f)
                s.humidity = 3.0f;
            if (within_temperature_range(s) && s.time <= 0.0f) {
                position_ = i + 1;
                break;
            }
        }
        shrink_inert_suffix();
    }

    size_t position() const { return position_; }
    void move_to(size_t position) { position_ = position; }

private:
    // A sample that a pass leaves as it is whatever the carried value.
    static bool inert(const tu_point& s)
    {
        return s.humidity > 4.0f && s.humidity <= 100.0f &&
               !(within_temperature_range(s) && s.time <= 0.0f);
    }
    void shrink_inert_suffix()
    {
        while (inert_from_ > 0 && inert(samples_[inert_from_ - 1]))
            --inert_from_;
    }

    std::vector<tu_point>& samples_;
    size_t inert_from_;
    size_t position_ = 1;
    float carried_ = 0;
};

float on_line(float t, float t0, float v0, float t1, float v1)
{
    return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
}

using level_list = std::vector<profile_level>;
using telemetry = std::vector<tu_point>;

// Temperature and humidity of every level from the telemetry at its time.
void fill_levels_from_telemetry(level_list& levels, const telemetry& tu_points,
                                telemetry_cursor& cursor)
{
    const size_t m = tu_points.size();
    const size_t coordinate_levels = levels.size();
    for (size_t k = 1; k < coordinate_levels; ++k) {
        profile_level& l = levels[k];
        if (l.time < 0)
            continue;
        cursor.clean();
        for (size_t i = cursor.position(); i < m; ++i) {
            const tu_point& s = tu_points[i];
            bool matched = false;
            if (s.time == l.time) {
                l.temperature = s.temperature;
                l.humidity = s.humidity;
                matched = true;
            } else if (i > 0 && i + 1 < m && tu_points[i - 1].time < l.time &&
                       l.time < tu_points[i + 1].time) {
                const tu_point& a = tu_points[i - 1];
                const tu_point& b = tu_points[i + 1];
                l.temperature = on_line(l.time, a.time, a.temperature, b.time, b.temperature);
                l.humidity = on_line(l.time, a.time, a.humidity, b.time, b.humidity);
                matched = true;
            }
            if (matched) {
                l.has_meteo = 1;
                l.sp_t = 0;
                l.sp_u = 0;
                cursor.move_to(i);
                break;
            }
        }
    }
}

// A meteo-only level for every telemetry sample in a second without a coordinate sample, up to
// the time of the last level.
void add_meteo_only_levels(level_list& levels, const telemetry& tu_points,
                           const std::vector<crd_point>& crd_points, float last_level_time,
                           telemetry_cursor& cursor)
{
    Logger* log = Logger::instance();
    cursor.reset();
    cursor.clean();
    log->log("Drosmin: TU check 2 completed.\n");
    log->log("Drosmin: ascent current max time: %f\n", last_level_time);
    std::vector<long long> crd_seconds;
    crd_seconds.reserve(crd_points.size());
    for (const auto& c : crd_points)
        crd_seconds.push_back(static_cast<long long>(std::trunc(c.time)));
    if (!std::is_sorted(crd_seconds.begin(), crd_seconds.end()))
        std::sort(crd_seconds.begin(), crd_seconds.end());
    // The samples come in time order, nearly always: the search for a sample's second goes on
    // from the one before, and is made afresh only when the time goes back.
    auto at = crd_seconds.begin();
    long long previous = std::numeric_limits<long long>::min();
    for (size_t i = cursor.position(); i < tu_points.size(); ++i) {
        const tu_point& s = tu_points[i];
        const auto second = static_cast<long long>(std::trunc(s.time));
        if (second < previous)
            at = std::lower_bound(crd_seconds.begin(), crd_seconds.end(), second);
        previous = second;
        while (at != crd_seconds.end() && *at < second)
            ++at;
        if (at != crd_seconds.end() && *at == second)
            continue;
        if (s.time >= last_level_time)
            break;
        profile_level l;
        l.time = s.time;
        l.temperature = s.temperature;
        l.humidity = s.humidity;
        l.wind_speed = -1;
        l.wind_direction = -1;
        l.has_meteo = 1;
        l.meteo_only = 1;
        levels.push_back(l);
    }
}

// The levels the radiation correction could not be computed for: how many, and the message
// about the first of them.
struct radiation_failures {
    int count = 0;
    QString first;
};

// Radiation correction of the temperature by the formula set, with the Sun's altitude at each
// level's moment.
radiation_failures correct_radiation(level_list& levels, std::int64_t launch_time, float longitude,
                                     float latitude)
{
    Logger* log = Logger::instance();
    EquationSet& formulas = *EquationSet::instance();
    sun_altitude_track sun(longitude, latitude, launch_time);
    radiation_failures failed;
    for (size_t k = 1; k < levels.size(); ++k) {
        profile_level& l = levels[k];
        const std::int64_t moment = launch_time + static_cast<std::int64_t>(std::trunc(l.time));
        const float sun_alt = static_cast<float>(sun.altitude(moment));
        const double start_h = formulas.evaluateStartH(sun_alt);
        if (!(l.height >= start_h))
            continue;
        const float t = l.temperature;
        const double active = formulas.evaluateRadAct(l.height, sun_alt, t);
        double add = 0;
        if (active > 0)
            add = formulas.evaluateRadCorrection(l.height, sun_alt, t) * active;
        double mul = (formulas.evaluateRadMul(l.height, sun_alt, t) - 1.0) * active + 1.0;
        if (!std::isfinite(add) || !std::isfinite(mul)) {
            // A correction that cannot be computed leaves the measured temperature as it is.
            if (failed.count++ == 0)
                failed.first =
                    QString(
                        "Радиационная поправка не может быть вычислена. Высота:%1Высота Солнца:%2")
                        .arg(QString::number(l.height, 'g', 6), QString::number(sun_alt, 'g', 6));
            log->log("Drosmin: radiation correction failed at height %f sun altitude %f\n",
                     l.height, sun_alt);
            if (!std::isfinite(add))
                add = 0;
            if (!std::isfinite(mul))
                mul = 1;
        }
        l.temperature = static_cast<float>(mul * t + add);
        l.rad_correction = static_cast<float>(add);
        l.sun_altitude = sun_alt;
    }
    return failed;
}

} // namespace

void launch_info::insert_meteo_points()
{
    Logger* log = Logger::instance();
    log->log("ok1\n");
    sun_elevation = compute_sun_elevation(launch_time);
    if (levels.empty())
        return;

    telemetry_cursor cursor(tu_points);
    fill_levels_from_telemetry(levels, tu_points, cursor);
    log->log("Drosmin: insert TU points to CRD data completed.\n");

    if (tu_points.size() > 5)
        add_meteo_only_levels(levels, tu_points, crd_points, last_level_time, cursor);
    log->log("Drosmin: Insert extra TU points to profile completed(zero data).\n");

    sort_levels_by_time();

    // Position, height and pressure of the meteo-only levels from their neighbours in time.
    for (size_t k = 1; k < levels.size(); ++k) {
        const profile_level& l = levels[k];
        if (l.std_isobar != 0 || l.time == 0)
            continue;
        interpolate_position(static_cast<int>(k), true);
    }
    log->log("Drosmin: TU Approx OK.\n");

    const radiation_failures failed =
        correct_radiation(levels, launch_time, station_longitude, station_latitude);
    if (failed.count > 0)
        report_problem(
            "Ошибка радиацонной поправки",
            failed.count == 1
                ? failed.first
                : QString("%1\n(уровней без поправки: %2)").arg(failed.first).arg(failed.count));
    log->log("Drosmin: radiation addition.\n");
}
