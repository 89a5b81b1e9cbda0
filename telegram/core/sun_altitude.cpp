/*
 * Computes the Sun's altitude in degrees for a moment in seconds since the Unix epoch, at a given
 * longitude and latitude, using libnova. sun_altitude does the full computation on every call.
 * sun_altitude_track keeps exact solar positions at 600 s nodes and linearly interpolates right
 * ascension and declination between nodes to get exact altitudes on whole minutes. It holds the 11
 * minute altitudes of the current ten-minute span and fits a cubic between them, so calls within
 * one span reuse the table.
 */
#include "sun_altitude.h"

#include <libnova/julian_day.h>
#include <libnova/precession.h>
#include <libnova/solar.h>
#include <libnova/transform.h>

#include <algorithm>
#include <ctime>

namespace {

constexpr std::int64_t node_step = 600; // s between exact solar positions
constexpr std::int64_t minute = 60;     // s between exact altitudes
// The result is 10 minutes per node span, so the minute table needs 11 entries, k = 0 to 10.
constexpr int minutes_per_node = static_cast<int>(node_step / minute);

double julian_day(std::int64_t moment)
{
    // The conversion goes through a calendar date to reach the Julian day.
    time_t t = static_cast<time_t>(moment);
    ln_date date;
    ln_get_date_from_timet(&t, &date);
    return ln_get_julian_day(&date);
}

double altitude_of(ln_equ_posn equ, double jd, double longitude, double latitude)
{
    ln_lnlat_posn observer;
    observer.lng = longitude;
    observer.lat = latitude;
    ln_hrz_posn hrz;
    ln_get_hrz_from_equ(&equ, &observer, jd, &hrz);
    return hrz.alt;
}

// The Sun's equatorial position for the equinox of the date: libnova gives it for J2000, which
// left alone puts the altitude up to a quarter of a degree off by now.
ln_equ_posn solar_position(double jd)
{
    ln_equ_posn j2000, of_date;
    ln_get_solar_equ_coords(jd, &j2000);
    ln_get_equ_prec(&j2000, jd, &of_date);
    return of_date;
}

} // namespace

double sun_altitude(std::int64_t moment, double longitude, double latitude)
{
    const double jd = julian_day(moment);
    return altitude_of(solar_position(jd), jd, longitude, latitude);
}

sun_altitude_track::sun_altitude_track(double longitude, double latitude)
    : longitude_(longitude), latitude_(latitude)
{
}

const sun_altitude_track::node& sun_altitude_track::node_at(std::int64_t start)
{
    // The search runs from the newest node, since successive calls usually ask for recent ones;
    // nodes are only ever appended.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->moment == start)
            return *it;
    const ln_equ_posn equ = solar_position(julian_day(start));
    nodes_.push_back({start, equ.ra, equ.dec});
    return nodes_.back();
}

double sun_altitude_track::altitude(std::int64_t moment)
{
    // Integer division truncates toward zero, so negative moments need a correction to round down.
    // For -1, the quotient gives 0, which is after -1, so start becomes -600.
    std::int64_t start = moment / node_step * node_step;
    if (start > moment)
        start -= node_step;
    // The 11 altitudes are recomputed only when the moment enters a new span.
    if (!span_ready_ || start != span_start_) {
        for (int k = 0; k <= minutes_per_node; ++k)
            minutes_[k] = altitude_at(start + k * minute);
        span_start_ = start;
        span_ready_ = true;
    }
    const std::int64_t offset = moment - start;
    const int k = static_cast<int>(offset / minute);
    if (offset % minute == 0)
        return minutes_[k];
    // Lagrange's cubic through the minutes j .. j + 3, at x minutes after j.
    const int j = std::clamp(k - 1, 0, minutes_per_node - 3);
    const double x = static_cast<double>(offset - j * minute) / minute;
    const double* y = minutes_ + j;
    // These are the Lagrange basis weights for the points 0 to 3. At x = 1 only the y[1] weight is
    // nonzero: 1 × (−1) × (−2) / 2 = 1.
    return -(x - 1) * (x - 2) * (x - 3) / 6 * y[0] + x * (x - 2) * (x - 3) / 2 * y[1] -
           x * (x - 1) * (x - 3) / 2 * y[2] + x * (x - 1) * (x - 2) / 6 * y[3];
}

double sun_altitude_track::altitude_at(std::int64_t moment)
{
    std::int64_t start = moment / node_step * node_step;
    if (start > moment)
        start -= node_step;
    // a is copied, so it stays valid while the next node_at may append to nodes_.
    const node a = node_at(start);
    const node& b = node_at(start + node_step);
    double rb = b.ra;
    // Right ascension wraps at 360 degrees. For a.ra = 359.9 and b.ra = 0.05, rb becomes 360.05,
    // so the interpolation moves forward by 0.15 instead of back across the circle.
    if (rb - a.ra > 180.0)
        rb -= 360.0;
    else if (a.ra - rb > 180.0)
        rb += 360.0;
    // f runs from 0 at the node to just under 1 before the next node.
    const double f = static_cast<double>(moment - start) / node_step;
    ln_equ_posn equ;
    equ.ra = a.ra + (rb - a.ra) * f;
    equ.dec = a.dec + (b.dec - a.dec) * f;
    time_t t = static_cast<time_t>(moment);
    return altitude_of(equ, ln_get_julian_from_timet(&t), longitude_, latitude_);
}
