#pragma once

#include <QVector>

#include <initializer_list>

class QKeyEvent;
class QMouseEvent;
class QPoint;
class QString;
class QwtPlot;
class QwtPlotCurve;
class ScrollZoomer;

// The special-point editing of a graph zoomer: a left click selects the nearest special point
// or, failing that, adds one at the nearest profile point; a right click or Delete removes the
// selected point; +/- and the arrow keys step the selection. After an edit it redraws the special
// points of the zoomer's graph kind and reruns the telegram pass.
class SpecialPointEditor {
public:
    explicit SpecialPointEditor(ScrollZoomer& zoomer) : zoomer(zoomer) {}

    // Mouse and key handlers; true when the event is used up. A handler may end in the telegram
    // pass, which can delete the zoomer and this editor with it.
    bool mouseEvent(const QMouseEvent& event, bool loaded);
    bool keyPress(const QKeyEvent& event, bool loaded);

    void setAllowAdd(bool on) { allowAdd = on; }
    bool allowsAdding() const { return allowAdd; }
    void setCurrentCurve(QwtPlotCurve* curve) { current = baseCurve = curve; }
    QwtPlotCurve* currentCurve() const { return current; }
    void setTwinCurve(QwtPlotCurve* curve) { twin = baseTwin = curve; }
    QwtPlotCurve* twinCurve() const { return twin; }
    void setSegmentPlot(QwtPlot* plot) { segmentPlot = plot; }
    void setMergedTemperatureCurves(QwtPlotCurve* curve, QwtPlotCurve* twinCurve);
    void setCorridorCurves(QwtPlotCurve* mainLower, QwtPlotCurve* mainUpper,
                           QwtPlotCurve* zoomLower, QwtPlotCurve* zoomUpper);
    void setSegmentCurves(const QVector<QwtPlotCurve*>& onSegmentPlot,
                          const QVector<QwtPlotCurve*>& onOtherPlot);

    int selectedIndex() const { return selected; }
    void selectNearestPoint(const QPoint& pos);
    void addSpecialPoint(const QPoint& pos);
    void deleteSpecialPoint();
    void shiftPointCursor(bool forward);
    // Deletes the special points of the given kinds on every level of the edited launch (an edit
    // that is saved like any deletion), reruns the telegram pass and redraws this graph's
    // special points; `logged` notes the redraw in the log.
    void dropMarks(std::initializer_list<int> kinds, bool logged);

    static QString profileCurveTitle(int kind);
    static QString specialCurveTitle(int kind);

private:
    void clickAt(const QPoint& pos);
    QwtPlotCurve* nearestCurve(const QPoint& pos, bool profileCurves, int& index,
                               double& distance) const;
    void highlightPoint(bool on);
    void redrawTemperature(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve);
    void redrawHumidity(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve);
    void redrawWindSpeed(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve);
    void redrawWindDir();
    void redrawSpecial(int pointKind, QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve,
                       bool corridor);
    void redrawOwnKind();
    void replotBoth();
    void afterEdit();

    ScrollZoomer& zoomer;
    bool allowAdd = true;
    QwtPlotCurve* current = nullptr;
    QwtPlotCurve* twin = nullptr;
    QwtPlotCurve* mergedTemp = nullptr;
    QwtPlotCurve* mergedTempTwin = nullptr;
    QwtPlotCurve* baseCurve = nullptr; // this graph's own special-point curve (humidity for kind 5)
    QwtPlotCurve* baseTwin = nullptr;
    QwtPlotCurve* corridors[4] = {nullptr, nullptr, nullptr, nullptr};
    int selected = -1;
    QwtPlot* segmentPlot = nullptr;
    QVector<QwtPlotCurve*> segmentCurves, otherSegmentCurves;
};
