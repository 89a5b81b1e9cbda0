#include "profile/sun_altitude.h"

#include <libnova/julian_day.h>
#include <libnova/precession.h>
#include <libnova/solar.h>
#include <libnova/transform.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr std::int64_t hour = 3600; // s between exact solar positions
constexpr std::int64_t span = 600;  // s of one run of altitude minutes
constexpr std::int64_t minute = 60; // s between altitudes computed from the position
constexpr int minutes_per_span = static_cast<int>(span / minute);

// The start of the step of `length` seconds that holds `moment`.
std::int64_t step_start(std::int64_t moment, std::int64_t length)
{
    std::int64_t start = moment / length * length;
    return start > moment ? start - length : start;
}

// Lagrange's cubic through y[0] .. y[3] at the points 0 .. 3, taken at x.
double cubic(const double* y, double x)
{
    return -(x - 1) * (x - 2) * (x - 3) / 6 * y[0] + x * (x - 2) * (x - 3) / 2 * y[1] -
           x * (x - 1) * (x - 3) / 2 * y[2] + x * (x - 1) * (x - 2) / 6 * y[3];
}

double julian_day(std::int64_t moment)
{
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
    // The steps of a profile build each ask for the altitude at the launch moment: the last
    // answer is kept (the pipeline runs on the main thread only).
    static std::int64_t last_moment = 0;
    static double last_longitude = std::nan(""), last_latitude = std::nan(""), last_altitude = 0;
    if (moment == last_moment && longitude == last_longitude && latitude == last_latitude)
        return last_altitude;
    const double jd = julian_day(moment);
    last_altitude = altitude_of(solar_position(jd), jd, longitude, latitude);
    last_moment = moment;
    last_longitude = longitude;
    last_latitude = latitude;
    return last_altitude;
}

sun_altitude_track::sun_altitude_track(double longitude, double latitude)
    : longitude_(longitude), latitude_(latitude)
{
}

const sun_altitude_track::node& sun_altitude_track::node_at(std::int64_t moment)
{
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->moment == moment)
            return *it;
    const ln_equ_posn equ = solar_position(julian_day(moment));
    nodes_.push_back({moment, equ.ra, equ.dec});
    return nodes_.back();
}

double sun_altitude_track::altitude(std::int64_t moment)
{
    const std::int64_t start = step_start(moment, span);
    if (!span_ready_ || start != span_start_) {
        for (int k = 0; k <= minutes_per_span; ++k)
            minutes_[k] = altitude_at(start + k * minute);
        span_start_ = start;
        span_ready_ = true;
    }
    const std::int64_t offset = moment - start;
    const int k = static_cast<int>(offset / minute);
    if (offset % minute == 0)
        return minutes_[k];
    const int j = std::clamp(k - 1, 0, minutes_per_span - 3);
    return cubic(minutes_ + j, static_cast<double>(offset - j * minute) / minute);
}

double sun_altitude_track::altitude_at(std::int64_t moment)
{
    // The hours before and after the moment's hour and the one after that; the right
    // ascension is taken on from the moment's hour across 0/360 degrees.
    const std::int64_t start = step_start(moment, hour);
    double ra[4], dec[4];
    for (int i = 0; i < 4; ++i) {
        const node& n = node_at(start + (i - 1) * hour);
        ra[i] = n.ra;
        dec[i] = n.dec;
    }
    for (int i : {0, 2, 3}) {
        if (ra[i] - ra[1] > 180.0)
            ra[i] -= 360.0;
        else if (ra[1] - ra[i] > 180.0)
            ra[i] += 360.0;
    }
    const double x = 1.0 + static_cast<double>(moment - start) / hour;
    ln_equ_posn equ;
    equ.ra = cubic(ra, x);
    equ.dec = cubic(dec, x);
    time_t t = static_cast<time_t>(moment);
    return altitude_of(equ, ln_get_julian_from_timet(&t), longitude_, latitude_);
}
