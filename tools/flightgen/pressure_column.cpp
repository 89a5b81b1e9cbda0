#include "pressure_column.h"

#include "flight_profile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace flightgen {

namespace {
constexpr double kStep = 1.0; // m; the trapezoid error on this grid is far below a millimetre
}

PressureColumn::PressureColumn(const std::function<double(double)>& temperature, double bottom,
                               double top, double anchor_height, double anchor_pressure)
    : bottom_(std::min(bottom, anchor_height)), anchor_pressure_(anchor_pressure)
{
    top = std::max(top, anchor_height);
    const size_t n = size_t(std::ceil((top - bottom_) / kStep)) + 2;
    integral_.resize(n);
    auto rate = [&](double h) {
        const double t = temperature(h) + kKelvin;
        if (!(t > 0))
            throw std::invalid_argument("profile temperature at or below absolute zero");
        return kStandardGravity / (kDryAirGasConstant * t);
    };
    double previous = rate(bottom_);
    integral_[0] = 0;
    for (size_t i = 1; i < n; ++i) {
        const double r = rate(bottom_ + double(i) * kStep);
        integral_[i] = integral_[i - 1] + 0.5 * (previous + r) * kStep;
        previous = r;
    }
    anchor_integral_ = integral(anchor_height);
}

double PressureColumn::integral(double height) const
{
    const double x = (height - bottom_) / kStep;
    const size_t last = integral_.size() - 1;
    const size_t i = x <= 0 ? 0 : std::min(size_t(x), last - 1);
    return integral_[i] + (x - double(i)) * (integral_[i + 1] - integral_[i]);
}

double PressureColumn::pressure(double height) const
{
    return anchor_pressure_ * std::exp(anchor_integral_ - integral(height));
}

} // namespace flightgen
