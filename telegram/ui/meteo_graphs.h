#pragma once

#include "graph_series.h"
#include "tm_plot_picker.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVector>

class QwtPlot;
class QwtPlotCurve;
class Ui_FormMain;
class Zoomer;
class launch_info;

// Where the graphs keep what the main window must see: its eight zoomer pointers (main plots,
// then zoom plots: temperature, humidity, wind direction, wind speed) and the saved drag window
// of each tab.
struct GraphSlots {
    Zoomer** mainZoomers[4];
    Zoomer** zoomZoomers[4];
    QPointF* zoomOrigin;  // 4 entries
    QSizeF* zoomSize;     // 4 entries
};

// The main window's meteorological graphs: the profile, special points, corridors and marker
// lines on the four tabs (a main plot of the whole sounding and a zoom plot each), their
// zoomers and tracker pickers. The series are copied into the curves, so a flight of any length
// plots and nothing dangles when the launch goes away.
class MeteoGraphs : public QObject {
    Q_OBJECT
public:
    MeteoGraphs(Ui_FormMain& ui, QWidget* window, const GraphSlots& places, QObject* parent = nullptr);

    // Set by the main window before drawing.
    const launch_info* launch = nullptr;
    bool noLaunch = true;
    bool corridorOn = false;

    void needRepaint();
    void redrawTemperature();
    void redrawHumidity();
    void redrawWindDir();
    void redrawWindSpeed();
    void redrawZeroCurve();
    void redrawTropopauseCurves();
    void redraw100mbCurve();
    void redraw500mbCurve();
    void redrawMaxWindCurve();
    void redrawErrorCurves();

    int tempErrCount() const { return tempErr.size(); }
    int humidErrCount() const { return humidErr.size(); }
    TmPlotPicker* picker(int tab) const { return pickers[tab]; }

    // The flight-quality graph of one quantity (index of the quantity combo box).
    static void drawQualityGraph(QwtPlot* plot, const launch_info* launch, int index);

private:
    enum Tab { tabTemp, tabHumid, tabDir, tabSpeed };

    QwtPlot* mainPlot(int tab) const;
    QwtPlot* zoomPlot(int tab) const;
    void retireZoomersOn(QwtPlot* plot);
    void clearPlot(QwtPlot* plot);
    void setUpZoomers(int tab, int kind, QwtPlotCurve* mainSp, QwtPlotCurve* zoomSp, bool showWindow, bool decimal);
    void giveCorridors(int tab, QwtPlotCurve* const (&curves)[4]);
    void addMarkerLine(QwtPlot* plot, double x0, double x1, double y0, double y1, const QPen& pen);
    // A horizontal line at height `km` across the eight meteorological plots.
    void addHeightLine(double km, const QPen& pen);

    Ui_FormMain& ui;
    QWidget* window;
    GraphSlots places;
    QPointer<TmPlotPicker> pickers[4];
    QwtPlotCurve* tempSpMain = nullptr;
    QwtPlotCurve* tempSpZoom = nullptr;
    Series tempErr, humidErr;
    double zeroLineX[2] = {0, 0.000001};
    double zeroLineY[2] = {0, 0};
};
