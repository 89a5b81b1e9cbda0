// Pressure against geopotential height through a temperature profile, by the hypsometric
// equation dp/p = -g0 dH / (R T).
#pragma once

#include <functional>
#include <vector>

namespace flightgen {

class PressureColumn {
public:
    // Covers heights from bottom to top (gpm); the pressure at anchor_height is anchor_pressure.
    PressureColumn(const std::function<double(double)>& temperature, double bottom, double top,
                   double anchor_height, double anchor_pressure);

    // hPa at a geopotential height; heights outside the column take its end values' slope.
    double pressure(double height) const;

private:
    double integral(double height) const;

    double bottom_;
    double anchor_integral_ = 0;
    double anchor_pressure_;
    std::vector<double> integral_; // integral of g0/(R T) dH from bottom_, one value per step
};

} // namespace flightgen
