#pragma once
// The corrector's three charts: telemetry (T and U against time), coordinates (slant range,
// azimuth, and on two extra axes the height above the radar and the elevation, against time)
// and the horizontal trajectory. Each carries an edited set of point series and an unedited
// one; rejected rows are drawn in warning colours, the selected time range of a list is marked
// by a hatched band, and a click on an edited point reports its row.

#include "CorrectorSeries.h"

#include <QObject>
#include <QPoint>

#include <vector>

class QwtPlot;
class QwtPlotZoomer;
class QwtPlotZoneItem;
class QwtPlotMarker;
class TExtraAxis;
class TPointSeries;
class TCorrectorLaunch;

class TCorrectorCharts : public QObject {
    Q_OBJECT
public:
    explicit TCorrectorCharts(QObject* Parent = nullptr);

    QwtPlot* Telemetry() const { return m_tlm; }
    QwtPlot* Coordinates() const { return m_crd; }
    QwtPlot* Track() const { return m_xy; }
    TExtraAxis* HeightAxis() const { return m_zAxis; }
    TExtraAxis* ElevationAxis() const { return m_elAxis; }
    QwtPlotZoomer* CoordinateZoomer() const { return m_crdZoomer; }

    // Shows the launch's rows in every series (again, after their values changed); the
    // unedited series and their legend entries show only when the launch has the matching
    // unedited copy.
    void Refresh(const TCorrectorLaunch& Launch);
    void Clear();
    // The selected time ranges of the two lists (a band on the chart, orange track points).
    // Without a coordinate selection the track keeps its colours until the next Refresh.
    void SetTelemetrySelection(const TTimeSelection& Selection);
    void SetCoordinateSelection(const TTimeSelection& Selection);
    // Undoes the zoom of the three charts.
    void ResetZoom();

    // The edited trajectory and temperature series.
    const TPointSeries* EditedTrack() const { return m_xyEdited; }
    const TPointSeries* EditedTemperature() const { return m_t; }
    // Every series of the charts, unedited ones first.
    std::vector<const TPointSeries*> AllSeries() const;

signals:
    void TelemetryRowClicked(int Row);
    void CoordinateRowClicked(int Row);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct Band {
        QwtPlotZoneItem* Zone;
        QwtPlotMarker* First;
        QwtPlotMarker* Last;
    };
    Band makeBand(QwtPlot* Plot);
    void showBand(const Band& B, const TTimeSelection& Selection);
    int clickedRow(QwtPlot* Plot, const std::vector<TPointSeries*>& Series, const QPoint& Pos);

    QwtPlot* m_tlm;
    QwtPlot* m_crd;
    QwtPlot* m_xy;
    TExtraAxis* m_zAxis;
    TExtraAxis* m_elAxis;
    QwtPlotZoomer* m_crdZoomer;
    std::vector<QwtPlotZoomer*> m_zoomers;
    // Unedited then edited: T, U | Z, SR, Az, El | XY.
    TPointSeries *m_orgT, *m_orgU, *m_t, *m_u;
    TPointSeries *m_orgZ, *m_orgSR, *m_orgAz, *m_orgEl, *m_z, *m_sr, *m_az, *m_el;
    TPointSeries *m_orgXY, *m_xyEdited;
    std::vector<TPointSeries*> m_series; // all of them
    Band m_tlmBand, m_crdBand;
    TTimeSelection m_trackSelection; // the coordinate range the track marks
    QPoint m_pressed;
};
