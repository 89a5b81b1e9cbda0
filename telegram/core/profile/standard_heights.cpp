#include "launch/launch_info.h"

#include "base/logger.h"
#include "profile/wind_computation.h"

#include <algorithm>
#include <cmath>

namespace {

bool has_any_mark(const profile_level& l)
{
    return l.sp_t || l.sp_u || l.sp_d || l.sp_v;
}

void set_all_marks(profile_level& l, unsigned char on)
{
    l.sp_t = l.sp_u = l.sp_d = l.sp_v = on;
}

float on_height(float h, float h0, float v0, float h1, float v1)
{
    return v0 + (v1 - v0) * (h - h0) / (h1 - h0);
}

// Position of the first pair of neighbouring levels that encloses height h strictly, or -1.
int enclosing_pair(const std::vector<profile_level>& levels, float h)
{
    for (size_t i = 1; i < levels.size(); ++i)
        if (levels[i - 1].height < h && h < levels[i].height)
            return static_cast<int>(i);
    return -1;
}

// The steps of insert_standard_height.

// The height of the highest level above the first that has a wind; not_found when none has.
float top_wind_height(const std::vector<profile_level>& levels)
{
    for (int i = static_cast<int>(levels.size()) - 1; i >= 1; --i)
        if (levels[i].wind_speed >= 0)
            return levels[i].height;
    return launch_info::not_found;
}

// Wind neighbours of height h: the first coordinate level above h with a wind (the last but
// one level when there is none) ...
int wind_level_above(const std::vector<profile_level>& levels, float h)
{
    const int n = static_cast<int>(levels.size());
    for (int i = 0; i < n - 1; ++i) {
        const profile_level& l = levels[i];
        if (l.wind_direction >= 0 && l.wind_speed >= 0 && l.range != 0 && l.height > h)
            return i;
    }
    return n - 2;
}

// ... and the nearest coordinate level below h with a wind speed, searched down from that one;
// -1 when there is none.
int wind_level_below(const std::vector<profile_level>& levels, int above, float h)
{
    for (int i = above; i >= 0; --i) {
        const profile_level& l = levels[i];
        if (l.wind_speed >= 0 && l.range != 0 && l.height < h)
            return i;
    }
    return -1;
}

// The first coordinate level above h, the last level aside; -1 when there is none.
int coordinate_level_above(const std::vector<profile_level>& levels, float h)
{
    for (int i = 0; i < static_cast<int>(levels.size()) - 1; ++i)
        if (levels[i].range != 0 && levels[i].height > h)
            return i;
    return -1;
}

// The nearest coordinate level below h under the level `above`; -1 when there is none.
int coordinate_level_below(const std::vector<profile_level>& levels, int above, float h)
{
    for (int i = above - 1; i >= 0; --i)
        if (levels[i].range != 0 && levels[i].height < h)
            return i;
    return -1;
}

// A marked neighbour within 5 m of h becomes the standard height itself, at h cut to whole
// metres; true when one did and no level is to be inserted.
bool mark_neighbour_as_standard(profile_level& lower, profile_level& upper, float h, Logger* log)
{
    if (std::fabs(lower.height / 10 - h / 10) < 0.5f && has_any_mark(lower)) {
        log->log("Drosmin: l=h, replace, delete nitem\n");
        lower.std_height = 1;
        lower.height = std::trunc(h);
        return true;
    }
    if (std::fabs(upper.height / 10 - h / 10) < 0.5f && has_any_mark(upper)) {
        log->log("Drosmin: h=gnd, delete nitem\n");
        upper.std_height = 1;
        upper.height = std::trunc(h);
        return true;
    }
    return false;
}

// Time, pressure, temperature, humidity and dew-point depression of the level at height h,
// linear in height between its coordinate neighbours.
void interpolate_meteo(profile_level& l, float h, const profile_level& lower,
                       const profile_level& upper)
{
    l.height = h;
    l.time = on_height(h, lower.height, lower.time, upper.height, upper.time);
    l.pressure = on_height(h, lower.height, lower.pressure, upper.height, upper.pressure);
    l.temperature = on_height(h, lower.height, lower.temperature, upper.height, upper.temperature);
    l.humidity = on_height(h, lower.height, lower.humidity, upper.height, upper.humidity);
    l.dew_point_depression = on_height(h, lower.height, lower.dew_point_depression, upper.height,
                                       upper.dew_point_depression);
}

// The wind of the level at height h between its wind neighbours wl (below) and wu, when wu lies
// above h; each of speed and direction only where wu has it.
void interpolate_wind(profile_level& l, float h, const profile_level& wl, const profile_level& wu)
{
    if (wu.height > h) {
        if (wu.wind_speed >= 0)
            l.wind_speed = on_height(h, wl.height, wl.wind_speed, wu.height, wu.wind_speed);
        if (wu.wind_direction >= 0)
            l.wind_direction = interpolate_direction(wu.wind_direction, wl.wind_direction,
                                                     wu.height, wl.height, h);
    }
}

} // namespace

void launch_info::insert_zero_level()
{
    sun_elevation = compute_sun_elevation(launch_time);
    const auto c0 = std::find_if(crd_points.begin(), crd_points.end(),
                                 [](const crd_point& c) { return c.time == 0; });
    const auto m0 = std::find_if(tu_points.begin(), tu_points.end(),
                                 [](const tu_point& s) { return s.time == 0; });
    if (c0 == crd_points.end() || m0 == tu_points.end()) {
        report_problem("! ВНИМАНИЕ !", "Не найден нулевой уровень.");
        return;
    }
    profile_level g;
    const crd_point& c = *c0;
    g.time = 0;
    g.height = 0;
    g.range = c.range;
    g.azimuth = c.azimuth;
    g.elevation = c.elevation;
    g.x = c.range * std::cos(c.elevation) * std::cos(c.azimuth);
    g.z = c.range * std::cos(c.elevation) * std::sin(c.azimuth);
    g.wind_direction = ground_wind_direction;
    g.wind_speed = ground_wind_speed;
    g.pressure = ground_pressure;
    g.temperature = m0->temperature;
    g.humidity = m0->humidity;
    ground_temperature = g.temperature;
    ground_humidity = g.humidity;
    set_all_marks(g, 1);
    levels.push_back(g);
}

void launch_info::calculate_standard_heights()
{
    if (levels.empty())
        return;
    Logger* log = Logger::instance();
    const float top_h =
        levels.back().height < -9998.0f ? levels.front().height : levels.back().height;
    const float max_h = station_height + top_h;

    for (int b = 500; b <= 2500; b += 500) {
        const float h = static_cast<float>(b - station_height);
        if (levels.front().height <= h && enclosing_pair(levels, h) >= 0) {
            log->log("Drosmin: 1 Standart height: %f\n", h);
            insert_standard_height(h, profile_level{});
        }
    }
    sort_levels_by_time();

    for (int b = 3000; b < max_h; b += 1000) {
        const float h = static_cast<float>(b - station_height);
        if (enclosing_pair(levels, h) >= 0) {
            log->log("Drosmin: 2 Standart height: %f MAXH: %f \n", h, top_height());
            insert_standard_height(h, profile_level{});
        }
    }
    sort_levels_by_time();

    for (size_t k = 1; k < levels.size(); ++k) {
        const profile_level& l = levels[k];
        if (!l.std_height || l.time == 0)
            continue;
        interpolate_position(static_cast<int>(k), false);
    }
}

void launch_info::insert_standard_height(float h, profile_level level)
{
    Logger* log = Logger::instance();
    const int n = static_cast<int>(levels.size());
    if (n < 2 || h > levels.back().height)
        return;

    const float top_wind = top_wind_height(levels);
    const int u = wind_level_above(levels, h);
    const int lw = wind_level_below(levels, u, h);

    // Data neighbours: the nearest coordinate levels above and below h.
    const int hi = coordinate_level_above(levels, h);
    if (hi < 0) {
        log->log("Drosmin: end point is a stdh, delete nitem (2)\n");
        return;
    }
    const int lo = coordinate_level_below(levels, hi, h);
    if (lo < 0)
        return;
    profile_level& lower = levels[lo];
    profile_level& upper = levels[hi];
    log->log("Drosmin: lot_item t:%f h:%f\n", lower.time, lower.height);
    log->log("Drosmin: hit_item t:%f h:%f\n", upper.time, upper.height);
    if (mark_neighbour_as_standard(lower, upper, h, log))
        return;

    profile_level& l = level;
    interpolate_meteo(l, h, lower, upper);
    // Wind only between two wind levels that enclose h: none is made up above the last one.
    l.wind_speed = -1;
    l.wind_direction = -1;
    if (lw >= 0 && h <= top_wind)
        interpolate_wind(l, h, levels[lw], levels[u]);
    l.std_isobar = 0;
    l.x = l.z = l.ascent_rate = l.dx = l.dz = l.dt = l.range = 0;
    set_all_marks(l, 0);
    l.std_height = 1;
    log->log("Drosmin: insert t:%f h:%f\n", l.time, l.height);
    const auto at = std::upper_bound(levels.begin(), levels.end(), level, level_time_less);
    levels.insert(at, level);
}

void launch_info::mark_meteo_gaps()
{
    const auto in_gap = [](const profile_level& l) { return l.table_pressure < 0.0001f; };
    for (size_t a = 2; a < levels.size(); ++a) {
        profile_level& top = levels[a];
        if (in_gap(top) || !in_gap(levels[a - 1]))
            continue;
        size_t b = a - 1;
        while (b >= 1 && !(levels[b].table_pressure > 0.0001f))
            --b;
        if (b < 1)
            continue;
        if (levels[b].table_pressure - top.table_pressure <= 20.0f)
            continue;
        set_all_marks(levels[b - 1], 1);
        set_all_marks(top, 1);
        for (size_t i = b; i < a; ++i) {
            profile_level& l = levels[i];
            l.no_meteo = 1;
            if (l.tropopause == 0 && l.std_isobar == 0 && l.std_height == 0)
                set_all_marks(l, 0);
        }
    }
}

namespace {

// The observer's edits outlive a merge: an added mark wins, then a deleted one.
void keep_edits(profile_level& survivor, const profile_level& removed)
{
    using mark = unsigned char profile_level::*;
    const struct {
        mark special, added, deleted;
    } kinds[] = {
        {&profile_level::sp_t, &profile_level::added_t, &profile_level::deleted_t},
        {&profile_level::sp_u, &profile_level::added_u, &profile_level::deleted_u},
        {&profile_level::sp_d, &profile_level::added_d, &profile_level::deleted_d},
        {&profile_level::sp_v, &profile_level::added_v, &profile_level::deleted_v},
    };
    for (const auto& k : kinds) {
        if (removed.*k.added) {
            survivor.*k.special = 1;
            survivor.*k.added = 1;
            survivor.*k.deleted = 0;
        } else if (removed.*k.deleted && !(survivor.*k.added)) {
            survivor.*k.special = 0;
            survivor.*k.deleted = 1;
        }
    }
}

} // namespace

void launch_info::merge_duplicate_levels()
{
    Logger* log = Logger::instance();
    const auto log_first = [&] {
        if (!levels.empty()) {
            const profile_level& f = levels.front();
            log->log("fffirst level isob %f %f %f %f\n", f.time, f.height, f.pressure, f.elevation);
        }
    };
    log_first();
    if (levels.size() < 2)
        return;

    // The levels kept are moved to the front; the last of them, p, is compared with the next, q.
    size_t kept = 0;
    bool kept_earlier = false;
    for (size_t i = 1; i < levels.size(); ++i) {
        profile_level& p = levels[kept];
        profile_level& q = levels[i];
        const bool duplicate =
            std::fabs(p.time - q.time) < 1.0f && (p.time >= 1.0f || q.time >= 1.0f);
        const bool apart =
            (p.std_isobar != 0 && q.std_isobar != 0) || (p.std_height && q.std_height);
        if (!duplicate || apart) {
            levels[++kept] = q;
            continue;
        }
        bool keep_p;
        if (q.std_height)
            keep_p = false;
        else if (p.std_height)
            keep_p = true;
        else if (q.std_isobar != 0)
            keep_p = false;
        else if (p.std_isobar != 0)
            keep_p = true;
        else
            keep_p = kept_earlier;
        kept_earlier = keep_p;

        profile_level& survivor = keep_p ? p : q;
        const profile_level& removed = keep_p ? q : p;
        if (removed.tropopause != 0)
            survivor.tropopause = removed.tropopause;
        survivor.sp_t |= removed.sp_t;
        survivor.sp_u |= removed.sp_u;
        survivor.sp_d |= removed.sp_d;
        survivor.sp_v |= removed.sp_v;
        keep_edits(survivor, removed);
        if (removed.max_wind_vr != 0 || removed.max_wind_m != 0) {
            survivor.max_wind_vr = removed.max_wind_vr;
            survivor.max_wind_m = removed.max_wind_m;
            survivor.shear_below = removed.shear_below;
            survivor.shear_above = removed.shear_above;
        }
        if (removed.std_isobar != 0) {
            survivor.pressure = removed.pressure;
            survivor.std_isobar = 1;
        }
        if (removed.std_height)
            survivor.std_height = removed.std_height;
        if (!keep_p)
            p = q;
    }
    levels.resize(kept + 1);
    sort_levels_by_time();
    log_first();
}
