#pragma once

#include <memory>
#include <vector>

class launch_info;
struct rejected_point;

// Point series of the profile graphs, built from a launch: x is the plotted quantity, y the
// height in km (or, for the flight-quality graph, the time in s). The vectors grow with the
// launch, so a flight of any length fits.
struct Series {
    std::vector<double> x, y;
    void add(double px, double py)
    {
        x.push_back(px);
        y.push_back(py);
    }
    int size() const { return int(x.size()); }
    bool empty() const { return x.empty(); }
};

// Special points of one quantity with their corridor bounds.
struct SpecialSeries {
    Series points, lower, upper;
};

// Graph kinds; 5 is temperature and humidity sharing the temperature plots.
enum graph_kind {
    graph_temperature = 1,
    graph_humidity = 2,
    graph_wind_direction = 3,
    graph_wind_speed = 4,
    graph_merged = 5
};

namespace graph_series {

// A level belongs to the wind direction (speed) graph: the first level always; later ones
// with a usable slant range and a positive direction (speed), and for direction a height not
// below the station.
bool windDirectionIncluded(const launch_info& launch, int index);
bool windSpeedIncluded(const launch_info& launch, int index);

// The profile of kind 1 to 4 (wind series only over the included levels).
Series profile(const launch_info& launch, int kind);

// The special points of kind 1 to 4 and, when `corridor` is set, their corridor bounds.
// Temperature and humidity include the first level; the temperature corridor is 1 degC wide up
// to the first special point at or after the first tropopause level and 2 degC from the next
// one on. Humidity +-15 %, direction +-10 degrees (not wrapped), speed +-5 m/s.
SpecialSeries special(const launch_info& launch, int kind, bool corridor);

// Splits a wind direction series where it crosses north (a side change with a jump of more
// than 150 degrees), so no line is drawn across the graph.
std::vector<Series> directionSegments(const Series& series);

// Height in km of the last level whose pressure is within 0.00001 hPa of `pressure`; 0 if none.
double isobarHeightKm(const launch_info& launch, double pressure);
// Heights in km of the first five tropopause levels.
std::vector<double> tropopauseHeightsKm(const launch_info& launch);
double greatestHeightKm(const launch_info& launch);

// Rejected telemetry points as (value, height km).
Series rejected(const std::vector<rejected_point>& points);

// The flight-quality samples of one quantity (index as in the quantity combo box): values
// against time, split into good samples and samples that jump too far from the one before.
struct QualitySeries {
    Series good, suspicious;
};
QualitySeries quality(const launch_info& launch, int index);

} // namespace graph_series
