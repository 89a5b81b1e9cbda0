#pragma once
// Axis ranges of the check view's charts, free of widgets: the ranges of the whole profile or
// of a selected run, the labels of the pressure axis, the pressure band snapped to levels and
// the rules of a mouse zoom.

#include <QVector>

#include <cstdint>
#include <vector>

#include "message/UAMessage.h"

struct TAxisRange {
    double min = 0;
    double max = 0;
    double span() const { return max - min; }
    bool operator==(const TAxisRange& o) const { return min == o.min && max == o.max; }
};

// One range per axis: pressure, T/dT, dH, wind direction D, wind speed f, trajectory latitude
// and longitude displacement.
struct TCheckRanges {
    TAxisRange p, t, dh, d, f, lat, lon;
};

// The rules of one horizontal quantity: its limits, minimum span and the margin added on output.
struct TAxisRule {
    TAxisRange limits;
    double minSpan;
    double margin;
};
namespace CheckAxis {
extern const TAxisRule T, DH, D, F, Lat, Lon;
}

// What the range computation looks at.
struct TRangeInput {
    const tMsgLevel* levels = nullptr;
    int count = 0;
    const std::vector<uint8_t>* sets = nullptr; // the view's reject sets, one per level
    bool rejectedScaling = false; // leave out unreportable levels and rejected elements
    TAxisRange pressureExtremes;  // of all levels with a pressure
};

// A level has a place on the charts' pressure axis: a pressure above 0.
bool HasPressure(const tMsgLevel& level);

// Height deviation of a level from the standard atmosphere, or MissingValue.
double HeightDeviation(const tMsgLevel& level);

// Largest and smallest pressure of all levels; min > max when no level has one.
TAxisRange PressureExtremes(const tMsgLevel* levels, int count);

// Ranges of levels first..last (the whole profile with 0..count-1). Limits are those of the
// rules, or Bounds when given (a selection keeps within the full ranges).
TCheckRanges ComputeRanges(const TRangeInput& in, int first, int last,
                           const TCheckRanges* bounds = nullptr);

// Fits a horizontal axis to values: within the limits, at least the minimum span (shifted
// inside the limits), then the margin. No values (lo > hi) take the limits.
TAxisRange FitAxis(double lo, double hi, const TAxisRule& rule);

// The labels of a pressure axis from its largest to its smallest value: the standard pressures
// strictly inside when there are at least two of them (with the top at or below 10 hPa, when the
// first standard pressure below the largest value is not one of the last two); otherwise none,
// and step holds the increment of automatic labels (100 above a span of 200 hPa, 10 above 10,
// else 1).
QVector<double> PressureLabels(double pMax, double pMin, double* step);

// Levels whose pressure lies within the band, compared at 0.01 hPa after rounding: the first
// and last such level; -1 both when none.
void LevelsInBand(const tMsgLevel* levels, int count, double p1, double p2, int& first, int& last);

// A new pressure range from a mouse zoom: a span below 5 % of its middle widens to 5 % around
// the middle, the range is shifted inside Full keeping its span. False when it is still below
// 5 % (the zoom is refused).
bool FitZoomPressure(TAxisRange& p, const TAxisRange& full);
