#pragma once

#include <cstdint>
#include <vector>

// Altitude of the Sun's centre above the horizon, in degrees, without refraction, for an
// observer at longitude (degrees, east positive) and latitude (degrees), at a moment given as
// seconds since 1970-01-01 UTC.
double sun_altitude(std::int64_t moment, double longitude, double latitude);

// Sun altitudes for many moments of one flight. The Sun's equatorial position is computed
// exactly every ten minutes and interpolated linearly between (its error stays below 1e-6
// degree); the horizontal position is computed exactly for every moment.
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
    const node& node_at(std::int64_t start);

    double longitude_;
    double latitude_;
    std::vector<node> nodes_;
};
