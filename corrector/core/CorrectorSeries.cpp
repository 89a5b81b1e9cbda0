#include "CorrectorSeries.h"

#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295769;

TPointMark mark(bool Edited, bool Rejected)
{
    return Edited && Rejected ? TPointMark::Rejected : TPointMark::Normal;
}

} // namespace

double HeightAboveRadar(double Range, double ElevationDeg)
{
    const double d = Range * std::cos(ElevationDeg * kDegToRad);
    return Range * std::sin(ElevationDeg * kDegToRad) + d * d * 5.887e-8;
}

TTelemetrySeries TelemetrySeries(const std::vector<tTUItem>& Rows, bool Edited)
{
    TTelemetrySeries s;
    for (size_t i = 0; i < Rows.size(); ++i) {
        const tTUItem& r = Rows[i];
        if (std::fabs(r.T) < 99)
            s.T.push_back({r.Time, r.T, int(i), mark(Edited, r.TRejected)});
        if (std::fabs(r.U) < 99)
            s.U.push_back({r.Time, r.U, int(i), mark(Edited, r.URejected)});
    }
    return s;
}

TCoordinateSeries CoordinateSeries(const std::vector<tCRDItem>& Rows, bool Edited)
{
    TCoordinateSeries s;
    for (size_t i = 0; i < Rows.size(); ++i) {
        const tCRDItem& r = Rows[i];
        const TPointMark m = mark(Edited, r.Rejected);
        const int row = int(i);
        if (r.Range > -99)
            s.Range.push_back({r.Time, r.Range / 1000, row, m});
        if (r.Azimuth > -99)
            s.Azimuth.push_back({r.Time, r.Azimuth, row, m});
        if (r.Elevation > -99)
            s.Elevation.push_back({r.Time, r.Elevation, row, m});
        if (r.Range > -99 && r.Azimuth > -99 && r.Elevation > -99) {
            const double d = r.Range * std::cos(r.Elevation * kDegToRad);
            s.Track.push_back({d * std::sin(r.Azimuth * kDegToRad) / 1000,
                               d * std::cos(r.Azimuth * kDegToRad) / 1000, row, m});
            const double h = HeightAboveRadar(r.Range, r.Elevation);
            if (h > -500 && h < 45000)
                s.Height.push_back({r.Time, h / 1000, row, m});
        }
    }
    return s;
}

void MarkTrackSelection(TPointList& Track, const std::vector<tCRDItem>& Rows,
                        const TTimeSelection& Selection)
{
    if (!Selection.IsSet())
        return;
    for (TSeriesPoint& p : Track) {
        const tCRDItem& r = Rows[size_t(p.Row)];
        if (r.Time >= Selection.FirstTime && r.Time <= Selection.LastTime)
            p.Mark = TPointMark::Selected;
        else
            p.Mark = r.Rejected ? TPointMark::Rejected : TPointMark::Normal;
    }
}
