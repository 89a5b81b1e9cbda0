#pragma once
// What the corrector's charts show of a launch, as point lists: telemetry against time, the
// coordinates and the height above the radar against time, and the horizontal trajectory; an
// edited set from the rows being corrected and an unedited set from the unedited copies. A
// value that is missing gives no point (the charts draw points, not lines, so a missing point
// is the gap). Each point keeps its row, so that a click on it selects that row.

#include "LaunchRows.h"

#include <vector>

enum class TPointMark {
    Normal,   // the series colour
    Rejected, // the series' warning colour
    Selected, // trajectory points of the selected time range
};

struct TSeriesPoint {
    double X, Y;
    int Row;
    TPointMark Mark;
};
using TPointList = std::vector<TSeriesPoint>;

struct TTelemetrySeries {
    TPointList T, U; // degC, % against s
};
struct TCoordinateSeries {
    TPointList Range;     // km
    TPointList Azimuth;   // degrees
    TPointList Elevation; // degrees
    TPointList Height;    // height above the radar, km
    TPointList Track;     // x east, y north, km
};

// Edited rows: values of magnitude 99 or more give no point; rejected rows are marked.
TTelemetrySeries TelemetrySeries(const std::vector<tTUItem>& Rows, bool Edited);
// Edited rows mark the rejected ones; unedited rows are all normal. Values at or below -99 give
// no point; the height only between -500 and 45000 m.
TCoordinateSeries CoordinateSeries(const std::vector<tCRDItem>& Rows, bool Edited);

// Height of the sonde above the radar, m, from slant range (m) and elevation (degrees), with
// the earth's curvature: h = R sin(el) + d^2 * 5.887e-8, d = R cos(el).
double HeightAboveRadar(double Range, double ElevationDeg);

// Marks the trajectory points whose row's time lies in the selection as selected and every
// other one as normal or rejected by its row; without a selection nothing changes.
void MarkTrackSelection(TPointList& Track, const std::vector<tCRDItem>& Rows,
                        const TTimeSelection& Selection);
