/*
 * Finds the special points of a sounding profile with chord tests: a straight line is drawn
 * between two levels, and the eligible level that deviates most from it, beyond a threshold,
 * becomes a special point. select_special_points works upward from the bottom, each time narrowing
 * the candidate to the lowest one found on shorter chords. find_temperature_special_points runs
 * this for temperature and humidity, then merges marked levels closer than 0.6 hPa. It also
 * records whether marks lie between 100 and 110 hPa and marks the profile ends. The anonymous
 * helpers map a kind to its eligibility, value, threshold and mark flag.
 */
#include "profile/special_points.h"

#include "base/logger.h"
#include "launch/launch_info.h"

#include <cmath>

void fit_line(const std::vector<std::pair<float, float>>& points, float& intercept, float& slope)
{
    const std::size_t n = points.size();
    if (n < 2)
        return;
    // Centred sums in double: the heights run to tens of kilometres while a chord may span
    // a few metres, which single-precision raw sums cannot resolve.
    double mean_x = 0, mean_y = 0;
    for (const auto& p : points) {
        mean_x += p.first;
        mean_y += p.second;
    }
    mean_x /= n;
    mean_y /= n;
    double sxy = 0, sxx = 0;
    for (const auto& p : points) {
        const double dx = p.first - mean_x;
        sxy += dx * (p.second - mean_y);
        sxx += dx * dx;
    }
    // Equal x everywhere gives a flat line through the mean of y.
    const double b = sxx == 0 ? 0.0 : sxy / sxx;
    slope = static_cast<float>(b);
    intercept = static_cast<float>(mean_y - b * mean_x);
}

namespace {

bool has_wind(const profile_level& l)
{
    return l.wind_direction >= 0;
}

bool eligible(const profile_level& l, int kind)
{
    switch (kind) {
    case sp_kind_temperature:
        return true;
    case sp_kind_humidity:
        // Humidity counts only on levels with meteo data and at least 4.
        return l.has_meteo && l.humidity >= 4;
    case sp_kind_wind_direction:
    case sp_kind_wind_speed:
        return has_wind(l);
    default:
        return false;
    }
}

float value_of(const profile_level& l, int kind)
{
    switch (kind) {
    case sp_kind_temperature:
        return l.temperature;
    case sp_kind_humidity:
        return l.humidity;
    case sp_kind_wind_direction:
        return l.wind_direction;
    default:
        return l.wind_speed;
    }
}

float threshold(const profile_level& l, int kind, float thr)
{
    switch (kind) {
    case sp_kind_temperature:
        // Levels at or above the pressure thr use the tighter 0.9 threshold; levels above that
        // surface use 2.0.
        return l.pressure >= thr ? 0.9f : 2.0f;
    case sp_kind_humidity:
        return 15.0f;
    case sp_kind_wind_direction:
        return 10.0f;
    default:
        return 5.0f;
    }
}

void set_mark(profile_level& l, int kind)
{
    switch (kind) {
    case sp_kind_temperature:
        l.sp_t = 1;
        break;
    case sp_kind_humidity:
        l.sp_u = 1;
        break;
    case sp_kind_wind_direction:
        l.sp_d = 1;
        break;
    default:
        l.sp_v = 1;
        break;
    }
}

bool has_tu_mark(const profile_level& l)
{
    return l.sp_t || l.sp_u;
}

// The removed level's marks and counters pass to the survivor, so nothing it carried is lost.
void take_over(profile_level& survivor, const profile_level& removed)
{
    survivor.sp_t |= removed.sp_t;
    survivor.sp_u |= removed.sp_u;
    survivor.sp_d |= removed.sp_d;
    survivor.sp_v |= removed.sp_v;
    survivor.added_t |= removed.added_t;
    survivor.added_u |= removed.added_u;
    survivor.added_d |= removed.added_d;
    survivor.added_v |= removed.added_v;
    // Tropopause values are added, not ORed, so a merged level keeps a nonzero value if either had
    // one.
    survivor.tropopause += removed.tropopause;
    if (!has_wind(survivor) && has_wind(removed)) {
        survivor.wind_direction = removed.wind_direction;
        survivor.wind_speed = removed.wind_speed;
    }
}

} // namespace

int launch_info::find_special_point(int first, int last, int kind, float thr)
{
    const int n = static_cast<int>(levels.size());
    if (kind < sp_kind_temperature || kind > sp_kind_wind_speed || first < 0 || last >= n ||
        first >= last)
        return -1;

    // Values along [first, last]; directions are unwrapped level by level so that a veer
    // through north is a small step, not a jump of 360 degrees.
    std::vector<float> v(last - first + 1);
    float previous = 0;
    bool started = false;
    for (int k = first; k <= last; ++k) {
        const profile_level& l = levels[k];
        float value = value_of(l, kind);
        if (kind == sp_kind_wind_direction && eligible(l, kind)) {
            if (started) {
                // Shifts by whole turns toward the previous value: previous 350 and value 10 give
                // round(0.944) = 1, so the value becomes 370.
                value += 360.0f * std::round((previous - value) / 360.0f);
            }
            previous = value;
            started = true;
        }
        v[k - first] = value;
    }

    float intercept = 0, slope = 0;
    // The chord runs through the two end values only, so fit_line returns the exact line between
    // them.
    fit_line({{levels[first].height, v.front()}, {levels[last].height, v.back()}}, intercept,
             slope);

    int best = -1;
    float best_deviation = -1;
    // The last level is an end of the chord and is never a candidate.
    for (int k = first; k < last; ++k) {
        const profile_level& l = levels[k];
        if (!eligible(l, kind))
            continue;
        const float deviation = std::fabs(v[k - first] - (intercept + slope * l.height));
        if (deviation > best_deviation) {
            best_deviation = deviation;
            best = k;
        }
    }
    // The first level is rejected as well, and the deviation must strictly exceed the threshold; a
    // NaN deviation also fails this test.
    if (best < 0 || best == first || !(best_deviation > threshold(levels[best], kind, thr)))
        return -1;
    return best;
}

void launch_info::select_special_points(int first, int last, int kind, float thr)
{
    const int n = static_cast<int>(levels.size());
    if (first < 0 || last >= n || first >= last)
        return;
    const bool wind = kind == sp_kind_wind_direction || kind == sp_kind_wind_speed;
    if (wind) {
        // A level without wind is no end of a wind chord: the search runs between the
        // lowest and the highest level that have one.
        while (first < last && !has_wind(levels[first]))
            ++first;
        while (last > first && !has_wind(levels[last]))
            --last;
    }
    for (;;) {
        int p = find_special_point(first, last, kind, thr);
        if (p < 0)
            return;
        // Re-searches the chord up to the candidate until no lower point stands out, so points are
        // taken from the bottom upward.
        for (int q; (q = find_special_point(first, p, kind, thr)) >= 0;)
            p = q;
        // Wind marks are not set at heights of 100 or below, but the search still advances past
        // such a point.
        if (!wind || levels[p].height > 100)
            set_mark(levels[p], kind);
        first = p;
    }
}

void launch_info::find_temperature_special_points()
{
    if (levels.empty())
        return;
    const int last = static_cast<int>(levels.size()) - 1;
    select_special_points(0, last, sp_kind_temperature, tropopause_pressure);
    select_special_points(0, last, sp_kind_humidity, tropopause_pressure);

    // Two temperature or humidity special points less than 0.6 hPa apart become one level;
    // the tropopause level survives when it is one of them.
    for (std::size_t a = 0; a + 2 < levels.size();) {
        profile_level& A = levels[a];
        profile_level& B = levels[a + 1];
        if (std::fabs(B.pressure - A.pressure) < 0.6f && has_tu_mark(A) && has_tu_mark(B)) {
            // When B carries the tropopause, A is removed instead of B.
            const std::size_t removed = B.tropopause != 0 ? a : a + 1;
            take_over(levels[removed == a ? a + 1 : a], levels[removed]);
            levels.erase(levels.begin() + removed);
        } else {
            ++a;
        }
    }

    t_point_below_100hpa = 0;
    wind_point_below_100hpa = 0;
    // The last level is left out of this test.
    for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
        const profile_level& l = levels[k];
        if (l.pressure > 100 && l.pressure < 110) {
            if (l.sp_t)
                t_point_below_100hpa = 1;
            if (l.sp_d || l.sp_v)
                wind_point_below_100hpa = 1;
        }
    }

    // The first level always carries temperature and humidity marks, and the last level a humidity
    // mark, whatever the search found.
    levels.front().sp_t = 1;
    levels.front().sp_u = 1;
    levels.back().sp_u = 1;
}
