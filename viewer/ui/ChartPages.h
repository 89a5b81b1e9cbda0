#pragma once
// The viewer's chart pages, each filled from the chart series (TViewerSeries): temperature and
// humidity with their special-point check, wind with its checks, telemetry, radar coordinates,
// horizontal track, ascent rate, telemetry periods and the 3D track.

#include "ChartPlot.h"
#include "series/ViewerSeries.h"

#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

class QwtPlotIntervalCurve;

class TChartPage : public QWidget {
    Q_OBJECT
public:
    explicit TChartPage(QWidget* Parent = nullptr) : QWidget(Parent) {}

    // Copies the series into the curves and fits the charts to them: at once while the page is
    // shown, else when it is next shown (Series must live until then).
    void Refresh(const TViewerSeries& Series);
    // Undoes every zoom of the page's charts.
    virtual void ResetZoom();
    const QList<TChartPlot*>& Plots() const { return m_plots; }
    // The curve that shows a series of the set, or null.
    TChartCurve* CurveOf(const tChartSeries TViewerSeries::*Series) const;

protected:
    // The copy and the fit of Refresh.
    virtual void refreshNow(const TViewerSeries& Series);
    void showEvent(QShowEvent* Event) override;
    // A chart of the page, named as the window's form names it.
    TChartPlot* addPlot(const QString& Name, const QString& Hint);
    // The page's widgets side by side, with their shares of the width.
    void layOut(std::initializer_list<std::pair<QWidget*, int>> Widgets);
    // A curve drawn from Series.
    TChartCurve* bind(TChartCurve* Curve, tChartSeries TViewerSeries::*Series);

private:
    QList<TChartPlot*> m_plots;
    std::vector<std::pair<TChartCurve*, tChartSeries TViewerSeries::*>> m_bindings;
    // The series of a Refresh while the page was hidden.
    const TViewerSeries* m_pending = nullptr;
};

// "Температура и Влажность": ChrtTemp with the processed profile, the levels of both soundings,
// the special points and the temperature guides; ChrtSigTemp with the temperature and humidity
// checks. A right click on a temperature point sets the guides: with Ctrl the error bars, with
// Alt the tropopause guide (steep with Shift).
class TTemperaturePage : public TChartPage {
    Q_OBJECT
public:
    TTemperaturePage(TViewerSeries& Series, QWidget* Parent = nullptr);

    TChartPlot* ChrtTemp;
    TChartPlot* ChrtSigTemp;
    QwtPlotIntervalCurve* RawTHSig1;
    QwtPlotIntervalCurve* RawTHSig2;

    // The guides of a right click on temperature point Index with the keys held; true when
    // the click was taken.
    bool TemperaturePointClicked(int Index, Qt::KeyboardModifiers Keys);

protected:
    void refreshNow(const TViewerSeries& Series) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TViewerSeries& m_series;
};

// "Ветер": ChrtWind with direction and speed; chrtSigDV with their checks; chrtSigWind with
// the wind-vector check.
class TWindPage : public TChartPage {
    Q_OBJECT
public:
    explicit TWindPage(QWidget* Parent = nullptr);
    TChartPlot* ChrtWind;
    TChartPlot* chrtSigDV;
    TChartPlot* chrtSigWind;
};

// "Телеметрия": temperature and humidity against time.
class TTelemetryPage : public TChartPage {
    Q_OBJECT
public:
    explicit TTelemetryPage(QWidget* Parent = nullptr);
    TChartPlot* ChrtTLM;
};

// "Координаты": slant range, azimuth, elevation and height against time.
// Height and elevation have extra axes ("Z, km" on the right, "El,°" on the left) that follow
// the chart's zoom.
class TCoordinatesPage : public TChartPage {
    Q_OBJECT
public:
    explicit TCoordinatesPage(QWidget* Parent = nullptr);
    TChartPlot* ChrtCRD;
    TExtraAxis* HeightAxis;
    TExtraAxis* ElevationAxis;
};

// "Траектория": the horizontal track.
class TTrackPage : public TChartPage {
    Q_OBJECT
public:
    explicit TTrackPage(QWidget* Parent = nullptr);
    TChartPlot* ChrtXY;
};

// "Скорость подъема": ascent rate against time.
class TAscentRatePage : public TChartPage {
    Q_OBJECT
public:
    explicit TAscentRatePage(QWidget* Parent = nullptr);
    TChartPlot* ChrtZ;
};

// "TD": telemetry periods against time.
class TPeriodsPage : public TChartPage {
    Q_OBJECT
public:
    explicit TPeriodsPage(QWidget* Parent = nullptr);
    // The times are times of day (fractions of a day, from a TD file) shown as clock times, or
    // seconds.
    void SetClockTime(bool ClockTime);
    TChartPlot* ChrtTD;
};
