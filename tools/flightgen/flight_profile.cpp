#include "flight_profile.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace flightgen {

FlightProfile FlightProfile::standard()
{
    FlightProfile p;
    p.temperature = [](double h) {
        if (h < 11000)
            return 15.0 - 0.0065 * h;
        if (h < 20000)
            return -56.5;
        if (h < 32000)
            return -56.5 + 0.001 * (h - 20000);
        return -44.5 + 0.0028 * (h - 32000);
    };
    p.humidity = [](double h) {
        if (h < 11000)
            return 80.0 - 50.0 * h / 11000;
        if (h < 16000)
            return 30.0 - 20.0 * (h - 11000) / 5000;
        return 10.0;
    };
    p.wind_speed = [](double h) {
        const double x = (h - 11000) / 2000;
        return 5.0 + 40.0 * std::exp(-x * x);
    };
    p.wind_direction = [](double h) { return 230.0 + 40.0 * std::clamp(h, 0.0, 11000.0) / 11000; };
    return p;
}

namespace {

// Index of the row below h and the weight of the row above it.
std::pair<size_t, double> bracket(const std::vector<ProfileRow>& rows, double h)
{
    if (h <= rows.front().height)
        return {0, 0.0};
    if (h >= rows.back().height)
        return {rows.size() - 1, 0.0};
    auto above = std::upper_bound(rows.begin(), rows.end(), h,
                                  [](double v, const ProfileRow& r) { return v < r.height; });
    const size_t i = size_t(above - rows.begin()) - 1;
    return {i, (h - rows[i].height) / (rows[i + 1].height - rows[i].height)};
}

} // namespace

FlightProfile FlightProfile::from_table(std::vector<ProfileRow> rows)
{
    if (rows.empty())
        throw std::invalid_argument("profile table has no rows");
    std::sort(rows.begin(), rows.end(),
              [](const ProfileRow& a, const ProfileRow& b) { return a.height < b.height; });
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].height == rows[i - 1].height)
            throw std::invalid_argument("profile table has two rows at one height");

    auto table = std::make_shared<const std::vector<ProfileRow>>(std::move(rows));
    auto linear = [table](double ProfileRow::*field) {
        return [table, field](double h) {
            const auto [i, w] = bracket(*table, h);
            const double lo = (*table)[i].*field;
            return w == 0.0 ? lo : lo + w * ((*table)[i + 1].*field - lo);
        };
    };
    FlightProfile p;
    p.temperature = linear(&ProfileRow::temperature);
    p.humidity = linear(&ProfileRow::humidity);
    p.wind_speed = linear(&ProfileRow::wind_speed);
    p.wind_direction = [table](double h) {
        const auto [i, w] = bracket(*table, h);
        const double lo = (*table)[i].wind_direction;
        if (w == 0.0)
            return lo;
        double turn = std::remainder((*table)[i + 1].wind_direction - lo, 360.0);
        double d = std::fmod(lo + w * turn, 360.0);
        return d < 0 ? d + 360.0 : d;
    };
    return p;
}

FlightProfile load_profile_table(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read the profile table " + path.toStdString());
    std::vector<ProfileRow> rows;
    int line_number = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        ++line_number;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split(QRegExp("\\s+"));
        double v[5];
        bool ok = f.size() == 5;
        for (int i = 0; ok && i < 5; ++i)
            v[i] = f[i].toDouble(&ok);
        if (!ok)
            throw std::runtime_error(path.toStdString() + ":" + std::to_string(line_number) +
                                     ": expected height, temperature, humidity, speed, direction");
        rows.push_back({v[0], v[1], v[2], v[3], v[4]});
    }
    return FlightProfile::from_table(std::move(rows));
}

double geopotential_height(double z, double latitude)
{
    // Gravity at sea level by latitude and the inverse-square fall with height, integrated.
    constexpr double kRadius = 6356767.0;
    const double c = std::cos(2 * latitude * M_PI / 180);
    const double g = 9.80616 * (1 - 0.0026373 * c + 0.0000059 * c * c);
    return g / kStandardGravity * kRadius * z / (kRadius + z);
}

} // namespace flightgen
