/*
 * Places a point by spherical trigonometry. The distance becomes a central angle on the 6371 km
 * sphere, the new latitude comes from its sine, and the longitude change from its own sine. Every
 * longitude is brought to −180..180 by WrapLongitude, which WrapPosition also applies after
 * folding a latitude back over a pole.
 */
#include "GreatCircle.h"

#include <cmath>

namespace {
constexpr double kRadian = M_PI / 180.0;
}

void DestinationPoint(double Latitude, double Longitude, double Distance, double Bearing,
                      double& Latitude2, double& Longitude2)
{
    const double phi1 = Latitude * kRadian, lambda1 = Longitude * kRadian,
                 theta = Bearing * kRadian;
    const double delta = Distance / 6371.0;
    const double x =
        std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta);
    // atan2(x, √(1 − x²)) is the arcsine of x.
    const double phi2 = std::atan2(x, std::sqrt(1.0 - x * x));
    double lambda2 = lambda1;
    // At a pole cos(phi2) is 0 and the longitude is left unchanged.
    if (std::cos(phi2) != 0.0) {
        const double y = std::sin(theta) * std::sin(delta) / std::cos(phi2);
        // The order of these sums keeps every longitude as the station programs always
        // computed it, to the last bit.
        lambda2 = std::atan2(y, std::sqrt(1.0 - y * y)) + lambda1 + M_PI;
        if (lambda2 > 2 * M_PI)
            lambda2 -= 2 * M_PI;
        lambda2 -= M_PI;
    }
    Latitude2 = phi2 / kRadian;
    Longitude2 = WrapLongitude(lambda2 / kRadian);
}

double WrapLongitude(double Longitude)
{
    // remainder picks the nearest multiple of 360: 190 gives −170.
    return std::remainder(Longitude, 360.0);
}

void WrapPosition(double& Latitude, double& Longitude)
{
    Latitude = std::remainder(Latitude, 360.0);
    if (std::fabs(Latitude) > 90) {
        // A latitude of 100 becomes 80 on the meridian 180° away, and −95 becomes −85.
        Latitude = std::copysign(180.0, Latitude) - Latitude;
        Longitude += 180;
    }
    Longitude = WrapLongitude(Longitude);
}
