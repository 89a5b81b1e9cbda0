// The primary sounding's telemetry, telemetry periods, radar coordinates and profile rows: the
// track and height from the radar, the ascent rates, the 3D track, the processed profile with
// its lapse-rate mark and the check of the chosen special points.
#include "series/ViewerSeries.h"

#include "ATMPHSCS.h"
#include "MATHAUX.h"
#include "loaders/Archive.h"

#include <cmath>
#include <functional>

namespace {

constexpr double Degree = M_PI / 180;
constexpr double CurvatureFactor = 5.887e-8; // earth curvature and refraction, per metre
constexpr double LapseLimit = 0.013;         // degC per metre

bool present(double Value)
{
    return Value > -99;
}

template <class Row>
std::vector<Row> rowsOf(const tMyBaseArray& Buffer)
{
    std::vector<Row> rows;
    rows.reserve(size_t(Buffer.Count()));
    for (int i = 0; i < Buffer.Count(); ++i)
        rows.push_back(Buffer.Item<Row>(i));
    return rows;
}

// One telemetry period: a point only where the value changes, a null point (a gap) where it
// drops to zero.
void addPeriod(tChartSeries& S, double X, double V)
{
    if (S.Empty()) {
        if (V > 0)
            S.Add(X, V);
    } else if (V == 0) {
        if (!S.IsNull(S.Count() - 1))
            S.AddNull(X, 0);
    } else if (V != S.Y(S.Count() - 1)) {
        S.Add(X, V);
    }
}

// Deviations of one row from the line between two special points: one value, or the wind
// vector's magnitude, east and north components.
struct Deviation {
    double Values[3] = {0, 0, 0};
};

// The deviations of the rows between two special points of one quantity from the straight line
// joining them. Value gives a row's value (missing at -99 or below); Deviate the difference of a
// row's value from the line's value at fraction f.
class SpecialPointCheck {
public:
    using ValueOf = std::function<double(const tProfRow&)>;
    using DeviationOf = std::function<Deviation(const tProfRow& S, const tProfRow& M,
                                                const tProfRow& Cur, double F)>;

    SpecialPointCheck(int Marks, ValueOf Value, DeviationOf Deviate,
                      std::vector<tChartSeries*> Series)
        : m_marks(Marks), m_value(std::move(Value)), m_deviate(std::move(Deviate)),
          m_series(std::move(Series))
    {
    }

    // A marked row whose value or height is missing ends no segment: its zero would stand at
    // no height and the line to it would show the missing value as a huge deviation.
    void Row(const std::vector<tProfRow>& Rows, int I)
    {
        const tProfRow& cur = Rows[size_t(I)];
        if ((cur.Marks & m_marks) == 0 || !present(m_value(cur)) || !present(cur.Height))
            return;
        if (m_last >= 0) {
            const tProfRow& s = Rows[size_t(m_last)];
            add(Deviation{}, s.Height);
            // Two special points at one height have no line between them: only their zeros.
            if (cur.Height != s.Height) {
                for (int m = m_last + 1; m < I; ++m) {
                    const tProfRow& row = Rows[size_t(m)];
                    if (present(m_value(row)))
                        add(m_deviate(s, row, cur,
                                      (row.Height - s.Height) / (cur.Height - s.Height)),
                            row.Height);
                }
            }
            add(Deviation{}, cur.Height);
        }
        m_last = I;
    }

private:
    void add(const Deviation& D, double Height)
    {
        for (size_t j = 0; j < m_series.size(); ++j)
            m_series[j]->Add(D.Values[j], Height / 1000);
    }

    int m_marks;
    ValueOf m_value;
    DeviationOf m_deviate;
    std::vector<tChartSeries*> m_series;
    int m_last = -1;
};

// The checks of the chosen special points, in the order they run over the rows: temperature,
// humidity, wind direction, wind speed and the wind vector.
std::vector<SpecialPointCheck> specialPointChecks(TViewerSeries& Series)
{
    auto linear = [](double (*value)(const tProfRow&)) {
        return [value](const tProfRow& S, const tProfRow& M, const tProfRow& Cur, double F) {
            return Deviation{{value(M) - Interpolate(value(S), value(Cur), F)}};
        };
    };
    double (*temperature)(const tProfRow&) = [](const tProfRow& r) {
        return double(r.Temperature);
    };
    double (*humidity)(const tProfRow&) = [](const tProfRow& r) { return double(r.Humidity); };
    double (*direction)(const tProfRow&) = [](const tProfRow& r) {
        return double(r.WindDirection);
    };
    double (*speed)(const tProfRow&) = [](const tProfRow& r) { return double(r.WindSpeed); };
    // A row has a wind when both its direction and its speed are present.
    auto wind = [](const tProfRow& r) {
        return present(r.WindDirection) && present(r.WindSpeed) ? 0.0 : -999.0;
    };

    std::vector<SpecialPointCheck> checks;
    checks.emplace_back(pmTemperature, temperature, linear(temperature),
                        std::vector<tChartSeries*>{&Series.dTH});
    checks.emplace_back(pmHumidity, humidity, linear(humidity),
                        std::vector<tChartSeries*>{&Series.dUH});
    checks.emplace_back(
        pmDirection, direction,
        [](const tProfRow& S, const tProfRow& M, const tProfRow& Cur, double F) {
            const double line = InterpolateDirection(S.WindDirection, Cur.WindDirection, F);
            return Deviation{{NormalizeAngle180(float(M.WindDirection - line))}};
        },
        std::vector<tChartSeries*>{&Series.dDH});
    checks.emplace_back(pmSpeed, speed, linear(speed), std::vector<tChartSeries*>{&Series.dVH});
    checks.emplace_back(
        pmDirection | pmSpeed, wind,
        [](const tProfRow& S, const tProfRow& M, const tProfRow& Cur, double F) {
            float dir, speed, ddir, dspeed, east, north;
            InterpolateWind(dir, speed, S.WindDirection, S.WindSpeed, Cur.WindDirection,
                            Cur.WindSpeed, float(F));
            WindDifference(ddir, dspeed, M.WindDirection, M.WindSpeed, dir, speed);
            UVFromWind(east, north, ddir, dspeed);
            return Deviation{{std::sqrt(double(east) * east + double(north) * north), east, north}};
        },
        std::vector<tChartSeries*>{&Series.dVxy, &Series.dfx, &Series.dfy});
    return checks;
}

} // namespace

void TViewerSeries::PlotPrimaryProfile(TArchive& Archive)
{
    for (const tTURow& r : rowsOf<tTURow>(Archive.PrimTU)) {
        if (r.Temperature > -99 && r.Temperature < 900)
            TlmT1.Add(r.Time, r.Temperature);
        if (r.Humidity > -99 && r.Humidity < 900)
            TlmU1.Add(r.Time, r.Humidity);
    }
    Archive.PrimTU.Clear();

    plotTelemetryPeriods(Archive);
    plotCoordinates(Archive);
    plotProfileRows(Archive);
}

void TViewerSeries::plotTelemetryPeriods(TArchive& Archive)
{
    for (const tTDRow& r : rowsOf<tTDRow>(Archive.PrimTD)) {
        addPeriod(Tr, r.Time, r.Tr);
        addPeriod(Tt1, r.Time, r.Tt1);
        addPeriod(Tt2, r.Time, r.Tt2);
        addPeriod(Tu, r.Time, r.Tu);
    }
    Archive.PrimTD.Clear();
}

void TViewerSeries::plotCoordinates(TArchive& Archive)
{
    const double D = SmoothVAscDelay;
    // The accepted (time, height) pairs in the order of the rows: the ascent-rate references
    // index this list, whatever order the times come in.
    std::vector<double> times, heights;
    size_t k = 0;
    for (const tCRDRow& r : rowsOf<tCRDRow>(Archive.PrimCRD)) {
        const double t = r.Time, R = r.SlantRange, El = r.Elevation, Az = r.Azimuth;
        if (R > -99)
            SRSeries.Add(t, R / 1000);
        if (Az > -99)
            AzSeries.Add(t, Az);
        if (El > -99)
            ElSeries.Add(t, El);
        if (R < -99 || Az < -99 || El < -99)
            continue;

        const double s = R * std::cos(El * Degree);
        const double x = s * std::sin(Az * Degree), y = s * std::cos(Az * Degree);
        XY.AddTimed(x / 1000, y / 1000, t);
        const double z = R * std::sin(El * Degree) + CurvatureFactor * s * s;
        if (z <= -500 || z >= 45000)
            continue;
        ZSeries.Add(t, z / 1000);
        times.push_back(t);
        heights.push_back(z);

        // The reference moves on while it lies too far back; the current point is the last one
        // it may reach.
        const size_t last = times.size() - 1;
        while (t - times[k] >= D + 10 && k < last)
            ++k;
        const double t0 = times[k];
        if (t > t0 && t - t0 > D - 7 && t - t0 < D + 7) {
            const double rate = (z - heights[k]) / (t - t0);
            if (std::fabs(rate) < 20)
                VAscSeries.Add((t + t0) / 2, rate);
            ++k;
        }
        p3D.Add(x / 1000, z / 1000, y / 1000);
    }
    Archive.PrimCRD.Clear();
}

void TViewerSeries::plotProfileRows(TArchive& Archive)
{
    const std::vector<tProfRow> rows = rowsOf<tProfRow>(Archive.PrimProf);
    Archive.PrimProf.Clear();
    std::vector<SpecialPointCheck> checks = specialPointChecks(*this);

    tProfileRunning running;
    for (int i = 0; i < int(rows.size()); ++i) {
        const tProfRow& r = rows[size_t(i)];
        if (present(r.Temperature))
            rT1.Add(r.Time, r.Temperature);
        if (present(r.Humidity))
            rU1.Add(r.Time, r.Humidity);
        for (SpecialPointCheck& check : checks)
            check.Row(rows, i);

        if (r.SlantRange < -99 || r.Elevation < -99 || r.Azimuth < -99)
            continue;
        plotProcessedRow(r, running);
        plotRadarRow(r);
        plotRowAscentRate(r, running);
    }
}

void TViewerSeries::plotProcessedRow(const tProfRow& Row, tProfileRunning& Running)
{
    const double km = Row.Height / 1000;
    if (present(Row.Temperature)) {
        const double T = Row.Temperature;
        if (Row.Marks & pmTemperature)
            Ts1.Add(T, km);
        // The first row finds no temperature before it (PrevT is missing until then).
        if (present(Running.PrevT) && Row.Height > Running.PrevH &&
            -(T - Running.PrevT) / (Row.Height - Running.PrevH) > LapseLimit)
            rawTH.Add(T, km, "?!", ColourMaroon);
        else
            rawTH.Add(T, km);
        Running.PrevT = T;
        Running.PrevH = Row.Height;
    }
    if (present(Row.Humidity)) {
        if (Row.Marks & pmHumidity)
            Us1.Add(Row.Humidity, km);
        rawUH.Add(Row.Humidity, km);
    }
    if (present(Row.WindDirection)) {
        if (Row.Marks & pmDirection)
            Ds1.Add(Row.WindDirection, km);
        rawDH.Add(Row.WindDirection, km);
    }
    if (present(Row.WindSpeed)) {
        if (Row.Marks & pmSpeed)
            Vs1.Add(Row.WindSpeed, km);
        rawVH.Add(Row.WindSpeed, km);
    }
}

void TViewerSeries::plotRadarRow(const tProfRow& Row)
{
    rD1.Add(Row.Time, Row.SlantRange / 1000);
    rA1.Add(Row.Time, Row.Azimuth);
    rE1.Add(Row.Time, Row.Elevation);
    rZ1.Add(Row.Time, Row.HeightAboveStation / 1000);
    const double s = Row.SlantRange * std::cos(Row.Elevation * Degree);
    rXY1.AddTimed(s * std::sin(Row.Azimuth * Degree) / 1000,
                  s * std::cos(Row.Azimuth * Degree) / 1000, Row.Time);
}

void TViewerSeries::plotRowAscentRate(const tProfRow& Row, tProfileRunning& Running)
{
    if (present(Row.HeightAboveStation) && Row.Time > 30 &&
        Row.Time - Running.PrevTime >= SmoothVAscDelay) {
        rVa1.Add((Row.Time + Running.PrevTime) / 2,
                 (Row.HeightAboveStation - Running.PrevZ) / (Row.Time - Running.PrevTime));
        Running.PrevTime = Row.Time;
        Running.PrevZ = Row.HeightAboveStation;
    }
}
