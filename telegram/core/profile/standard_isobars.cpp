#include "profile/standard_isobars.h"

#include "base/logger.h"
#include "launch/launch_info.h"
#include "profile/wind_computation.h"
#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

double saturation_vapour_pressure(double t)
{
    const double T = t + 273.15;
    return 6.108 *
           std::exp(6868.9448 * (0.0036609921288669233 - 1.0 / T) - 5.2802 * std::log(T / 273.15));
}

namespace {

// Saturation pressures at the bracket bounds -110, -105, ..., 95 degC, computed once.
struct bracket_table {
    static constexpr int first = -110;
    static constexpr int step = 5;
    static constexpr int count = 42;
    double e[count];
    bracket_table()
    {
        for (int i = 0; i < count; ++i)
            e[i] = saturation_vapour_pressure(first + i * step);
    }
};

const bracket_table& brackets()
{
    static const bracket_table table;
    return table;
}

} // namespace

std::optional<double> dew_point_of_vapour_pressure(double e)
{
    // Bracket e between saturation pressures 5 degC apart, then solve E(t) = e inside the
    // bracket by Newton's method on the same formula (E grows with t), kept inside the bracket.
    const bracket_table& table = brackets();
    for (int i = 1; i < bracket_table::count; ++i) {
        if (!(table.e[i - 1] < e && e <= table.e[i]))
            continue;
        const double lo = bracket_table::first + (i - 1) * bracket_table::step;
        const double hi = lo + bracket_table::step;
        double t = lo + (e - table.e[i - 1]) / (table.e[i] - table.e[i - 1]) * bracket_table::step;
        for (int k = 0; k < 30; ++k) {
            const double T = t + 273.15;
            const double E = saturation_vapour_pressure(t);
            const double slope = E * (6868.9448 / (T * T) - 5.2802 / T);
            const double next = std::clamp(t - (E - e) / slope, lo, hi);
            if (std::fabs(next - t) < 1e-10)
                return next;
            t = next;
        }
        return t;
    }
    return std::nullopt;
}

namespace {

bool has_wind(const profile_level& l)
{
    return std::fabs(l.wind_speed + 1) >= 0.05f && l.wind_speed >= 0 && l.wind_direction >= 0;
}

bool has_positive_wind(const profile_level& l)
{
    return l.wind_direction > 0 && l.wind_speed > 0;
}

// Linear in x between (xa, ya) and (xb, yb); ya when the two x coincide.
float linear(float xa, float ya, float xb, float yb, float x)
{
    return xa == xb ? ya : ya + (yb - ya) / (xb - xa) * (x - xa);
}

using level_list = std::vector<profile_level>;

// The level `upper`, the first with a pressure below `pressure`, and the level `lower`, the
// nearest one under it with a pressure above; false when the profile does not cross the surface.
bool bracketing_levels(const level_list& levels, float pressure, int& lower, int& upper)
{
    const int n = static_cast<int>(levels.size());
    int r = 0;
    while (r < n && !(levels[r].pressure < pressure))
        ++r;
    if (r == 0 || r >= n)
        return false;
    int q = r - 1;
    while (q > 0 && !(levels[q].pressure > pressure))
        --q;
    lower = q;
    upper = r;
    return true;
}

// The standard-isobar level of `pressure` between the levels `Q` under it and `R` above it: the
// height by pressure, the measured values by height and the position by time.
profile_level isobaric_level(const profile_level& Q, const profile_level& R, float pressure)
{
    profile_level N;
    N.pressure = pressure;
    N.table_pressure = pressure;
    N.height = linear(Q.pressure, Q.height, R.pressure, R.height, pressure);
    const float h = N.height;
    N.time = linear(Q.height, Q.time, R.height, R.time, h);
    N.temperature = linear(Q.height, Q.temperature, R.height, R.temperature, h);
    N.humidity = linear(Q.height, Q.humidity, R.height, R.humidity, h);
    N.dew_point_depression =
        linear(Q.height, Q.dew_point_depression, R.height, R.dew_point_depression, h);
    N.ascent_rate = linear(Q.height, Q.ascent_rate, R.height, R.ascent_rate, h);
    N.std_isobar = 1;
    N.meteo_only = 0;
    N.x = linear(Q.time, Q.x, R.time, R.x, N.time);
    N.z = linear(Q.time, Q.z, R.time, R.z, N.time);
    N.range = linear(Q.time, Q.range, R.time, R.range, N.time);
    N.azimuth = std::atan2(std::sin(Q.azimuth), std::cos(Q.azimuth));
    if (N.azimuth < 0)
        N.azimuth += 2 * static_cast<float>(M_PI);
    N.elevation = std::atan2((std::sin(Q.elevation) + std::sin(R.elevation)) / 2,
                             (std::cos(Q.elevation) + std::cos(R.elevation)) / 2);
    return N;
}

// Wind of the level `N` between the levels `lower` and `upper`, from the nearest levels with
// wind below and above. Above the highest wind level the surface has no wind, as every other
// level there.
void interpolate_surface_wind(const level_list& levels, int lower, int upper, profile_level& N)
{
    const int n = static_cast<int>(levels.size());
    const float h = N.height;
    int wl = lower;
    while (wl > 0 && !has_positive_wind(levels[wl]))
        --wl;
    int wu = upper;
    while (wu < n - 1 && !has_positive_wind(levels[wu]))
        ++wu;
    const profile_level& Wl = levels[wl];
    const profile_level& Wu = levels[wu];
    if (has_wind(Wu) && has_wind(Wl)) {
        N.wind_direction =
            interpolate_direction(Wu.wind_direction, Wl.wind_direction, Wu.height, Wl.height, h);
        N.wind_speed = linear(Wl.height, Wl.wind_speed, Wu.height, Wu.wind_speed, h);
    } else {
        N.wind_direction = -1;
        N.wind_speed = -1;
    }
}

bool is_considered(const profile_level& l, bool first)
{
    return first || l.has_meteo || l.std_isobar || l.std_height || l.tropopause != 0;
}

} // namespace

void launch_info::calculate_isobars(bool no_100hpa_marks)
{
    calculate_isobars(no_100hpa_marks, settings::instance()->override100mbIsobar());
}

void launch_info::calculate_isobars(bool no_100hpa_marks, bool override_100hpa)
{
    Logger* log = Logger::instance();
    log->log("Drosmin: calculation of isobares.\n");
    if (levels.empty())
        return;
    log->log("Drosmin: begin vel %f.\n", levels.front().wind_speed);
    float minP = 1200;
    for (const auto& l : levels)
        minP = std::min(minP, l.pressure);
    log->log("Drosmin: min press %f.\n", minP);

    const int count = static_cast<int>(std::size(standard_isobars));
    for (int i = 0; i < count; ++i) {
        const float B = standard_isobars[i];
        auto existing = std::find_if(levels.begin(), levels.end(), [B](const profile_level& l) {
            return std::fabs(l.pressure - B) <= 0.009f;
        });
        if (existing != levels.end()) {
            profile_level& l = *existing;
            log->log("isobare %f %f %f %f ignored\n", B, l.pressure, l.height, l.time);
            l.pressure = B;
            l.table_pressure = B;
            l.std_isobar = 1;
            continue;
        }
        log->log("Drosmin: isobaric #%d %f.\n", i, B);
        if (minP > B) {
            log->log("Drosmin: isobaric surface #%d , %f break %f.\n", i, B, minP);
            break;
        }
        if (B > levels.front().pressure)
            continue;

        int q, r;
        if (!bracketing_levels(levels, B, q, r))
            continue;
        const profile_level& R = levels[r];
        const profile_level& Q = levels[q];
        log->log("Drosmin: hi item %f %f %f %f.\n", R.time, R.range, R.azimuth, R.elevation);
        log->log("Drosmin: lo item %f %f %f %f.\n", Q.time, Q.range, Q.azimuth, Q.elevation);

        profile_level N = isobaric_level(Q, R, B);
        interpolate_surface_wind(levels, q, r, N);
        if (B == 100 && !no_100hpa_marks) {
            if (!t_point_below_100hpa)
                N.sp_t = 1;
            if (!wind_point_below_100hpa) {
                N.sp_v = 1;
                N.sp_d = 1;
            }
        }
        log->log("Insert isobar %f %f %f %f\n", N.time, N.height, N.pressure, N.elevation);
        levels.insert(levels.begin() + r, N);
    }

    sort_levels_by_time();

    mark_dew_point_depressions();
    position_isobaric_levels();
    mark_100hpa_level(override_100hpa);

    const profile_level& first = levels.front();
    log->log("ffirst level isob %f %f %f %f\n", first.time, first.height, first.pressure,
             first.elevation);
}

// Dew-point depression; the lowest and the highest level of each saturated run become
// humidity special points.
void launch_info::mark_dew_point_depressions()
{
    bool was_saturated = false;
    profile_level* last_saturated = nullptr;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        profile_level& l = levels[k];
        if (!is_considered(l, k == 0)) {
            l.dew_point_depression = 0;
            continue;
        }
        const double e = l.humidity * saturation_vapour_pressure(l.temperature) * 0.01;
        const std::optional<double> td = dew_point_of_vapour_pressure(e);
        if (!td)
            continue;
        if (std::fabs(l.humidity - 100) <= 0.5f) {
            l.dew_point_depression = 0;
            if (!was_saturated)
                l.sp_u = 1;
            last_saturated = &l;
            was_saturated = true;
        } else {
            l.dew_point_depression = static_cast<float>(l.temperature - *td);
            if (was_saturated && last_saturated)
                last_saturated->sp_u = 1;
            was_saturated = false;
        }
    }
}

// Isobaric levels without a slant range take their position from the profile.
void launch_info::position_isobaric_levels()
{
    for (std::size_t k = 1; k < levels.size(); ++k) {
        const profile_level& l = levels[k];
        if (l.std_isobar == 0 || l.time == 0 || l.range != 0)
            continue;
        interpolate_position(static_cast<int>(k), true);
    }
}

// The 100 hPa level is a temperature special point unless one lies just below it.
void launch_info::mark_100hpa_level(bool override_100hpa)
{
    profile_level* e100 = nullptr;
    bool t_below = false;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        profile_level& l = levels[k];
        if (std::fabs(l.pressure - 100) <= 0.001f)
            e100 = &l;
        if (k > 0 && l.pressure > 100 && l.pressure < 110 && l.sp_t)
            t_below = true;
    }
    if (!(t_below && !override_100hpa) && e100) {
        e100->sp_t = 1;
        if (override_100hpa) {
            e100->sp_v = 1;
            e100->sp_d = 1;
        }
    }
}
