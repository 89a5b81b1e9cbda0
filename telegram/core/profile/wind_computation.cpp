/*
 * Derives wind and ascent rate for the launch's levels and fills the gaps between them.
 * calculate_wind resets every level but the first to -1. It then steps up the profile one wind
 * zone at a time, taking the wind from the drift in x and z between the zone's bottom level and
 * the first level at least a zone above it. EquationSet formulas give the zone depth and the
 * speed. fill_missing_wind then interpolates speed and direction linearly in height across runs
 * still at -1, crossing north along the shorter arc; calculate_ascent_rate separately spreads mean
 * ascent rates between time anchors.
 */
#include "profile/wind_computation.h"

#include "base/logger.h"
#include "launch/launch_info.h"
#include "settings/equation_set.h"

#include <cmath>

namespace {

// The constant of the direction formula, as the station's processing has always used it.
constexpr double radians_to_degrees = 57.29577791868205;

bool has_no_wind(const profile_level& l)
{
    // -1 marks no wind; the 0.05 tolerance absorbs float error in the stored sentinel.
    return std::fabs(l.wind_speed + 1.0f) < 0.05f;
}

// A direction brought into [0, 360); the input is finite.
float direction_0_360(double dir)
{
    // fmod keeps the sign: -30 stays -30 here and is lifted to 330.
    double d = std::fmod(dir, 360.0);
    if (d < 0)
        d += 360.0;
    // A tiny negative value plus 360 can round to exactly 360, which is folded to 0.
    if (d >= 360.0)
        d = 0.0;
    return static_cast<float>(d);
}

} // namespace

float normalize_interpolated_direction(float dir)
{
    if (!std::isfinite(dir))
        return -1.0f;
    // Bring into (0.001 - 360, 360.001], then lift what lies below 0.001.
    float d = std::fmod(dir - 0.001f, 360.0f) + 0.001f;
    // Example: 0 gives fmod(-0.001, 360) + 0.001 = 0, lifted to 360; 360 stays 360; 370 gives 10.
    if (d < 0.001f)
        d += 360.0f;
    return d;
}

float interpolate_direction(float dir_b, float dir_a, float pos_b, float pos_a, float pos)
{
    if (!std::isfinite(dir_a) || !std::isfinite(dir_b) || !std::isfinite(pos_a) ||
        !std::isfinite(pos_b) || !std::isfinite(pos))
        return -1.0f;
    // Unwraps across north: dir_b 350 and dir_a 10 differ by 340, so dir_a becomes 370; halfway
    // between the positions gives (350 - 370) / 2 + 370 = 360, not 180.
    if (dir_b - dir_a > 180.0f)
        dir_a += 360.0f;
    else if (dir_a - dir_b > 180.0f)
        dir_b += 360.0f;
    // Equal positions would divide by zero.
    if (pos_b == pos_a)
        return normalize_interpolated_direction(dir_a);
    return normalize_interpolated_direction((dir_b - dir_a) / (pos_b - pos_a) * (pos - pos_a) +
                                            dir_a);
}

void launch_info::calculate_wind()
{
    // Set before the empty check, so it is updated even for a launch without levels.
    sun_elevation = compute_sun_elevation(launch_time);
    if (levels.empty())
        return;
    EquationSet& formulas = *EquationSet::instance();

    // Level 0 keeps its values and serves as the first zone bottom.
    for (size_t i = 1; i < levels.size(); ++i) {
        levels[i].wind_speed = -1;
        levels[i].wind_direction = -1;
    }
    float top_h = 0;
    // top_h is the height of the highest level above 0 whose height is a number; if there is none
    // it stays 0, and the loop stops at once.
    for (size_t i = levels.size(); i-- > 1;) {
        if (!std::isnan(levels[i].height)) {
            top_h = levels[i].height;
            break;
        }
    }
    Logger::instance()->log("wind0: %f %f\n", levels.front().x, levels.front().z);

    profile_level* bottom = &levels.front();
    bool first_done = false;
    for (auto& q_ptr : levels) {
        profile_level& q = q_ptr;
        // Until the first wind is computed the zone is a fixed 200 m. After that it comes from the
        // wind zone formula at the height of the level being looked at, truncated: by default
        // 13999.5 m gives 400.
        double zone = 200;
        if (first_done) {
            const double z = formulas.evaluateWindZone(q.height);
            if (!std::isfinite(z)) {
                Logger::instance()->log(
                    "Drosmin: wind zone is not a number at %f m, wind stops there\n", q.height);
                break;
            }
            zone = std::trunc(z);
        }
        // Wind stops once a full zone above the bottom would reach top_h, so the last zone below
        // the top gets no wind; a zone of 0 or less also stops the loop, which otherwise would not
        // advance.
        if (bottom->height + zone >= top_h || zone <= 0)
            break;
        // Levels inside the zone keep -1 for fill_missing_wind.
        if (q.height < bottom->height + zone)
            continue;

        const float dt = q.time - bottom->time;
        // Mean drift over the zone; two levels with the same time give no drift and so a calm
        // level.
        float vx = dt != 0 ? (q.x - bottom->x) / dt : 0.0f;
        float vz = dt != 0 ? (q.z - bottom->z) / dt : 0.0f;
        if (formulas.windMedianFilter)
            vx = vz = 0;
        if (std::fabs(vx) + std::fabs(vz) > 0) {
            // Adding 180 turns the drift direction into the direction the wind comes from;
            // example: vx 5 and vz 0 give 0 + 180 = 180.
            q.wind_direction = direction_0_360(std::atan2(vz, vx) * radians_to_degrees + 180.0);
            q.wind_speed = static_cast<float>(formulas.evaluateWindSpeed(vx, vz));
        } else {
            q.wind_direction = 0;
            q.wind_speed = 0;
        }
        // Speeds of at most 0.1 are stored as calm.
        if (q.wind_speed <= 0.1f) {
            q.wind_speed = 0;
            q.wind_direction = 0;
        }
        Logger::instance()->log("wind: %f %f %f %f %f %f\n", q.time, q.wind_direction, q.wind_speed,
                                vx, vz, zone);
        // The level just given a wind becomes the bottom of the next zone.
        bottom = &q;
        first_done = true;
    }
}

void launch_info::fill_missing_wind()
{
    Logger::instance()->log("Drosmin: calculation of all wind points.\n");
    const int n = static_cast<int>(levels.size());
    bool negative_speed = false;
    int p = 0;
    while (p < n) {
        if (!has_no_wind(levels[p])) {
            ++p;
            continue;
        }
        int r = p;
        // r ends on the first level with wind above the run of no-wind levels starting at p.
        while (r < n && has_no_wind(levels[r]))
            ++r;
        int l = p;
        // l ends on the nearest level with wind below the run, or on level 0 even when that level
        // has none.
        while (l > 0 && has_no_wind(levels[l]))
            --l;
        if (r == n) {
            // Above the last wind level nothing is made up: the run keeps -1.
            break;
        }
        const profile_level& lo = levels[l];
        const profile_level& up = levels[r];
        const float dh = up.height - lo.height;
        // Speed slope per metre; when the heights do not increase the slope is 0 and the direction
        // is the lower level's.
        const float a = dh > 0 ? (up.wind_speed - lo.wind_speed) / dh : 0.0f;
        for (int g = l + 1; g < r; ++g) {
            profile_level& lev = levels[g];
            lev.wind_direction = dh > 0
                                     ? interpolate_direction(up.wind_direction, lo.wind_direction,
                                                             up.height, lo.height, lev.height)
                                     : normalize_interpolated_direction(lo.wind_direction);
            // Example: 4 m/s at 1000 m and 8 m/s at 2000 m give 6 m/s at 1500 m.
            lev.wind_speed = (lev.height - lo.height) * a + lo.wind_speed;
            // A negative speed, or the -1 that interpolate_direction returns for non-finite input,
            // makes the level calm; the problem is reported once, after all runs.
            if (lev.wind_speed < 0 || lev.wind_direction < 0) {
                negative_speed = true;
                Logger::instance()->log("Drosmin: interpolation error %f %f %f %f %f\n", a,
                                        lo.wind_speed, lev.height, lev.time, lo.height);
                lev.wind_speed = 0;
                lev.wind_direction = 0;
            }
            Logger::instance()->log("Drosmin: add all w points: %f %f %f %f %f %f\n", lev.time,
                                    lev.wind_speed, lo.wind_speed, lo.time, up.wind_speed, up.time);
        }
        // Levels l+1 to r-1 are done, and r has wind, so the scan resumes there.
        p = r;
    }
    if (negative_speed)
        report_problem("Interpolation error", "Interpolation error");
}

void launch_info::calculate_ascent_rate()
{
    const int n = static_cast<int>(levels.size());
    // With five levels or fewer the ascent rates are left as they are.
    if (n <= 5)
        return;
    float t0 = 0, h0 = 0, r0 = 0;
    for (int k = 1; k < n; ++k) {
        profile_level& anchor = levels[k];
        // An anchor is a level past 30 s and more than 180 s after the previous anchor; the
        // previous anchor starts as time 0 at height 0, so the first anchor comes after 180 s.
        if (!(anchor.time > 30.0f && anchor.time - t0 > 180.0f))
            continue;
        // Mean ascent since the previous anchor.
        anchor.ascent_rate = (anchor.height - h0) / (anchor.time - t0);
        // At the first anchor r0 is 0 and takes the anchor's rate, so the levels before it get
        // that rate unchanged.
        if (std::fabs(r0) < 1e-10f)
            r0 = anchor.ascent_rate;
        // Levels back to the previous anchor are interpolated in time from r0 to this anchor's
        // rate; example: anchors at 200 s (1000 m, 5 m/s) and 400 s (2200 m, 6 m/s) give a level
        // at 300 s 5.5 m/s.
        for (int j = k; j >= 0; --j) {
            profile_level& lev = levels[j];
            if (lev.time < t0)
                break;
            lev.ascent_rate = (anchor.ascent_rate - r0) * (lev.time - t0) / (anchor.time - t0) + r0;
        }
        t0 = anchor.time;
        h0 = anchor.height;
        r0 = anchor.ascent_rate;
    }

    profile_level& last = levels.back();
    const float span = last.time - t0;
    // The last level gets the mean rate since the last anchor, or the last anchor's rate when it
    // lies within 0.1 s of it.
    if (std::fabs(span) > 0.1f) {
        last.ascent_rate = (last.height - h0) / span;
        Logger::instance()->log("last vh: %f %f\n", h0, -t0);
    } else {
        last.ascent_rate = r0;
        Logger::instance()->log("last vh: %f\n", r0);
    }
    // Levels after the last anchor are interpolated towards the last level's rate; level 0 is not
    // touched here.
    for (int j = n - 2; j >= 1; --j) {
        profile_level& lev = levels[j];
        if (lev.time < t0)
            break;
        lev.ascent_rate =
            std::fabs(span) > 0.1f ? (last.ascent_rate - r0) * (lev.time - t0) / span + r0 : r0;
    }
}
