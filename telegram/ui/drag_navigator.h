#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QMouseEvent;
class QwtPlot;
class QwtPlotShapeItem;
class ScrollZoomer;

// Painter path of a marker centred on `centre`: 0 rectangle, 1 triangle, 2 ellipse,
// 3 ellipse with an inner ellipse, 4 six-pointed star; other kinds give an empty path.
QPainterPath markerPath(int kind, const QPointF& centre, const QSizeF& size);

// The drag window of a navigator zoomer (the main graph): a rectangle on the window plot that
// the mouse moves or, by a corner, resizes, within the plot's scales. The other plot follows the
// window, and the zoomer reports every change through its windowMoved signal.
class DragNavigator {
public:
    explicit DragNavigator(ScrollZoomer& zoomer) : zoomer(zoomer) {}

    // Mouse handler: `mouse` and `tracker` are the event's and the tracker's positions in plot
    // coordinates. True when the event is used up.
    bool mouseEvent(const QMouseEvent& event, QPointF mouse, QPointF tracker, bool loaded);

    void setWindowPlot(QwtPlot* plot) { host = plot; }
    void createWindow(QPointF centre, QSizeF size);
    QPointF windowCentre() const { return centreOfWindow; }
    QSizeF windowSize() const { return sizeOfWindow; }
    QwtPlotShapeItem* windowShape() const { return shape; }
    void saveFullScale();
    QRectF fullScale() const { return fullScaleRect; }

private:
    void grab(QPointF mouse);
    void moveWindow(QPointF position);
    void dragCorner(QPointF mouse, int cornerIndex);
    void setWindowShape();
    void restoreHostScale();
    void placeCornerMarks();
    void followWindow(const QRectF& rect);
    void showWindow(bool reshape);

    ScrollZoomer& zoomer;
    QwtPlot* host = nullptr;
    QPointF centreOfWindow;
    QSizeF sizeOfWindow{5.0, 5.0};
    QSizeF baseSize{5.0, 5.0};
    QRectF fullScaleRect;
    bool panning = false;
    bool draggingCorner = false;
    int draggedCorner = 0;
    QwtPlotShapeItem* shape = nullptr;
    QwtPlotShapeItem* cornerMarks[4] = {nullptr, nullptr, nullptr, nullptr};
};
