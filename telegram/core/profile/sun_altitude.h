#pragma once

#include <cstdint>
#include <vector>

// Altitude of the Sun's centre above the horizon, in degrees, without refraction, for an
// observer at longitude (degrees, east positive) and latitude (degrees), at a moment given as
// seconds since 1970-01-01 UTC.
double sun_altitude(std::int64_t moment, double longitude, double latitude);

// The Sun's altitudes at the moments of one flight's levels, asked in the order of the levels,
// as floats equal to those of the altitudes libnova computes level by level from the launch
// moment on.
//
// libnova keeps the nutation it computed and uses it for every Julian day within 0.1 day of the
// one it was computed for; a computation level by level therefore takes the nutation of the
// launch moment up to 0.1 day after it, then that of the first level beyond, and so on. The
// track follows the same epochs. Within one, the Sun's equatorial position changes slowly and
// smoothly: it is computed in full only at nodes 1/32 day apart (with the nutation of the epoch)
// and taken between from the cubic through the four nearest, at the Julian day of the moment
// exactly as libnova forms it. libnova's sidereal time is taken for every moment: its rounding
// moves the hour angle by some 1e-10 degree from one second to the next, and that of the Julian
// day by up to 1e-7. The hour angle and the altitude follow as libnova forms them: within
// some 4e-11 degree of the full computation, divided by the cosine of the altitude. Where a
// float's rounding boundary lies that near the result (a few moments of a flight, more near
// the horizon and the zenith), the altitude is computed in full.
class sun_altitude_track {
public:
    sun_altitude_track(double longitude, double latitude, std::int64_t launch_moment);
    float altitude(std::int64_t moment);

    // Every altitude computed in full by libnova, level by level from the launch moment: the
    // computation the track is held to. For checks only: some 50 microseconds a level.
    static bool full_computation;

private:
    struct node {
        bool ready = false;
        double ra = 0;      // right ascension, degrees
        double sin_dec = 0; // sine of the declination times the sine of the latitude
        double cos_dec = 0; // cosine of the declination times the cosine of the latitude
    };
    double julian_day_of(std::int64_t moment);
    void start_epoch(double jd);
    void restore_nutation() const;
    double full_altitude(std::int64_t moment) const;
    const node& node_at(int k);

    double longitude_;
    double latitude_;
    double sin_lat_;
    double cos_lat_;
    std::vector<double> epochs_; // the Julian days the nutation was computed for, in order
    std::vector<node> nodes_;    // the nodes of the current epoch, the earliest first
    struct {
        int first = 0;
        node nodes[4];           // right ascensions taken on across 0/360 degrees from the second
    } stencil_;                  // the four nodes the last moment was taken between
    std::int64_t date_day_ = 1;  // the start of the UTC day of the date below (1: none yet)
    int year_ = 0, month_ = 0, day_ = 0;
};
