#pragma once

#include <cstdint>
#include <vector>

// Altitude of the Sun's centre above the horizon, in degrees, without refraction, for an
// observer at longitude (degrees, east positive) and latitude (degrees), at a moment given as
// seconds since 1970-01-01 UTC.
double sun_altitude(std::int64_t moment, double longitude, double latitude);

// Sun altitudes for many moments of one flight. The Sun's equatorial position is computed
// exactly every hour and taken between from the cubic through the four nearest hours (within
// 1e-9 degree: it changes slowly and smoothly). The altitude is computed from it every minute
// and, between, taken from the cubic through the four nearest minutes of the same ten minutes.
// The result stays within 1e-5 degree of the exact altitude, as close as the altitude computed
// for each moment, whose hour angle carries the rounding of the Julian day (some 1e-7 degree).
class sun_altitude_track {
public:
    sun_altitude_track(double longitude, double latitude);
    double altitude(std::int64_t moment);

private:
    struct node {
        std::int64_t moment;
        double ra;
        double dec;
    };
    const node& node_at(std::int64_t moment);
    // The altitude at a moment from the interpolated equatorial position.
    double altitude_at(std::int64_t moment);

    double longitude_;
    double latitude_;
    std::vector<node> nodes_;
    // The altitudes of the minutes of one ten-minute span, both ends included.
    std::int64_t span_start_ = 0;
    bool span_ready_ = false;
    double minutes_[11] = {};
};
