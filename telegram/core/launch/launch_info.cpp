/*
 * Keeps the samples and the profile levels of one launch and answers queries on them. Coordinate
 * and temperature-humidity samples enter through the add functions, which drop non-finite or
 * out-of-range values; coordinate samples must also arrive in non-decreasing time. Levels are
 * ordered by time, and a level missing its position or pressure gets it by linear interpolation in
 * time from other levels, with a separate rule per field for which levels may serve. Special-point
 * marks of four kinds are set, deleted and cleared through one mapping from kind to mark fields.
 * Lookups scan the levels in stored order and return not_found when no level matches.
 */
#include "launch/launch_info.h"

#include "base/logger.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite(float a, float b, float c)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// Whether a level may serve as a neighbour when a field is interpolated.
bool has_position(const profile_level& l)
{
    // Standard-isobar levels never serve; position fields need a nonzero range, which
    // interpolate_position also reads as the sign of a measured position.
    return l.std_isobar == 0 && l.range != 0;
}
bool has_temperature(const profile_level& l)
{
    return l.std_isobar == 0 && l.has_meteo != 0;
}
bool has_humidity(const profile_level& l)
{
    // Humidity takes only levels with a zero range, the reverse of the position rule.
    return l.std_isobar == 0 && l.range == 0;
}

// The special-point mark, the added mark and the deleted mark of one kind on a level.
struct kind_marks {
    unsigned char* special;
    unsigned char* added;
    unsigned char* deleted;
};

// Points m at the three marks of the kind; for an unknown kind m is left as it was, and false
// tells the caller to stop.
bool marks_of(profile_level& l, int type, kind_marks& m)
{
    switch (type) {
    case sp_kind_temperature:
        m = {&l.sp_t, &l.added_t, &l.deleted_t};
        return true;
    case sp_kind_humidity:
        m = {&l.sp_u, &l.added_u, &l.deleted_u};
        return true;
    case sp_kind_wind_direction:
        m = {&l.sp_d, &l.added_d, &l.deleted_d};
        return true;
    case sp_kind_wind_speed:
        m = {&l.sp_v, &l.added_v, &l.deleted_v};
        return true;
    default:
        return false;
    }
}

// Linear interpolation in time of one field at position k, between the nearest valid
// neighbours. The first level is never an earlier neighbour except for the second level,
// which has no other. Equal neighbour times give the earlier neighbour's value.
template <typename Field, typename Valid>
float interpolate(const std::vector<profile_level>& levels, int k, Field field, Valid valid)
{
    const int n = static_cast<int>(levels.size());
    if (k < 0 || k >= n)
        return launch_info::not_found;
    // The ends return their own value, so the first and last levels are never interpolated.
    if (k == 0)
        return field(levels.front());
    if (k == n - 1)
        return field(levels.back());

    // With k equal to 1 the first level is the only earlier one; for a larger k, when no level
    // from 1 to k-1 is valid, level 1 serves anyway.
    int earlier = 0;
    if (k > 1) {
        earlier = 1;
        for (int i = k - 1; i >= 1; --i) {
            if (valid(levels[i])) {
                earlier = i;
                break;
            }
        }
    }
    // When no later level is valid, the last level serves.
    int later = n - 1;
    for (int i = k + 1; i < n; ++i) {
        if (valid(levels[i])) {
            later = i;
            break;
        }
    }

    const profile_level& a = levels[earlier];
    const profile_level& b = levels[later];
    const float span = b.time - a.time;
    if (span == 0.0f)
        return field(a);
    // Example: neighbours at 10 s and 30 s with values 100 and 200, and level k at 20 s, give 100
    // + 100 / 20 * 10 = 150.
    return field(a) + (field(b) - field(a)) / span * (levels[k].time - a.time);
}

} // namespace

launch_info::launch_info() = default;

launch_info::~launch_info() = default;

void launch_info::clear()
{
    levels.clear();
    crd_points.clear();
    raw_crd_points.clear();
    tu_points.clear();
    raw_tu_points.clear();
    rejected_t.clear();
    rejected_u.clear();
}

namespace {

// Shared rule of the two coordinate lists: samples only in non-decreasing time order, and a
// zero range at the start stored as 1 m (the ground position).
void append_crd(std::vector<crd_point>& list, float& last_time, float time, float range,
                float azimuth, float elevation)
{
    // A sample earlier than the last accepted one is dropped; last_crd_time is shared by both
    // lists, so a raw sample is also checked against processed ones, and the reverse.
    if (!finite(time, range, azimuth) || !std::isfinite(elevation) || time < last_time)
        return;
    last_time = time;
    // For example a sample at time 0.05 with range 0 is stored with range 1.
    const float stored_range = (time < 0.1f && range < 0.1f) ? 1.0f : range;
    list.push_back({time, stored_range, azimuth, elevation, 0});
}

void append_tu(std::vector<tu_point>& list, float time, float temperature, float humidity)
{
    if (!finite(time, temperature, humidity))
        return;
    // Values on the limits, such as a humidity of exactly 100, are kept.
    if (temperature > 70.0f || temperature < -200.0f || humidity > 100.0f || humidity < 0.0f)
        return;
    list.push_back({time, temperature, humidity});
}

} // namespace

void launch_info::add_crd_point(float time, float range, float azimuth, float elevation)
{
    append_crd(crd_points, last_crd_time, time, range, azimuth, elevation);
}

void launch_info::add_raw_crd_point(float time, float range, float azimuth, float elevation)
{
    append_crd(raw_crd_points, last_crd_time, time, range, azimuth, elevation);
}

void launch_info::add_tu_point(float time, float temperature, float humidity)
{
    append_tu(tu_points, time, temperature, humidity);
}

void launch_info::add_raw_tu_point(float time, float temperature, float humidity)
{
    append_tu(raw_tu_points, time, temperature, humidity);
}

void launch_info::clear_special_points(int type)
{
    // An unknown kind returns at the first level, so nothing changes; otherwise every special or
    // added mark of the kind becomes a deleted one, which mark_end_special_points then does not
    // set again.
    for (auto& l : levels) {
        kind_marks m;
        if (!marks_of(l, type, m))
            return;
        if (*m.special || *m.added) {
            *m.special = 0;
            *m.added = 0;
            *m.deleted = 1;
        }
    }
}

profile_level* launch_info::level_at_time(float time)
{
    // The nearest level less than 1 s away; of two equally near, the first in order stays.
    // Example: levels at 10.0 and 10.8 and a time of 10.5 give the level at 10.8.
    profile_level* nearest = nullptr;
    for (auto& l : levels)
        if (std::fabs(l.time - time) < 1.0f &&
            (!nearest || std::fabs(l.time - time) < std::fabs(nearest->time - time)))
            nearest = &l;
    return nearest;
}

void launch_info::add_special_point(float time, int type)
{
    if (levels.empty())
        return;
    // With no level within 1 s the mark goes to the first level.
    profile_level* target = level_at_time(time);
    if (target)
        Logger::instance()->log("%f\n", time);
    else
        target = &levels.front();
    kind_marks m;
    // Setting added and clearing deleted undoes an earlier deletion of this kind on the level.
    if (!marks_of(*target, type, m))
        return;
    *m.deleted = 0;
    *m.added = 1;
    *m.special = 1;
}

void launch_info::delete_special_point(float time, int type)
{
    profile_level* target = level_at_time(time);
    kind_marks m;
    // A time with no level within 1 s, or an unknown kind, changes nothing.
    if (!target || !marks_of(*target, type, m))
        return;
    Logger::instance()->log("hi %f\n", target->time);
    *m.deleted = 1;
    *m.added = 0;
    *m.special = 0;
}

bool launch_info::level_time_less(const profile_level& a, const profile_level& b)
{
    return a.time < b.time;
}

void launch_info::sort_levels_by_time()
{
    // The profile is nearly always in order already, or in two ordered runs (levels appended
    // after the coordinate levels): those are merged, which keeps equal times in their order as
    // a stable sort does.
    const auto run = std::is_sorted_until(levels.begin(), levels.end(), level_time_less);
    // Already in time order: nothing to do.
    if (run == levels.end())
        return;
    // run is the first level earlier than the one before it; with times 1, 3, 5, 2, 4 that is 2,
    // and the rest 2, 4 is ordered, so the two runs are merged.
    if (std::is_sorted(run, levels.end(), level_time_less))
        std::inplace_merge(levels.begin(), run, levels.end(), level_time_less);
    else
        std::stable_sort(levels.begin(), levels.end(), level_time_less);
}

float launch_info::slant_range_at(int k) const
{
    return interpolate(
        levels, k, [](const profile_level& l) { return l.range; }, has_position);
}

float launch_info::azimuth_at(int k) const
{
    return interpolate(
        levels, k, [](const profile_level& l) { return l.azimuth; }, has_position);
}

float launch_info::elevation_at(int k) const
{
    return interpolate(
        levels, k, [](const profile_level& l) { return l.elevation; }, has_position);
}

float launch_info::height_at(int k) const
{
    return interpolate(
        levels, k, [](const profile_level& l) { return l.height; }, has_position);
}

float launch_info::x_at(int k) const
{
    return interpolate(
        levels, k, [](const profile_level& l) { return l.x; }, has_position);
}

float launch_info::z_at(int k) const
{
    return interpolate(
        levels, k, [](const profile_level& l) { return l.z; }, has_position);
}

float launch_info::pressure_at(int k) const
{
    return interpolate(
        levels, k, [](const profile_level& l) { return l.pressure; }, has_position);
}

float launch_info::temperature_at(int k) const
{
    return interpolate(
        levels, k, [](const profile_level& l) { return l.temperature; }, has_temperature);
}

float launch_info::humidity_at(int k) const
{
    return interpolate(
        levels, k, [](const profile_level& l) { return l.humidity; }, has_humidity);
}

// The first level in stored order whose pressure is below p gives the height, without
// interpolation.
float launch_info::height_at_pressure(float p) const
{
    for (const auto& l : levels)
        if (l.pressure < p)
            return l.height;
    return not_found;
}

// The first level in stored order higher than h gives the pressure, without interpolation.
float launch_info::pressure_at_height(float h) const
{
    for (const auto& l : levels)
        if (l.height > h)
            return l.pressure;
    return not_found;
}

// Unlike the two lookups above, equality counts: a level at exactly h is returned.
profile_level* launch_info::level_at_height(float h)
{
    for (auto& l : levels)
        if (l.height >= h)
            return &l;
    return nullptr;
}

float launch_info::wind_direction_at_height(float h) const
{
    // A wind value of -1 or below marks a level without wind, and such levels are skipped.
    for (const auto& l : levels)
        if (l.height > h && l.wind_direction > -1.0f)
            return l.wind_direction;
    return not_found;
}

float launch_info::wind_speed_at_height(float h) const
{
    for (const auto& l : levels)
        if (l.height > h && l.wind_speed > -1.0f)
            return l.wind_speed;
    return not_found;
}

float launch_info::height_at_time(float t) const
{
    if (levels.empty())
        return not_found;
    // Times before the first level or after the last give the end heights; inside, the first
    // non-isobar level at or after t gives the height, without interpolation.
    if (t <= levels.front().time)
        return levels.front().height;
    if (t >= levels.back().time)
        return levels.back().height;
    for (const auto& l : levels)
        if (l.std_isobar == 0 && l.time >= t)
            return l.height;
    return not_found;
}

std::vector<float> launch_info::wind_heights() const
{
    std::vector<float> heights;
    // wind_speeds uses the same filter, so the two vectors are parallel, index by index.
    for (const auto& l : levels)
        if (l.wind_speed > -1.0f)
            heights.push_back(l.height);
    return heights;
}

std::vector<float> launch_info::wind_speeds() const
{
    std::vector<float> speeds;
    for (const auto& l : levels)
        if (l.wind_speed > -1.0f)
            speeds.push_back(l.wind_speed);
    return speeds;
}

float launch_info::mean_ascent_rate() const
{
    float sum = 0;
    int count = 0;
    for (const auto& l : levels) {
        // Only rates strictly between -20 and 50 count; with none, the mean is 0.
        if (l.ascent_rate > -20.0f && l.ascent_rate < 50.0f) {
            sum += l.ascent_rate;
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

float launch_info::top_height() const
{
    // The last level with a positive height; 0 when there is none, also when there are no levels.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (it->height > 0)
            return it->height;
    return 0;
}

void launch_info::mark_end_special_points()
{
    if (levels.empty())
        return;
    // A mark the observer deleted stays deleted, at the ends too.
    const auto mark = [](unsigned char& special, unsigned char deleted) {
        if (!deleted)
            special = 1;
    };
    profile_level& first = levels.front();
    mark(first.sp_t, first.deleted_t);
    mark(first.sp_u, first.deleted_u);
    mark(first.sp_d, first.deleted_d);
    mark(first.sp_v, first.deleted_v);
    // The last level gets only temperature and humidity marks; the wind marks go to the last
    // levels that have wind.
    mark(levels.back().sp_t, levels.back().deleted_t);
    mark(levels.back().sp_u, levels.back().deleted_u);

    bool direction_done = false;
    bool speed_done = false;
    // Walks back from the last level to the second, stopping once both wind kinds are marked;
    // level 0 already has its wind marks, and with a single level the loop does not run. Example:
    // if of ten levels only 5 and 7 have a wind direction, level 7 gets the direction mark.
    for (std::size_t i = levels.size() - 1; i >= 1 && !(direction_done && speed_done); --i) {
        profile_level& l = levels[i];
        if (!direction_done && l.wind_direction > -1.0f) {
            mark(l.sp_d, l.deleted_d);
            direction_done = true;
        }
        if (!speed_done && l.wind_speed > -1.0f) {
            mark(l.sp_v, l.deleted_v);
            speed_done = true;
        }
    }
}

void launch_info::interpolate_position(int k, bool with_height)
{
    profile_level& l = levels[k];
    // A zero range means the level has no measured position: its position fields come from
    // neighbouring levels, which interpolate picks without reading level k itself.
    if (l.range == 0) {
        if (with_height)
            l.height = height_at(k);
        l.elevation = elevation_at(k);
        l.azimuth = azimuth_at(k);
        l.x = x_at(k);
        l.z = z_at(k);
    }
    // Pressure is filled whenever it is zero, also on levels with a measured position.
    if (l.pressure == 0)
        l.pressure = pressure_at(k);
    // The range is filled last because the check above reads it; filled first, the other position
    // fields would be skipped.
    if (l.range == 0)
        l.range = slant_range_at(k);
}
