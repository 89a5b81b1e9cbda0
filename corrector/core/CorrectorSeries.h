#pragma once
// What the corrector's charts show of a launch, row by row: telemetry against time, the
// coordinates and the height above the radar against time, and the horizontal trajectory; an
// edited set from the rows being corrected and an unedited set from the unedited copies. A row
// whose value is missing gives no point (the charts draw points, not lines, so a missing point
// is the gap). The charts ask for the points of the rows as they draw, so a long launch is never
// held a second time as point lists.

#include "LaunchRows.h"

enum class TPointMark {
    Normal,   // the series colour
    Rejected, // the series' warning colour
    Selected, // trajectory points of the selected time range
};

struct TSeriesPoint {
    double X = 0, Y = 0;
    TPointMark Mark = TPointMark::Normal;
};

enum class TSeriesKind {
    Temperature, // degC against s
    Humidity,    // % against s
    Range,       // km against s
    Azimuth,     // degrees against s
    Elevation,   // degrees against s
    Height,      // height above the radar, km, against s
    Track,       // x east, y north, km
};

// The point of a telemetry row in the temperature or humidity series: none for a value of
// magnitude 99 or more; an edited row marks its rejected values.
bool TelemetryPoint(TSeriesKind Kind, const tTUItem& Row, bool Edited, TSeriesPoint& Point);

// The point of a coordinate row in a coordinate series or the trajectory: none for a value at or
// below -99, and a height only between -500 and 45000 m. An edited row marks a rejected one; on
// the edited trajectory the rows whose time lies in Selection are marked selected.
bool CoordinatePoint(TSeriesKind Kind, const tCRDItem& Row, bool Edited,
                     const TTimeSelection& Selection, TSeriesPoint& Point);

// Height of the sonde above the radar, m, from slant range (m) and elevation (degrees), with
// the earth's curvature: h = R sin(el) + d^2 * 5.887e-8, d = R cos(el).
double HeightAboveRadar(double Range, double ElevationDeg);
