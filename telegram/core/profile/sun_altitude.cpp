#include "profile/sun_altitude.h"

#include <libnova/julian_day.h>
#include <libnova/nutation.h>
#include <libnova/precession.h>
#include <libnova/sidereal_time.h>
#include <libnova/solar.h>
#include <libnova/transform.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr double nutation_span = 0.1;  // days for which libnova keeps a computed nutation
constexpr double nodes_per_day = 32.0; // a power of two: the nodes' Julian days are exact
// Nodes on either side of an epoch's start, all within the nutation's span.
constexpr int nodes_aside = static_cast<int>(nutation_span * nodes_per_day);
constexpr double degree = M_PI / 180.0;
constexpr int no_stencil = -1000; // below every node

// The Julian day of a moment, as libnova forms it from the calendar date and time.
double julian_day(std::int64_t moment)
{
    time_t t = static_cast<time_t>(moment);
    ln_date date;
    ln_get_date_from_timet(&t, &date);
    return ln_get_julian_day(&date);
}

constexpr std::int64_t day = 86400;

// The start of the UTC day that holds a moment.
std::int64_t day_start(std::int64_t moment)
{
    const std::int64_t start = moment / day * day;
    return start > moment ? start - day : start;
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

double altitude_of(ln_equ_posn equ, double jd, double longitude, double latitude)
{
    ln_lnlat_posn observer;
    observer.lng = longitude;
    observer.lat = latitude;
    ln_hrz_posn hrz;
    ln_get_hrz_from_equ(&equ, &observer, jd, &hrz);
    return hrz.alt;
}

// The weights of Lagrange's cubic through the points 0 .. 3, taken at x.
void cubic_weights(double x, double* w)
{
    w[0] = -(x - 1) * (x - 2) * (x - 3) / 6;
    w[1] = x * (x - 2) * (x - 3) / 2;
    w[2] = -x * (x - 1) * (x - 3) / 2;
    w[3] = x * (x - 1) * (x - 2) / 6;
}

// Makes libnova compute the nutation for `jd` now, whatever it kept before.
void compute_nutation(double jd)
{
    ln_nutation nutation;
    ln_get_nutation(jd, &nutation);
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

bool sun_altitude_track::full_computation = false;

sun_altitude_track::sun_altitude_track(double longitude, double latitude,
                                       std::int64_t launch_moment)
    : longitude_(longitude), latitude_(latitude), sin_lat_(std::sin(latitude * degree)),
      cos_lat_(std::cos(latitude * degree))
{
    start_epoch(julian_day(launch_moment));
    if (full_computation)
        restore_nutation();
}

void sun_altitude_track::start_epoch(double jd)
{
    epochs_.push_back(jd);
    nodes_.assign(2 * nodes_aside + 1, node());
    stencil_.first = no_stencil;
}

// The nutation libnova holds as it would after computing level by level from the launch: one
// day after the launch first, so that the launch's own is computed afresh (libnova's sums carry
// a trace of the value computed before), then each epoch in turn.
void sun_altitude_track::restore_nutation() const
{
    compute_nutation(epochs_.front() + 1.0);
    for (double epoch : epochs_)
        compute_nutation(epoch);
}

const sun_altitude_track::node& sun_altitude_track::node_at(int k)
{
    node& n = nodes_[k + nodes_aside];
    if (!n.ready) {
        restore_nutation();
        const ln_equ_posn equ = solar_position(epochs_.back() + k / nodes_per_day);
        n.ra = equ.ra;
        n.sin_dec = sin_lat_ * std::sin(equ.dec * degree);
        n.cos_dec = cos_lat_ * std::cos(equ.dec * degree);
        n.ready = true;
    }
    return n;
}

// The Julian day of a moment as julian_day gives it, with the calendar date looked up once a
// day: the time of the day is the moment's offset from the day's start (UTC has no leap
// seconds in these moments).
double sun_altitude_track::julian_day_of(std::int64_t moment)
{
    const std::int64_t start = day_start(moment);
    ln_date date;
    if (start != date_day_) {
        time_t t = static_cast<time_t>(start);
        ln_get_date_from_timet(&t, &date);
        year_ = date.years;
        month_ = date.months;
        day_ = date.days;
        date_day_ = start;
    }
    const int seconds = static_cast<int>(moment - start);
    date.years = year_;
    date.months = month_;
    date.days = day_;
    date.hours = seconds / 3600;
    date.minutes = seconds / 60 % 60;
    date.seconds = seconds % 60;
    return ln_get_julian_day(&date);
}

float sun_altitude_track::altitude(std::int64_t moment)
{
    if (full_computation)
        return static_cast<float>(full_altitude(moment));
    const double jd = julian_day_of(moment);
    if (std::fabs(jd - epochs_.back()) > nutation_span)
        start_epoch(jd);

    // The node before the moment's, the moment's and the two after, all within the epoch (and
    // none before its start for a moment after it); the right ascension is taken on from the
    // second across 0/360 degrees.
    const double x = (jd - epochs_.back()) * nodes_per_day; // exact
    const int first =
        std::clamp(static_cast<int>(std::floor(x)) - 1, x < 0 ? -nodes_aside : 0, nodes_aside - 3);
    if (first != stencil_.first) {
        for (int i = 0; i < 4; ++i)
            stencil_.nodes[i] = node_at(first + i);
        node* n = stencil_.nodes;
        for (int i : {0, 2, 3}) {
            if (n[i].ra - n[1].ra > 180.0)
                n[i].ra -= 360.0;
            else if (n[1].ra - n[i].ra > 180.0)
                n[i].ra += 360.0;
        }
        stencil_.first = first;
    }
    double w[4];
    cubic_weights(x - first, w);
    double right_ascension = 0, sin_part = 0, cos_part = 0;
    for (int i = 0; i < 4; ++i) {
        const node& n = stencil_.nodes[i];
        right_ascension += w[i] * n.ra;
        sin_part += w[i] * n.sin_dec;
        cos_part += w[i] * n.cos_dec;
    }

    // The hour angle and the altitude as libnova forms them (formula 12.6 of Meeus).
    const double sidereal = ln_get_mean_sidereal_time(jd) * (2.0 * M_PI / 24.0);
    const double hour_angle = sidereal + longitude_ * degree - right_ascension * degree;
    const double a = std::clamp(sin_part + cos_part * std::cos(hour_angle), -1.0, 1.0);
    const double altitude = std::asin(a) / degree;
    // Where a float's rounding boundary lies within the error of the nodes (at most 4e-11
    // degree over the cosine of the altitude, the slope of the arcsine, in twelve million
    // moments of a sweep; taken ten times), and so near the zenith, the altitude is computed in
    // full.
    const double error = 4e-10 / std::sqrt(std::max(1.0 - a * a, 1e-30));
    if (static_cast<float>(altitude - error) != static_cast<float>(altitude + error)) {
        restore_nutation();
        return static_cast<float>(full_altitude(moment));
    }
    return static_cast<float>(altitude);
}

double sun_altitude_track::full_altitude(std::int64_t moment) const
{
    const double jd = julian_day(moment);
    return altitude_of(solar_position(jd), jd, longitude_, latitude_);
}
