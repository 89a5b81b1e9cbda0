#pragma once
// One chart of the viewer: a Qwt plot with a grid, zoom on every axis pair (drag to zoom,
// right click to undo), a value tracker that names the point under the mouse by its label, and
// a double click that asks for the chart editor on the part under the mouse. Axes with a fixed
// range (or a fixed maximum) come back to it whenever the zoom returns to its start and after
// every Rebase. A replot only asks for a paint: the chart is drawn once when the window paints.

#include "ChartCurve.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <qwt_plot.h>

class QwtPlotZoomer;

// The parts of a chart that the editor opens on.
enum class tChartPart {
    General, // the background of the drawing area
    Legend,
    Axis, // an axis, its title, labels
    Series,
    Titles, // title and footer
    Panel,  // the chart's frame around the drawing area
};

struct tClickedPart {
    tChartPart Part = tChartPart::General;
    int Axis = -1;                   // QwtPlot axis of an Axis part, -1 for an extra axis
    TChartCurve* Curve = nullptr;    // of a Series part
    TExtraAxis* ExtraAxis = nullptr; // the extra axis of an Axis part
};
Q_DECLARE_METATYPE(tClickedPart)

class TChartPlot : public QwtPlot {
    Q_OBJECT
public:
    explicit TChartPlot(const QString& Hint, QWidget* Parent = nullptr);

    // A curve on the axis pair, attached after the earlier ones (and drawn over them).
    TChartCurve* AddCurve(const QString& Title, tCurveKind Kind, const QColor& Colour,
                          int XAxis = xBottom, int YAxis = yLeft);
    // A curve drawn against an extra axis of the plot.
    TChartCurve* AddCurve(const QString& Title, tCurveKind Kind, const QColor& Colour,
                          TExtraAxis* Axis);
    QList<TChartCurve*> Curves() const;

    // Shows the axis with its title (in Colour).
    void SetAxis(int Axis, const QString& Title, const QColor& Colour = Qt::black);
    // A fixed range with a label step; Step 0 lets the plot choose.
    void FixAxis(int Axis, double Min, double Max, double Step);
    // An axis whose maximum is fixed and whose minimum follows the data.
    void FixAxisMaximum(int Axis, double Max, double Step);
    bool AxisFixed(int Axis) const { return m_fixed.contains(Axis) || m_fixedMax.contains(Axis); }
    // The axis follows the data again.
    void FreeAxis(int Axis);

    // After new data: the fixed axes take their ranges, the automatic axes fit the data again
    // and the zoom starts there.
    void Rebase();
    // The scales shown now become the zoom's starting point.
    void KeepScales();
    // Back to the whole chart, as after Rebase.
    void ResetZoom();
    // The zoomer of the bottom and left axes.
    QwtPlotZoomer* Zoomer() const { return m_zoomers[0]; }

    // What lies at Pos of Source (the plot, its canvas, an axis, the title or the legend).
    tClickedPart PartAt(QWidget* Source, const QPoint& Pos) const;

    // Another widget of the chart (an extra axis) whose double click opens the editor.
    void WatchWidget(QWidget* Widget);

signals:
    void EditRequested(TChartPlot* Plot, tClickedPart Part);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct tFixedRange {
        double Min = 0, Max = 0, Step = 0;
    };

    // Sets the fixed axes to their ranges (the zoom leaves them with other ranges and no step).
    void applyFixedAxes();
    void updateMinimumAxis(int Axis);

    QwtPlotZoomer* m_zoomers[2] = {nullptr, nullptr};
    QMap<int, tFixedRange> m_fixed;
    // Axes with only a fixed maximum: the maximum and the label step.
    QMap<int, QPair<double, double>> m_fixedMax;
};
