/*
 * Turns one telemetry or coordinate row at a time into a chart point: each public function fills
 * Point and returns whether the row gives a point at all. The checks that rule a row out come
 * first in an && chain and end in the point helper, so Point is filled only when every check
 * passes. The mark helper keeps the rejected colour for the edited set only.
 */
#include "CorrectorSeries.h"

#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295769;

// An unedited row never gets the rejected mark, so the unedited series is drawn in one colour.
TPointMark mark(bool Edited, bool Rejected)
{
    return Edited && Rejected ? TPointMark::Rejected : TPointMark::Normal;
}

// Always true, so that it can close an && chain without changing its result.
bool point(double X, double Y, TPointMark Mark, TSeriesPoint& Point)
{
    Point = {X, Y, Mark};
    return true;
}

} // namespace

double HeightAboveRadar(double Range, double ElevationDeg)
{
    const double d = Range * std::cos(ElevationDeg * kDegToRad);
    // Example: Range 10000 m at 30 degrees gives d ≈ 8660 m, R sin(el) = 5000 m and a curvature
    // term of about 7.5e7 × 5.887e-8 ≈ 4.4 m, so h ≈ 5004 m.
    return Range * std::sin(ElevationDeg * kDegToRad) + d * d * 5.887e-8;
}

bool TelemetryPoint(TSeriesKind Kind, const tTUItem& Row, bool Edited, TSeriesPoint& Point)
{
    if (Kind == TSeriesKind::Temperature)
        return std::fabs(Row.T) < 99 && point(Row.Time, Row.T, mark(Edited, Row.TRejected), Point);
    return std::fabs(Row.U) < 99 && point(Row.Time, Row.U, mark(Edited, Row.URejected), Point);
}

bool CoordinatePoint(TSeriesKind Kind, const tCRDItem& Row, bool Edited,
                     const TTimeSelection& Selection, TSeriesPoint& Point)
{
    const TPointMark m = mark(Edited, Row.Rejected);
    // Height and track need all three coordinates; the single-coordinate series check only their
    // own.
    const bool whole = Row.Range > -99 && Row.Azimuth > -99 && Row.Elevation > -99;
    switch (Kind) {
    case TSeriesKind::Range:
        return Row.Range > -99 && point(Row.Time, Row.Range / 1000, m, Point);
    case TSeriesKind::Azimuth:
        return Row.Azimuth > -99 && point(Row.Time, Row.Azimuth, m, Point);
    case TSeriesKind::Elevation:
        return Row.Elevation > -99 && point(Row.Time, Row.Elevation, m, Point);
    case TSeriesKind::Height: {
        if (!whole)
            return false;
        const double h = HeightAboveRadar(Row.Range, Row.Elevation);
        return h > -500 && h < 45000 && point(Row.Time, h / 1000, m, Point);
    }
    case TSeriesKind::Track: {
        if (!whole)
            return false;
        const double d = Row.Range * std::cos(Row.Elevation * kDegToRad);
        // Selection overrides the rejected mark, and only edited rows are ever marked selected.
        const bool selected = Edited && Selection.IsSet() && Row.Time >= Selection.FirstTime &&
                              Row.Time <= Selection.LastTime;
        // Azimuth counts from north towards east: azimuth 90 with d = 5000 m gives the point (5,
        // 0) km.
        return point(d * std::sin(Row.Azimuth * kDegToRad) / 1000,
                     d * std::cos(Row.Azimuth * kDegToRad) / 1000,
                     selected ? TPointMark::Selected : m, Point);
    }
    case TSeriesKind::Temperature:
    case TSeriesKind::Humidity:
        break;
    }
    // The telemetry kinds have no coordinate point.
    return false;
}
