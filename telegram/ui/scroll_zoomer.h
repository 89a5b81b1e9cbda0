#pragma once

#include "drag_navigator.h"
#include "special_point_editor.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>
#include <qwt_plot_zoomer.h>

class QwtPlot;
class QwtPlotCurve;
class QwtPlotShapeItem;
class ScrollBar;

// The zoomer on every meteorological graph canvas. While zoomed it shows scroll bars along the
// canvas. On the main graph (the navigator) its DragNavigator draws the drag window that chooses
// what the zoom graph shows; on the zoom graph (the editor) its SpecialPointEditor selects, adds
// and deletes special points of the edited launch and reruns the telegram pass.
class ScrollZoomer : public QwtPlotZoomer {
    Q_OBJECT
public:
    enum ScrollBarPosition {
        AttachedToScale,
        OppositeToScale
    };

    explicit ScrollZoomer(QWidget* canvas);
    ~ScrollZoomer() override;

    // --- scroll bars ---
    ScrollBar* horizontalScrollBar() const { return hScroll.bar; }
    ScrollBar* verticalScrollBar() const { return vScroll.bar; }
    void setHScrollBarMode(Qt::ScrollBarPolicy mode);
    void setVScrollBarMode(Qt::ScrollBarPolicy mode);
    QWidget* cornerWidget() const { return corner; }

    bool eventFilter(QObject* object, QEvent* event) override;
    void rescale() override;
    virtual void attachCornerWidget(QWidget* widget);
    virtual ScrollBar* scrollBarFor(Qt::Orientation orientation);
    virtual void refreshScrollBars();
    virtual void placeScrollBars(const QRect& rect);

    // --- set-up by the main window ---
    void setKind(int graphKind) { kind = graphKind; }
    int graphKind() const { return kind; }
    void setEditor(bool on) { editor = on; }
    bool isEditor() const { return editor; }
    void setOtherPlot(QwtPlot* plot) { other = plot; }
    QwtPlot* otherPlot() const { return other; }
    void setAllowAdd(bool on) { points.setAllowAdd(on); }
    bool allowsAdding() const { return points.allowsAdding(); }
    void setCurrentCurve(QwtPlotCurve* curve) { points.setCurrentCurve(curve); }
    QwtPlotCurve* currentCurve() const { return points.currentCurve(); }
    void setTwinCurve(QwtPlotCurve* curve) { points.setTwinCurve(curve); }
    void setWindowPlot(QwtPlot* plot) { navigator.setWindowPlot(plot); }
    void setSegmentPlot(QwtPlot* plot) { points.setSegmentPlot(plot); }
    // Kind 5: the temperature special-point curve of this graph and of the other one.
    void setMergedTemperatureCurves(QwtPlotCurve* curve, QwtPlotCurve* twinCurve)
    {
        points.setMergedTemperatureCurves(curve, twinCurve);
    }
    // Corridor curves: lower and upper on the main graph, lower and upper on the zoom graph.
    void setCorridorCurves(QwtPlotCurve* mainLower, QwtPlotCurve* mainUpper,
                           QwtPlotCurve* zoomLower, QwtPlotCurve* zoomUpper)
    {
        points.setCorridorCurves(mainLower, mainUpper, zoomLower, zoomUpper);
    }
    void setSegmentCurves(const QVector<QwtPlotCurve*>& onSegmentPlot,
                          const QVector<QwtPlotCurve*>& onOtherPlot)
    {
        points.setSegmentCurves(onSegmentPlot, onOtherPlot);
    }
    static void addGrid(QwtPlot* plot);

    // --- drag window (navigator) ---
    void createWindow(QPointF centre, QSizeF size) { navigator.createWindow(centre, size); }
    QPointF windowCentre() const { return navigator.windowCentre(); }
    QSizeF windowSize() const { return navigator.windowSize(); }
    QwtPlotShapeItem* windowShape() const { return navigator.windowShape(); }
    void saveFullScale() { navigator.saveFullScale(); }
    QRectF fullScale() const { return navigator.fullScale(); }

    // --- special-point editing (editor) ---
    SpecialPointEditor& pointEditor() { return points; }
    int selectedIndex() const { return points.selectedIndex(); }
    void selectNearestPoint(const QPoint& pos) { points.selectNearestPoint(pos); }
    void addSpecialPoint(const QPoint& pos) { points.addSpecialPoint(pos); }
    void deleteSpecialPoint() { points.deleteSpecialPoint(); }
    void shiftPointCursor(bool forward) { points.shiftPointCursor(forward); }
    void dropMarksAll();
    void dropMarksT();
    void dropMarksU();
    void dropMarksD();
    void dropMarksV();

signals:
    // The drag window moved or changed its size (navigator only).
    void windowMoved(QPointF centre, QSizeF size);

private slots:
    void scrollBarMoved(Qt::Orientation orientation, double min, double max);

private:
    struct ScrollData {
        ScrollBar* bar = nullptr;
        ScrollBarPosition position = OppositeToScale;
        Qt::ScrollBarPolicy mode = Qt::ScrollBarAsNeeded;
    };

    bool inputEvent(QEvent* event);
    bool needScrollBar(Qt::Orientation orientation) const;
    int oppositeAxis(int axis) const;
    void scrollBarPositions(int& hPos, int& vPos) const;

    ScrollData hScroll, vScroll;
    QWidget* corner = nullptr;
    bool inZoom = false;
    bool alignCanvasToScale[4] = {false, false, false, false};

    int kind = 0;
    bool editor = false;
    QwtPlot* other = nullptr;
    SpecialPointEditor points{*this};
    DragNavigator navigator{*this};
};
