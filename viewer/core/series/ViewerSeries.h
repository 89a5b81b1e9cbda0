#pragma once
// The viewer's chart series and the routines that fill them from the archive buffers and the
// decoded BUFR reports. Heights, ranges and horizontal distances go in as km. A level value
// counts when it is above -99 (the loaders store -999 or -9999); a decoded value when it is not
// missing (above -1e30).
//
// Series are named as the charts show them: on the temperature chart T1, Ts1 (temperature
// special points), U1, Us1 and the secondary T2, U2; on the wind chart V1, Vs1, D1, Ds1, D2,
// V2; on the telemetry chart TlmT1, TlmU1, rT1, rU1, TlmT2, TlmU2; on the track chart XY,
// rXY1, XYSeries2; on the coordinates chart SRSeries, AzSeries, ElSeries, ZSeries, rD1, rZ1,
// rA1, rE1, Z2, R2, A2, E2; on the ascent-rate chart VAscSeries and rVa1; on the telemetry-
// period chart Tr, Tt1, Tu, Tt2. The processed profile rawTH, rawUH, rawDH, rawVH, the
// temperature guides rawTHsig1, rawTHsig2 (error bars) and rawTHtrop, the special-point checks
// dTH, dUH, dDH, dVH, dVxy, dfx, dfy and the 3D tracks p3D, p3D2 complete the set.

#include "series/ChartSeries.h"

#include <QString>

#include <cstdint>

class TArchive;
class tUAReport;
struct tProfRow;

// A wind direction between A and B at fraction T along the shorter arc (exactly 180 degrees
// apart: A + (B - A) T), brought once into 0..360 (360 itself stays).
double InterpolateDirection(double A, double B, double T);

class TViewerSeries {
public:
    TViewerSeries() = default;
    TViewerSeries(const TViewerSeries&) = delete;
    TViewerSeries& operator=(const TViewerSeries&) = delete;

    // Seconds between the levels of an ascent rate (the SmoothVAscDelay setting).
    uint16_t SmoothVAscDelay = 180;

    // Empty every series of one sounding.
    void ClearPrimarySeries();
    void ClearSecondarySeries();

    // The primary or secondary levels of an SR10 filtered (FTR) table with their track; the
    // secondary buffer is emptied afterwards, the primary one kept.
    void PlotPrimaryCOR(TArchive& Archive);
    void PlotSecondaryCOR(TArchive& Archive);
    // The primary ТАЭ-3 levels (buffer emptied), then the special points of the .SPoints file
    // beside the primary file (Archive.LastPrimFile).
    void PlotPrimaryTAE(TArchive& Archive);
    // The secondary levels (buffer emptied); wind only up to the wind top.
    void PlotSecondaryLevels(TArchive& Archive);
    // The secondary telemetry and coordinates (both buffers emptied).
    void PlotSecondaryTUCRD(TArchive& Archive);
    // The levels of a decoded report.
    void PlotPrimaryBUFR(const tUAReport& Report);
    void PlotSecondaryBUFR(const tUAReport& Report);
    // The primary telemetry, telemetry periods, coordinates and profile rows: profile, track,
    // ascent rate, 3D track and special-point checks. The four buffers are emptied.
    void PlotPrimaryProfile(TArchive& Archive);

    // Reads a .SPoints file into Ds1, Vs1, Ts1 and Us1. A missing file adds nothing; a file
    // that ends early stops the reading; a field that is not a number raises TextReadError
    // (the points read before it stay).
    void ReadSpecialPoints(const QString& Path);

    // The temperature guides at point Index of rawTH. Error bars of +-1 and +-2 degC there
    // (replacing earlier ones); false when Index is not a point of rawTH.
    bool SetTemperatureErrorBars(int Index);
    // The tropopause guide from the point (at 3 km or higher): 2 degC/km over 2 km in maroon,
    // or with Steep 3 degC/km over 1 km in purple. False when nothing was drawn.
    bool SetTropopauseGuide(int Index, bool Steep);

    // Which chart pages have something to show.
    bool HasTemperature() const { return !T1.Empty() || !T2.Empty(); }
    bool HasWind() const { return !V1.Empty() || !V2.Empty(); }
    bool HasTelemetry() const { return !TlmT1.Empty() || !rT1.Empty() || !TlmT2.Empty(); }
    bool HasPeriods() const { return !Tr.Empty() || !Tt1.Empty() || !Tu.Empty(); }
    bool HasCoordinates() const { return !ZSeries.Empty() || !rZ1.Empty() || !Z2.Empty(); }
    bool HasTrack() const { return !XY.Empty() || !rXY1.Empty(); }
    bool HasAscentRate() const { return !VAscSeries.Empty() || !rVa1.Empty(); }

    // Temperature chart.
    tChartSeries T1, Ts1, U1, Us1, T2, U2;
    tChartSeries rawTH, rawUH, rawTHtrop;
    std::vector<tErrorBar> rawTHsig1, rawTHsig2;
    // Wind chart.
    tChartSeries V1, Vs1, D1, Ds1, D2, V2;
    tChartSeries rawDH, rawVH;
    // Special-point checks: deviation against height.
    tChartSeries dTH, dUH, dDH, dVH, dVxy, dfx, dfy;
    // Telemetry against time.
    tChartSeries TlmT1, TlmU1, TlmT2, TlmU2;
    tChartSeries rT1{true}, rU1{true};
    // Horizontal track, km east and north.
    tChartSeries XY, rXY1, XYSeries2;
    // Radar coordinates against time: range km, azimuth and elevation degrees, height km.
    tChartSeries SRSeries{true}, AzSeries{true}, ElSeries{true}, ZSeries{true};
    tChartSeries rD1{true}, rZ1{true}, rA1{true}, rE1{true};
    tChartSeries Z2, R2, A2, E2;
    // Ascent rate against time.
    tChartSeries VAscSeries{true}, rVa1;
    // Telemetry periods against time; a null point breaks the line.
    tChartSeries Tr{true}, Tt1{true}, Tu{true}, Tt2{true};
    // 3D tracks.
    t3DSeries p3D, p3D2;

private:
    void plotFTR(TArchive& Archive, bool Primary);
    void plotTelemetryPeriods(TArchive& Archive);
    void plotCoordinates(TArchive& Archive);
    void plotProfileRows(TArchive& Archive);

    // The steps of plotProfileRows for one row with radar coordinates: the processed profile
    // against height with its special points and lapse-rate mark, the radar coordinates and
    // the track, the ascent rate. Running carries what they need of the rows before.
    struct tProfileRunning {
        double PrevT = -99, PrevH = 0;  // the last temperature and its height
        double PrevTime = 0, PrevZ = 0; // the last ascent-rate reference
    };
    void plotProcessedRow(const tProfRow& Row, tProfileRunning& Running);
    void plotRadarRow(const tProfRow& Row);
    void plotRowAscentRate(const tProfRow& Row, tProfileRunning& Running);
};
