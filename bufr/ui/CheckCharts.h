#pragma once
// The chart pages of the check view: temperature and dew point with the height deviation, wind
// speed and direction, and the balloon's track. Point i of every series is level i; point
// colours show the rejected elements; a pressure band on the two profile charts shows and sets
// the selected layer; the charts zoom to the selection, with the mouse, and back.

#include <QPoint>
#include <QTabWidget>
#include <vector>

#include "check/CheckRanges.h"

class QMouseEvent;
class QRubberBand;
class QwtPlot;
class QwtPlotZoneItem;
class TCheckPlotSeries;
class TUAMessage;

class TCheckCharts : public QTabWidget {
    Q_OBJECT
public:
    explicit TCheckCharts(QWidget* parent = nullptr);

    // Fills every series from the message's levels; Sets are the view's reject sets, which the
    // charts read whenever they recolour or compute ranges. Computes and applies the full ranges.
    void fill(const TUAMessage& message, const std::vector<uint8_t>* sets, int pointSize);
    // Recolours the points of levels first..last by their reject sets.
    void recolour(int first, int last);
    // The selected run: both bands and the trajectory colours follow it.
    void setSelection(int first, int last);
    // The rejected-scaling switch ("&?"); recomputes the ranges.
    void setRejectedScaling(bool on);
    // After a reject action: the ranges follow when rejected-scaling is on.
    void rejectsChanged();
    // F8: zoom every chart to the selection; F9: back to the full ranges.
    void zoomToSelection();
    void unzoom();

    bool trajectoryShown() const;
    void showPage(QwtPlot* chart);
    const TCheckRanges& fullRanges() const { return full; }
    bool zoomed() const { return isZoomed; }
    // Band edges in hPa (larger first).
    double bandBottom() const { return bandP1; }
    double bandTop() const { return bandP2; }

    // Axes of a chart as they are shown: pressure (or latitude) and the two horizontal axes.
    TAxisRange leftRange(QwtPlot* chart) const;
    TAxisRange bottomRange(QwtPlot* chart) const;
    TAxisRange topRange(QwtPlot* chart) const;

    QwtPlot* ChrtTemp;
    QwtPlot* ChrtWind;
    QwtPlot* ChrtXY;
    TCheckPlotSeries *TSeries, *TdSeries, *dHSeries, *VSeries, *DSeries, *XYSeries;
    TCheckPlotSeries *fslTSeries, *fslTdSeries, *fsldHSeries, *fslVseries, *fslDSeries,
        *fslXYSeries;
    QwtPlotZoneItem* ctlTHColorBand;
    QwtPlotZoneItem* ctlDVColorBand;

signals:
    // The observer picked levels first..last on a chart.
    void levelsPicked(int first, int last);
    // Something about the charts the observer must be told.
    void warning(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag {
        None,
        BandEdgeBottom,
        BandEdgeTop,
        BandMove,
        Rubber,
        Pan
    };

    QwtPlot* makeProfileChart(const QString& bottom, const QString& top, const QString& left);
    void computeFull();
    void colourPoints(int first, int last);
    void applyRanges(const TCheckRanges& r);
    void setPressureAxis(QwtPlot* chart, double pMax, double pMin);
    void setBand(double p1, double p2);
    void snapBand();
    // The mouse on a chart's canvas (eventFilter): a press starts a pan, a rubber band or a
    // drag of the pressure band; a move drags, or shows the values of the point under the
    // mouse on the temperature chart (true when it took the event); a release ends the drag
    // in a click, a zoom or a snap of the band.
    void mousePress(QwtPlot* chart, QMouseEvent* e);
    bool mouseMove(QwtPlot* chart, QMouseEvent* e);
    void showPointValues(QwtPlot* chart, QMouseEvent* e);
    void mouseRelease(QwtPlot* chart, QMouseEvent* e);
    void clickPoint(QwtPlot* chart, const QPoint& pos, Qt::MouseButton button,
                    Qt::KeyboardModifiers mods);
    void mouseZoom(QwtPlot* chart, const QRect& rect, Qt::KeyboardModifiers mods);
    void fitHorizontal(QwtPlot* chart, const TAxisRange& p);
    void restoreAxes(QwtPlot* chart);
    void pan(QwtPlot* chart, const QPoint& from, const QPoint& to);
    QwtPlot* chartOf(QObject* canvas) const;
    TRangeInput rangeInput() const;

    const TUAMessage* msg = nullptr;
    const std::vector<uint8_t>* sets = nullptr;
    TCheckRanges full, current;
    TAxisRange extremes;
    bool rejectedScaling = false;
    bool isZoomed = false;
    int selFirst = -1, selLast = -1;
    double bandP1 = 0, bandP2 = 0;

    Drag drag = Drag::None;
    QPoint pressPos, lastPos;
    QwtPlot* dragChart = nullptr;
    QRubberBand* rubber = nullptr;
    struct Axes {
        TAxisRange left, bottom, top;
    } beforePress;
};
