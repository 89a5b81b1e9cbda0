#include "graph_series.h"

#include "base/angles.h"

#include "launch/launch_info.h"

#include <cmath>

namespace graph_series {

namespace {

double km(float metres)
{
    return metres / 1000.0;
}

bool marked(const profile_level& l, int kind)
{
    switch (kind) {
    case graph_temperature:
        return l.sp_t;
    case graph_humidity:
        return l.sp_u;
    case graph_wind_direction:
        return l.sp_d;
    case graph_wind_speed:
        return l.sp_v;
    default:
        return false;
    }
}

double value(const profile_level& l, int kind)
{
    switch (kind) {
    case graph_temperature:
        return l.temperature;
    case graph_humidity:
        return l.humidity;
    case graph_wind_direction:
        return l.wind_direction;
    default:
        return l.wind_speed;
    }
}

bool included(const launch_info& launch, int index, int kind)
{
    if (kind == graph_wind_direction)
        return windDirectionIncluded(launch, index);
    if (kind == graph_wind_speed)
        return windSpeedIncluded(launch, index);
    return true;
}

} // namespace

bool windDirectionIncluded(const launch_info& launch, int index)
{
    if (index == 0)
        return true;
    const profile_level& l = launch.levels[size_t(index)];
    return !(l.range < 1e-16f || l.wind_direction <= 0 || l.height < 0);
}

bool windSpeedIncluded(const launch_info& launch, int index)
{
    if (index == 0)
        return true;
    const profile_level& l = launch.levels[size_t(index)];
    return !(l.range == 0 || l.wind_speed <= 0);
}

Series profile(const launch_info& launch, int kind)
{
    Series s;
    for (int i = 0; i < int(launch.levels.size()); ++i) {
        if (!included(launch, i, kind))
            continue;
        const profile_level& l = launch.levels[size_t(i)];
        s.add(value(l, kind), km(l.height));
    }
    return s;
}

SpecialSeries special(const launch_info& launch, int kind, bool corridor)
{
    SpecialSeries out;
    const bool withFirst = kind == graph_temperature || kind == graph_humidity;
    double width = kind == graph_humidity         ? 15.0
                   : kind == graph_wind_direction ? 10.0
                   : kind == graph_wind_speed     ? 5.0
                                                  : 1.0;
    int state = 0; // temperature: 1 after a tropopause level, 2 after the special point there
    for (int i = 0; i < int(launch.levels.size()); ++i) {
        const profile_level& l = launch.levels[size_t(i)];
        if (kind == graph_temperature && l.tropopause != 0)
            state = 1;
        if (!included(launch, i, kind))
            continue;
        if (!((withFirst && i == 0) || marked(l, kind)))
            continue;
        if (kind == graph_temperature) {
            if (state == 2) {
                width = 2.0;
                state = 0;
            } else if (state == 1) {
                state = 2;
            }
        }
        const double v = value(l, kind), h = km(l.height);
        out.points.add(v, h);
        if (corridor) {
            out.lower.add(v - width, h);
            out.upper.add(v + width, h);
        }
    }
    return out;
}

std::vector<Series> directionSegments(const Series& series)
{
    std::vector<Series> segments;
    Series open;
    double previous = 0;
    int previousSide = -1;
    for (int i = 0; i < series.size(); ++i) {
        const double d = series.x[size_t(i)] - 180.0;
        const int side = d > 0;
        if (previousSide >= 0 && side != previousSide && std::fabs(previous - d) > 150.0) {
            segments.push_back(open);
            open = Series();
        }
        open.add(series.x[size_t(i)], series.y[size_t(i)]);
        previous = d;
        previousSide = side;
    }
    if (!open.empty())
        segments.push_back(open);
    return segments;
}

double isobarHeightKm(const launch_info& launch, double pressure)
{
    double h = 0;
    for (const auto& l : launch.levels)
        if (std::fabs(l.pressure - pressure) < 0.00001)
            h = km(l.height);
    return h;
}

std::vector<double> tropopauseHeightsKm(const launch_info& launch)
{
    std::vector<double> heights;
    for (const auto& l : launch.levels) {
        if (l.tropopause > 0)
            heights.push_back(km(l.height));
        if (heights.size() == 5)
            break;
    }
    return heights;
}

double greatestHeightKm(const launch_info& launch)
{
    double h = 0;
    for (const auto& l : launch.levels)
        h = std::max(h, km(l.height));
    return h;
}

Series rejected(const std::vector<rejected_point>& points)
{
    Series s;
    for (const auto& p : points)
        s.add(p.value, km(p.height));
    return s;
}

namespace {

template <class T, class Value, class Suspicious>
QualitySeries classify(const std::vector<T>& list, Value value, Suspicious suspicious)
{
    QualitySeries out;
    for (size_t i = 1; i < list.size(); ++i) {
        const T& a = list[i - 1];
        const T& b = list[i];
        const float dt = b.time - a.time;
        Series& target = suspicious(a, b, dt) ? out.suspicious : out.good;
        target.add(value(b), b.time);
    }
    return out;
}

// |delta| > factor * dt, the limit formed in double precision and taken to single precision.
bool jumpsDouble(float delta, float dt, double factor)
{
    return std::fabs(delta) > float(dt * factor);
}
bool jumps(float delta, float dt, float factor)
{
    return std::fabs(delta) > factor * dt;
}

} // namespace

QualitySeries quality(const launch_info& launch, int index)
{
    using tu = tu_point;
    using crd = crd_point;
    using lvl = profile_level;
    switch (index) {
    case 0:
        return classify(
            launch.raw_tu_points, [](const tu& p) { return p.temperature; },
            [](const tu& a, const tu& b, float dt) {
                return jumpsDouble(b.temperature - a.temperature, dt, 0.2);
            });
    case 1:
        return classify(
            launch.raw_tu_points, [](const tu& p) { return p.humidity; },
            [](const tu& a, const tu& b, float dt) {
                return jumps(b.humidity - a.humidity, dt, 1.0f);
            });
    case 2:
        return classify(
            launch.raw_crd_points, [](const crd& p) { return degrees(p.azimuth); },
            [](const crd& a, const crd& b, float dt) {
                return jumpsDouble(b.azimuth - a.azimuth, dt, 0.01);
            });
    case 3:
        return classify(
            launch.raw_crd_points, [](const crd& p) { return degrees(p.elevation); },
            [](const crd& a, const crd& b, float dt) {
                return jumpsDouble(b.elevation - a.elevation, dt, 0.01);
            });
    case 4:
        return classify(
            launch.levels, [](const lvl& l) { return l.height; },
            [](const lvl& a, const lvl& b, float dt) {
                return b.height < a.height || b.height - a.height > 20.0f * dt;
            });
    case 5:
        return classify(
            launch.levels, [](const lvl& l) { return l.range; },
            [](const lvl& a, const lvl& b, float dt) {
                return jumps(b.range - a.range, dt, 200.0f);
            });
    case 6:
        return classify(
            launch.levels, [](const lvl& l) { return l.ascent_rate; },
            [](const lvl& a, const lvl& b, float dt) {
                return jumps(b.ascent_rate - a.ascent_rate, dt, 2.0f);
            });
    case 7:
        return classify(
            launch.levels, [](const lvl& l) { return l.x; },
            [](const lvl& a, const lvl& b, float dt) { return jumps(b.x - a.x, dt, 70.0f); });
    case 8:
        return classify(
            launch.levels, [](const lvl& l) { return l.z; },
            [](const lvl& a, const lvl& b, float dt) { return jumps(b.z - a.z, dt, 70.0f); });
    case 9:
        return classify(
            launch.levels, [](const lvl& l) { return l.dx; },
            [](const lvl& a, const lvl& b, float dt) { return jumps(b.dx - a.dx, dt, 10.0f); });
    case 10:
        return classify(
            launch.levels, [](const lvl& l) { return l.dz; },
            [](const lvl& a, const lvl& b, float dt) { return jumps(b.dz - a.dz, dt, 10.0f); });
    default:
        return {};
    }
}

} // namespace graph_series
