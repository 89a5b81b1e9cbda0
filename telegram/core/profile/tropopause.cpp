/*
 * Locates tropopauses in a sounding and marks them on the launch's levels. find_tropopauses
 * gathers the levels with a finite height and temperature, leaving out the last level, and passes
 * their heights, pressures and temperatures to find_tropopause_heights. It then maps each returned
 * height to the first level at or above it. On that level it clears temperature special points
 * within 200 m through clear_special_points_near, counts the tropopause, records its pressure in
 * tropopause_pressure (the last height found wins) and fills a missing wind from the nearest
 * levels with a direction below and above.
 */
#include "profile/tropopause.h"

#include "base/logger.h"
#include "launch/launch_info.h"
#include "profile/wind_computation.h"

#include <cmath>

namespace {

// Compared with the absolute height difference, so the cleared band reaches 200 m on each side of
// the tropopause level.
constexpr float near_tropopause = 200.0f; // m: temperature special points this close are cleared

// Lapse rate between two levels in K/km, positive when the temperature falls with height.
float lapse_rate(const std::vector<float>& H, const std::vector<float>& T, std::size_t a,
                 std::size_t b)
{
    // Example: 10000 m at -50 degC and 10500 m at -50.5 degC give 0.5 / 500 * 1000 = 1 K/km.
    // Callers skip equal heights, which would divide by zero.
    return (T[a] - T[b]) / (H[b] - H[a]) * 1000.0f;
}

bool has_direction(const profile_level& l)
{
    // Both -1 (no wind) and 0 (the calm value calculate_wind writes) count as no direction, so
    // calm levels are passed over as ends of the interpolation.
    return l.wind_direction != -1.0f && l.wind_direction != 0.0f;
}

} // namespace

std::vector<float> find_tropopause_heights(const std::vector<float>& H, const std::vector<float>& P,
                                           const std::vector<float>& T)
{
    std::vector<float> result;
    // The shortest list bounds the scan, so lists of unequal length are never read past their end.
    const std::size_t n = std::min({H.size(), P.size(), T.size()});
    std::size_t i = 0;
    // A pressure that is not a number fails the test and is skipped too; with no level at or above
    // 500 hPa the result is empty.
    while (i < n && !(P[i] <= 500))
        ++i;
    if (i >= n)
        return result;

    std::size_t b = i;
    for (;;) {
        // A stable layer: the base b holds while the lapse rate from it stays at or below 2 K/km.
        bool found = false;
        std::size_t j = b + 1;
        while (j < n) {
            // A gap of more than 800 m between neighbouring levels restarts the layer at the upper
            // level, so no layer spans such a gap.
            if (H[j] - H[j - 1] > 800) {
                b = j;
                ++j;
            } else if (H[j] == H[b]) {
                ++j;
            } else if (lapse_rate(H, T, b, j) > 2) {
                ++b;
                if (b >= j)
                    ++j;
            } else if (H[j] - H[b] > 2000) {
                result.push_back(H[b]);
                found = true;
                break;
            } else {
                ++j;
            }
        }
        if (!found)
            return result;

        // Above it, a layer of more than 1 km steeper than 3 K/km opens the search for the next
        // one.
        std::size_t c = b;
        std::size_t k = c + 1;
        bool steep = false;
        while (k < n) {
            // The steep-layer scan restarts at gaps of more than 400 m, half the stable-layer
            // limit.
            if (H[k] - H[k - 1] > 400) {
                c = k;
                ++k;
            } else if (H[k] == H[c]) {
                ++k;
            } else if (lapse_rate(H, T, c, k) <= 3) {
                ++c;
                if (c >= k)
                    ++k;
            } else if (H[k] - H[c] > 1000) {
                steep = true;
                break;
            } else {
                ++k;
            }
        }
        if (!steep || c <= b) // c <= b only with temperatures that are not numbers
            return result;
        // c lies above b, so each round starts higher and the loop ends.
        b = c;
    }
}

void launch_info::clear_special_points_near(int k)
{
    const int n = static_cast<int>(levels.size());
    // An index outside the levels is ignored.
    if (k < 0 || k >= n)
        return;
    const float h = levels[k].height;
    // Walks down from k itself and stops at the first level more than 200 m away, so a level
    // beyond a farther one keeps its mark; level 0 is never cleared.
    for (int m = k; m >= 1 && std::fabs(levels[m].height - h) <= near_tropopause; --m)
        levels[m].sp_t = 0;
    for (int m = k + 1; m < n && std::fabs(levels[m].height - h) <= near_tropopause; ++m)
        levels[m].sp_t = 0;
    // k was cleared by the first loop and is marked again, so within the band only the tropopause
    // level keeps a special point.
    levels[k].sp_t = 1;
}

void launch_info::clear_special_points_near_tropopauses()
{
    // Applies the clearing around every level whose tropopause count is non-zero.
    for (std::size_t k = 0; k < levels.size(); ++k)
        if (levels[k].tropopause != 0)
            clear_special_points_near(static_cast<int>(k));
}

void launch_info::find_tropopauses()
{
    if (levels.size() < 2)
        return;
    const int last = static_cast<int>(levels.size()) - 1;
    std::vector<float> H, P, T;
    // Pressure is not checked, so it may still be NaN in P.
    for (int k = 0; k < last; ++k) {
        if (!std::isfinite(levels[k].height) || !std::isfinite(levels[k].temperature))
            continue;
        H.push_back(levels[k].height);
        P.push_back(levels[k].pressure);
        T.push_back(levels[k].temperature);
    }
    const std::vector<float> found = find_tropopause_heights(H, P, T);
    Logger* log = Logger::instance();
    for (float h : found)
        log->log("Trp: %f\n", h);

    for (float h : found) {
        int k = 0;
        // The first level at or above h among all but the last; a level whose height is not a
        // number fails the test and is passed over.
        while (k < last && !(levels[k].height >= h))
            ++k;
        if (k >= last)
            continue;
        profile_level& K = levels[k];
        log->log("Drosmin: Found tropopause at: %f %f %f %f\n", K.time, K.height, K.pressure, 0.0);
        clear_special_points_near(k);
        // A counter, so a level reached by two heights holds 2.
        K.tropopause += 1;
        K.sp_t = 1;
        tropopause_pressure = K.pressure;

        // The tropopause level gets a wind between the nearest wind levels below and above it.
        log->log("Drosmin: calculate wind on low tropopause limit\n");
        // below stops at level 0 even when that level has no direction; it is -1 only when k is 0,
        // and then no wind is filled.
        int below = k - 1;
        while (below > 0 && !has_direction(levels[below]))
            --below;
        int above = k + 1;
        // above may end one past the last level, which means there is no wind level above.
        while (above <= last && !has_direction(levels[above]))
            ++above;
        if (below < 0)
            continue;
        const profile_level& Wb = levels[below];
        if (above > last) {
            // Above the highest wind level: the wind of the level below, when K has none.
            if (K.wind_direction < 0 || K.wind_speed < 0) {
                K.wind_direction = Wb.wind_direction;
                K.wind_speed = Wb.wind_speed;
            }
            continue;
        }
        const profile_level& Wa = levels[above];
        log->log("Drosmin: ca lculate wind direction %f %f %f\n", Wa.wind_direction,
                 Wb.wind_direction, K.height);
        // Only a missing (negative) value is filled. Wa goes into the dir_b slot, so the line runs
        // from Wb at Wb.height to Wa at Wa.height.
        if (K.wind_direction < 0)
            K.wind_direction = interpolate_direction(Wa.wind_direction, Wb.wind_direction,
                                                     Wa.height, Wb.height, K.height);
        log->log("Drosmin: calculate wind velocity\n");
        if (K.wind_speed < 0) {
            const float dh = Wa.height - Wb.height;
            // Linear in height; example: 10 m/s at 9000 m and 20 m/s at 11000 m give 15 m/s at
            // 10000 m. Equal heights take the lower level's speed.
            const float s = dh == 0 ? Wb.wind_speed
                                    : Wb.wind_speed + (Wa.wind_speed - Wb.wind_speed) / dh *
                                                          (K.height - Wb.height);
            // A negative interpolated speed makes the level calm, with speed and direction both 0.
            if (s < 0) {
                K.wind_speed = 0;
                K.wind_direction = 0;
            } else {
                K.wind_speed = s;
            }
        }
    }
}
