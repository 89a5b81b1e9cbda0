// Clearing the series and filling them from level tables, secondary telemetry and coordinates
// and decoded BUFR reports.
#include "series/ViewerSeries.h"

#include "GreatCircle.h"
#include "decoder/UAReport.h"
#include "loaders/Archive.h"

#include <cmath>

namespace {

// The track constants of the station programs (3.1415 as they have it, not the full pi).
constexpr double TrackPi = 3.1415;
// Kilometres per degree of longitude at the equator; each use scales it by the cosine of a
// latitude to get the east distance.
constexpr double KmPerDegreeLon = 111.32;
constexpr double KmPerDegreeLat = 110.574;
// Earth curvature and refraction, per metre of horizontal distance.
constexpr double CurvatureFactor = 5.887e-8;

// The bound is strict: -99 itself counts as missing, while -98.9 is a value.
bool present(double Value)
{
    return Value > -99;
}

// A longitude is missing below -180 (the tables write -999 or -9999); the west lies above it.
bool presentLongitude(double Value)
{
    // -180 itself still counts as a longitude, so a station exactly on the antimeridian keeps its
    // track.
    return Value >= -180;
}

// The temperature, humidity, direction and speed series of one sounding.
struct ProfileSeries {
    // These are references to members of one TViewerSeries, so each ProfileSeries is built per
    // call and must not outlive that object.
    tChartSeries& T;
    tChartSeries& U;
    tChartSeries& D;
    tChartSeries& V;
};

// The lapse-rate mark of level temperatures: a fall of more than 0.013 degC per metre upwards,
// or a change of more than 0.2 degC where the height does not rise.
class LevelPlausibility {
public:
    // Example: after 10 degC at 1000 m, 8.5 degC at 1100 m falls 1.5 degC over 100 m, that is
    // 0.015 per metre, so it is marked; at 1000 m or lower, 10.3 degC is marked because it differs
    // by more than 0.2.
    bool Implausible(double T, double H) const
    {
        if (!m_known)
            return false;
        if (H > m_h)
            return -(T - m_t) / (H - m_h) > 0.013;
        return std::fabs(T - m_t) > 0.2;
    }
    // Callers remember every present temperature, marked or not, so each check compares with the
    // level just before that had a temperature.
    void Remember(double T, double H)
    {
        m_known = true;
        m_t = T;
        m_h = H;
    }

private:
    bool m_known = false;
    double m_t = 0, m_h = 0;
};

// A null Marks skips both the mark and the memory. A false Wind drops direction and speed but
// keeps temperature and humidity.
void addProfilePoints(const ProfileSeries& S, double T, double U, double D, double V, double H,
                      bool Wind, LevelPlausibility* Marks)
{
    const double km = H / 1000;
    if (present(T)) {
        if (Marks && Marks->Implausible(T, H))
            S.T.Add(T, km, "?!", ColourMaroon);
        else
            S.T.Add(T, km);
        if (Marks)
            Marks->Remember(T, H);
    }
    if (present(U))
        S.U.Add(U, km);
    if (Wind && present(D))
        S.D.Add(D, km);
    if (Wind && present(V))
        S.V.Add(V, km);
}

// Level rows in order; wind only up to WindTop (all rows when negative).
void plotLevels(const tMyBaseArray& Rows, const ProfileSeries& S, int WindTop, bool Marked)
{
    // A fresh LevelPlausibility per call means the first level of each table is never marked.
    LevelPlausibility marks;
    for (int i = 0; i < Rows.Count(); ++i) {
        const tLevelRow r = Rows.Item<tLevelRow>(i);
        // The wind top is inclusive: with WindTop 5, rows 0 to 5 plot wind and row 6 onwards plots
        // none.
        addProfilePoints(S, r.Temperature, r.Humidity, r.WindDirection, r.WindSpeed, r.Height,
                         WindTop < 0 || i <= WindTop, Marked ? &marks : nullptr);
    }
}

bool reportValue(double Value)
{
    return !UAIsMissing(Value);
}

// Height of the launch point of a report: that of the first level with a height.
double launchHeight(const tUAReport& Report)
{
    for (const tUALevel& level : Report.Levels)
        if (reportValue(level.Height))
            return level.Height;
    // With no height in any level, 0 is returned, and the 3D heights stay above sea level rather
    // than above launch.
    return 0;
}

// The 3D point of a decoded level, when it has a height and a displacement.
bool reportPoint3D(const tUAReport& Report, const tUALevel& L, double H0, double& X, double& Y,
                   double& Z)
{
    // The report latitude is required as well, because it sets the scale of the longitude offset.
    if (!reportValue(Report.Latitude) || !reportValue(L.DLat) || !reportValue(L.DLon) ||
        !reportValue(L.Height))
        return false;
    // X is km east, Y km above launch and Z km north, the order in which the 3D series takes east,
    // height and north.
    X = std::cos(TrackPi * (Report.Latitude + L.DLat) / 180) * KmPerDegreeLon * L.DLon;
    Y = (L.Height - H0) / 1000;
    Z = KmPerDegreeLat * L.DLat;
    return true;
}

void plotReportProfile(const tUAReport& Report, const ProfileSeries& S)
{
    for (const tUALevel& L : Report.Levels) {
        if (!reportValue(L.Height))
            continue;
        // Missing decoded values become -999 so that present() in addProfilePoints rejects them.
        auto value = [](double V) { return reportValue(V) ? V : -999.0; };
        // Decoded temperatures are in kelvin: 250 K plots as -23.15 degC.
        const double T = reportValue(L.Temperature) ? L.Temperature - 273.15 : -999.0;
        addProfilePoints(S, T, value(L.Humidity), value(L.WindDirection), value(L.WindSpeed),
                         L.Height, true, nullptr);
    }
}

} // namespace

double InterpolateDirection(double A, double B, double T)
{
    const double d = B - A;
    double result;
    // Example: A 350, B 10 gives d -340, so the result is 350 + 20 T; at T 0.5 that is 360, which
    // stays. A 10, B 350 gives 10 - 20 T, so at T 0.5 the result is 0.
    if (std::fabs(d) > 180)
        result = d > 0 ? A - (360 - d) * T : A + (d + 360) * T;
    else
        result = A + d * T;
    // For A and B in 0..360 and T in 0..1, the step along the shorter arc stays under 180 degrees,
    // so one wrap is enough.
    if (result < 0)
        result += 360;
    else if (result > 360)
        result -= 360;
    return result;
}

void TViewerSeries::ClearPrimarySeries()
{
    for (tChartSeries* s :
         {&T1,       &Ts1,       &Us1, &U1,         &D1,  &V1,    &Vs1,     &Ds1,
          &TlmT1,    &TlmU1,     &Tr,  &Tt1,        &Tu,  &Tt2,   &ZSeries, &SRSeries,
          &AzSeries, &ElSeries,  &XY,  &VAscSeries, &rT1, &rawTH, &rawUH,   &rawDH,
          &rawVH,    &rawTHtrop, &dTH, &dUH,        &dDH, &dVH,   &dVxy,    &dfx,
          &dfy,      &rU1,       &rD1, &rZ1,        &rA1, &rE1,   &rXY1,    &rVa1})
        s->Clear();
    // The error bars are plain vectors and the 3D track has its own type, so they are cleared
    // outside the loop.
    rawTHsig1.clear();
    rawTHsig2.clear();
    p3D.Clear();
}

void TViewerSeries::ClearSecondarySeries()
{
    for (tChartSeries* s : {&T2, &U2, &D2, &V2, &TlmT2, &TlmU2, &Z2, &R2, &A2, &E2, &XYSeries2})
        s->Clear();
    p3D2.Clear();
}

void TViewerSeries::plotFTR(TArchive& Archive, bool Primary)
{
    const tMyBaseArray& rows = Primary ? Archive.PrimFTR : Archive.SecFTR;
    const ProfileSeries series =
        Primary ? ProfileSeries{T1, U1, D1, V1} : ProfileSeries{T2, U2, D2, V2};
    // -1 keeps wind on every row. The lapse-rate mark is drawn only for the primary sounding.
    plotLevels(rows, series, -1, Primary);

    // The track from the first row with a position; rows without one add no track point.
    bool origin = false;
    double lat0 = 0, lon0 = 0;
    t3DSeries& track3D = Primary ? p3D : p3D2;
    for (int i = 0; i < rows.Count(); ++i) {
        const tLevelRow r = rows.Item<tLevelRow>(i);
        if (!present(r.Latitude) || !presentLongitude(r.Longitude))
            continue;
        if (!origin) {
            origin = true;
            lat0 = r.Latitude;
            lon0 = r.Longitude;
        }
        // East of the origin the short way, also across the date line.
        const double x = std::cos(TrackPi * r.Latitude / 180) * WrapLongitude(r.Longitude - lon0) *
                         KmPerDegreeLon;
        const double y = (r.Latitude - lat0) * KmPerDegreeLat;
        // Only the primary sounding has a 2D track series here; the secondary one gets its 3D
        // track alone.
        if (Primary)
            XY.AddTimed(x, y, r.Time);
        // A row without a height still adds its 2D track point.
        if (present(r.Height))
            track3D.Add(x, r.Height / 1000, y);
    }
}

void TViewerSeries::PlotPrimaryCOR(TArchive& Archive)
{
    // PrimFTR is left filled, unlike the secondary buffer.
    plotFTR(Archive, true);
}

void TViewerSeries::PlotSecondaryCOR(TArchive& Archive)
{
    plotFTR(Archive, false);
    Archive.SecFTR.Clear();
}

void TViewerSeries::PlotPrimaryTAE(TArchive& Archive)
{
    plotLevels(Archive.PrimLevels, {T1, U1, D1, V1}, Archive.PrimWindTop, true);
    Archive.PrimLevels.Clear();
    if (Archive.LastPrimFile.isEmpty())
        return;
    QString name = Archive.LastPrimFile;
    const int slash = name.lastIndexOf('/');
    const int dot = name.lastIndexOf('.');
    // Only the last '/' is compared: "/d/run.A.tae" becomes "/d/run.A", while "/d.x/run" keeps its
    // name and becomes "/d.x/run.SPoints".
    if (dot > slash)
        name.truncate(dot);
    ReadSpecialPoints(name + ".SPoints");
}

void TViewerSeries::PlotSecondaryLevels(TArchive& Archive)
{
    plotLevels(Archive.SecLevels, {T2, U2, D2, V2}, Archive.SecWindTop, false);
    Archive.SecLevels.Clear();
}

void TViewerSeries::PlotSecondaryTUCRD(TArchive& Archive)
{
    for (int i = 0; i < Archive.SecTU.Count(); ++i) {
        const tTURow r = Archive.SecTU.Item<tTURow>(i);
        // Telemetry must lie strictly between -99 and 900 to be plotted.
        if (r.Temperature > -99 && r.Temperature < 900)
            TlmT2.Add(r.Time, r.Temperature);
        if (r.Humidity > -99 && r.Humidity < 900)
            TlmU2.Add(r.Time, r.Humidity);
    }
    Archive.SecTU.Clear();

    for (int i = 0; i < Archive.SecCRD.Count(); ++i) {
        const tCRDRow r = Archive.SecCRD.Item<tCRDRow>(i);
        if (present(r.SlantRange))
            R2.Add(r.Time, r.SlantRange / 1000);
        if (present(r.Azimuth))
            A2.Add(r.Time, r.Azimuth);
        if (present(r.Elevation))
            E2.Add(r.Time, r.Elevation);
        // The height needs only range and elevation; the azimuth is needed only for the track.
        if (!present(r.SlantRange) || !present(r.Elevation))
            continue;
        const double el = r.Elevation * M_PI / 180;
        const double s = r.SlantRange * std::cos(el);
        // Example: range 10000 m at 30 degrees gives s 8660 m and z 5000 + 4.4 = 5004.4 m.
        const double z = r.SlantRange * std::sin(el) + CurvatureFactor * s * s;
        Z2.Add(r.Time, z / 1000);
        if (!present(r.Azimuth))
            continue;
        const double az = r.Azimuth * M_PI / 180;
        const double x = s * std::sin(az), y = s * std::cos(az);
        XYSeries2.AddTimed(x / 1000, y / 1000, r.Time);
        p3D2.Add(x / 1000, z / 1000, y / 1000);
    }
    Archive.SecCRD.Clear();
}

void TViewerSeries::PlotPrimaryBUFR(const tUAReport& Report)
{
    if (Report.Levels.empty())
        return;
    const double h0 = launchHeight(Report);
    plotReportProfile(Report, {T1, U1, D1, V1});

    // A negative tRef means no ascent-rate reference has been taken yet.
    double tRef = -1, hRef = 0;
    for (const tUALevel& L : Report.Levels) {
        if (reportValue(L.DLat) && reportValue(L.DLon) && reportValue(Report.Latitude)) {
            const double x = std::cos(TrackPi * Report.Latitude / 180) * KmPerDegreeLon * L.DLon;
            XY.AddTimed(x, KmPerDegreeLat * L.DLat, L.Time);
        }
        double x, y, z;
        if (reportPoint3D(Report, L, h0, x, y, z))
            p3D.Add(x, y, z);

        // Levels skipped here still added their track points above.
        if (L.Time < -8191 || L.Height <= -500)
            continue;
        if (tRef < 0) {
            tRef = L.Time;
            hRef = L.Height;
        } else if (L.Time - tRef >= SmoothVAscDelay) {
            VAscSeries.Add(L.Time, (L.Height - hRef) / (L.Time - tRef));
            tRef = L.Time;
            hRef = L.Height;
        }
    }
}

void TViewerSeries::PlotSecondaryBUFR(const tUAReport& Report)
{
    if (Report.Levels.empty())
        return;
    const double h0 = launchHeight(Report);
    plotReportProfile(Report, {T2, U2, D2, V2});
    for (const tUALevel& L : Report.Levels) {
        double x, y, z;
        if (reportPoint3D(Report, L, h0, x, y, z))
            p3D2.Add(x, y, z);
    }
}

bool TViewerSeries::SetTemperatureErrorBars(int Index)
{
    if (Index < 0 || Index >= rawTH.Count())
        return false;
    const double x = rawTH.X(Index), y = rawTH.Y(Index);
    // Both bars sit at the chosen point, at 1 and 2 degC, and replace any earlier pair.
    rawTHsig1 = {{x, y, 1.0}};
    rawTHsig2 = {{x, y, 2.0}};
    return true;
}

bool TViewerSeries::SetTropopauseGuide(int Index, bool Steep)
{
    // rawTH heights are in km, so the guide starts only at points 3 km up or higher.
    if (Index < 0 || Index >= rawTH.Count() || rawTH.Y(Index) < 3.0)
        return false;
    const double x = rawTH.X(Index), y = rawTH.Y(Index);
    rawTHtrop.Clear();
    rawTHtrop.Add(x, y);
    if (Steep) {
        // The steep guide goes 3 degC cooler over 1 km; the other, below, goes 4 degC cooler over
        // 2 km.
        rawTHtrop.Add(x - 3, y + 1);
        rawTHtrop.SeriesColour = ColourPurple;
    } else {
        rawTHtrop.Add(x - 4, y + 2);
        rawTHtrop.SeriesColour = ColourMaroon;
    }
    return true;
}
