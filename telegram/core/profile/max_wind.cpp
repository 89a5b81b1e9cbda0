/*
 * Finds the maximum winds of a pressure layer and the wind shear around them. max_wind_search
 * copies the levels that have a wind into parallel height and speed arrays and turns the layer's
 * pressures into an index range. select_max_winds then picks the fastest qualifying wind and ranks
 * the maxima that is_wind_maximum accepts. The chosen levels are marked through pointers into
 * launch.levels, so that vector must not grow while the search runs.
 */
#include "profile/max_wind.h"

#include "base/logger.h"
#include "launch/launch_info.h"

#include <cmath>

namespace {

constexpr float max_wind_min_speed = 30.5f; // m/s
constexpr float window = 2000.0f;           // m, the search window on each side of a maximum
constexpr float drop = 10.0f;               // m/s, how much slower a wind in the window must be
constexpr float shear_layer = 1000.0f;      // m

// Tests one side of a maximum: no faster wind, and at least one much slower.
bool side_holds(const std::vector<float>& S, int from, int to, float v)
{
    // An empty window cannot occur here, because every caller passes from at most to; a window
    // with no wind more than 10 m/s slower fails.
    bool slower = false;
    for (int k = from; k <= to; ++k) {
        if (S[k] > v)
            return false;
        if (v - S[k] > drop)
            slower = true;
    }
    return slower;
}

} // namespace

bool is_wind_maximum(const std::vector<float>& W, const std::vector<float>& S, int m)
{
    // Index 0 is never a maximum, because nothing lies below it.
    const int n = static_cast<int>(std::min(W.size(), S.size()));
    if (m <= 0 || m >= n)
        return false;
    // A faster wind next to m fails it at once: each neighbour lies in its side's window.
    if (S[m - 1] > S[m] || (m < n - 1 && S[m + 1] > S[m]))
        return false;
    // a moves down to the first level that is 2000 m or more below m, and that level stays in the
    // window. With W = 0, 1000, 2500, 3000 and m = 3, a stops at 1, so indexes 1..2 are tested.
    int a = m - 1;
    while (a > 0 && W[m] - W[a] < window)
        --a;
    if (!side_holds(S, a, m - 1, S[m]))
        return false;
    // The highest wind level has nothing above it, so only its lower side has to hold.
    if (m == n - 1)
        return true;
    int b = m + 1;
    while (b < n - 1 && W[b] - W[m] < window)
        ++b;
    return side_holds(S, m + 1, b, S[m]);
}

void select_max_winds(const std::vector<float>& W, const std::vector<float>& S, int i, int j,
                      int& fastest, std::vector<int>& maxima)
{
    const int n = static_cast<int>(std::min(W.size(), S.size()));
    i = std::max(i, 0);
    j = std::min(j, n);
    fastest = -1;
    maxima.clear();
    for (int k = i; k < j; ++k)
        if (S[k] >= max_wind_min_speed && (fastest < 0 || S[k] > S[fastest]))
            fastest = k;
    if (fastest < 0)
        return;

    struct candidate {
        int index;
        float rounded;
    };
    std::vector<candidate> candidates;
    for (int m = i; m < j; ++m)
        if (S[m] >= max_wind_min_speed && is_wind_maximum(W, S, m))
            candidates.push_back({m, std::round(S[m])});

    // Ties in rounded speed go to the lowest index, because the scan replaces best only on a
    // strictly greater value. For that reason the fastest wind is not always the first maximum
    // chosen.
    const std::size_t wanted = is_wind_maximum(W, S, fastest) ? 3 : 2;
    while (maxima.size() < wanted && !candidates.empty()) {
        auto best = candidates.begin();
        for (auto c = candidates.begin(); c != candidates.end(); ++c)
            if (c->rounded > best->rounded)
                best = c;
        maxima.push_back(best->index);
        candidates.erase(best);
    }
}

float wind_shear(float speed_a, float direction_a, float speed_b, float direction_b)
{
    // The law of cosines gives the shear. Winds of 30 m/s from 270° and from 90° give d = π and sq
    // = 900 + 900 + 1800 = 3600, so the shear is 60.
    const double d = (direction_b - direction_a) * M_PI / 180.0;
    const double sq = double(speed_a) * speed_a + double(speed_b) * speed_b -
                      2.0 * speed_a * speed_b * std::cos(d);
    // A tiny negative value from rounding is clamped so that sqrt never receives one.
    return static_cast<float>(std::sqrt(std::max(sq, 0.0)));
}

void max_wind_search(launch_info& launch, float p_low, float p_high)
{
    // The wind levels themselves, so that marks and the maximum's own direction come from the
    // very level whose speed is examined.
    std::vector<profile_level*> wind_levels;
    std::vector<float> W, S;
    for (auto& l : launch.levels) {
        // A wind speed of -1 marks a level without a wind.
        if (l.wind_speed > -1.0f) {
            wind_levels.push_back(&l);
            W.push_back(l.height);
            S.push_back(l.wind_speed);
        }
    }
    const int n = static_cast<int>(W.size());

    const float hB = std::trunc(launch.height_at_pressure(p_low));
    if (hB < -500)
        return;
    const float hT = std::trunc(launch.height_at_pressure(p_high));
    int i = 0;
    // The range is [i, j): it starts at the first level strictly above hB and ends before the
    // first level at or above hT. When hT is not found, the range runs to the top.
    while (i < n && !(W[i] > hB))
        ++i;
    int j = i;
    if (hT == launch_info::not_found)
        j = n;
    else
        while (j < n && !(W[j] >= hT))
            ++j;

    int fastest = -1;
    std::vector<int> maxima;
    select_max_winds(W, S, i, j, fastest, maxima);
    if (fastest < 0)
        return;
    const bool top = fastest == n - 1;

    int shears_left = 2;
    // When the fastest wind is not the leading maximum, it gets its own mark and takes one of the
    // two shear slots, so only one maximum then gets shears.
    if (maxima.empty() || maxima.front() != fastest) {
        profile_level& l = *wind_levels[fastest];
        l.max_wind_vr += 1;
        l.sp_v = 1;
        shears_left = 1;
    }
    for (std::size_t k = 0; k < maxima.size(); ++k) {
        const int m = maxima[k];
        profile_level& l = *wind_levels[m];
        l.max_wind_m += 1;
        l.sp_v = 1;
        if ((k == 0 && m == fastest && top) || shears_left <= 0)
            continue;
        --shears_left;
        const float v = S[m];
        const float h = W[m];
        const float d0 = l.wind_direction;
        // The lambda gives not_found when the wind at hh is unknown or the maximum's own direction
        // is negative.
        auto shear_at = [&](float hh) {
            const float s1 = launch.wind_speed_at_height(hh);
            const float d1 = launch.wind_direction_at_height(hh);
            if (s1 == launch_info::not_found || d1 == launch_info::not_found || d0 < 0)
                return launch_info::not_found;
            return wind_shear(v, d0, s1, d1);
        };
        l.shear_below = shear_at(h - shear_layer);
        l.shear_above = shear_at(h + shear_layer);
        Logger::instance()->log("Drosmin: max wind %f %f shear %f %f\n", h, v, l.shear_below,
                                l.shear_above);
    }
}
