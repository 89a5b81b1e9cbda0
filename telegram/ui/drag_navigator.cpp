#include "drag_navigator.h"

#include "base/logger.h"
#include "editor_host.h"
#include "graph_series.h"
#include "scroll_zoomer.h"
#include "settings/settings.h"
#include "special_point_editor.h"

#include <QMouseEvent>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_shapeitem.h>

#include <algorithm>
#include <cmath>

namespace {

QPen windowPen()
{
    return QPen(QColor(255, 0, 0, 255), 2, Qt::SolidLine);
}

} // namespace

QPainterPath markerPath(int kind, const QPointF& c, const QSizeF& size)
{
    QPainterPath path;
    const QRectF r(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(),
                   size.height());
    switch (kind) {
    case 0:
        path.addRect(r);
        break;
    case 1:
        path.moveTo(r.left(), r.bottom());
        path.lineTo(c.x(), r.top());
        path.lineTo(r.right(), r.bottom());
        break;
    case 2:
        path.addEllipse(r);
        break;
    case 3:
        path.addEllipse(r);
        path.addEllipse(r.adjusted(r.width() / 4, r.width() / 4, -r.width() / 4, -r.width() / 4));
        break;
    case 4: {
        const double s = size.width() * 0.5 * 0.866025 / 3, q = size.height() / 4;
        const double bottom = c.y() - 2 * q;
        const double vertices[12][2] = {{0, 0}, {1, 1},  {3, 1},  {2, 2},  {3, 3},  {1, 3},
                                        {0, 4}, {-1, 3}, {-3, 3}, {-2, 2}, {-3, 1}, {-1, 1}};
        path.moveTo(c.x(), bottom);
        for (int i = 1; i < 12; ++i)
            path.lineTo(c.x() + vertices[i][0] * s, bottom + vertices[i][1] * q);
        break;
    }
    default:
        break;
    }
    path.closeSubpath();
    return path;
}

// ---------------------------------------------------------------- events

bool DragNavigator::mouseEvent(const QMouseEvent& event, QPointF mouse, QPointF tracker,
                               bool loaded)
{
    EditorHost* h = EditorHost::current();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (event.button() == Qt::LeftButton && loaded) {
            grab(mouse);
            if (!zoomer.isEditor())
                h->updateStatus(tracker.x(), tracker.y(), zoomer.graphKind());
        }
        return true;
    case QEvent::MouseButtonRelease:
        panning = false;
        draggingCorner = false;
        return true;
    case QEvent::MouseMove:
        if (!zoomer.isEditor() && h)
            h->updateStatus(tracker.x(), tracker.y(), zoomer.graphKind());
        if (panning && loaded)
            moveWindow(mouse);
        if (draggingCorner && loaded)
            dragCorner(mouse, draggedCorner);
        return false;
    default:
        return false;
    }
}

// A press on a corner of the window resizes it; anywhere else it moves the window.
void DragNavigator::grab(QPointF m)
{
    const double cx = centreOfWindow.x(), cy = centreOfWindow.y();
    const double w = sizeOfWindow.width(), hh = sizeOfWindow.height();
    const QPointF corners[4] = {{cx + w / 2, cy + hh / 2},
                                {cx - w / 2, cy + hh / 2},
                                {cx - w / 2, cy - hh / 2},
                                {cx + w / 2, cy - hh / 2}};
    draggingCorner = false;
    panning = true;
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(m.x() - corners[i].x()) < w / 20 &&
            std::fabs(m.y() - corners[i].y()) < hh / 20) {
            draggingCorner = true;
            panning = false;
            draggedCorner = i;
            break;
        }
    }
}

void DragNavigator::createWindow(QPointF centre, QSizeF size)
{
    const settings* s = settings::instance();
    switch (zoomer.graphKind()) {
    case graph_temperature:
        sizeOfWindow = QSizeF(s->m_tx, s->m_ty);
        break;
    case graph_wind_direction:
        sizeOfWindow = QSizeF(s->m_dx, s->m_dy);
        break;
    case graph_wind_speed:
        sizeOfWindow = QSizeF(s->m_vx, s->m_vy);
        break;
    default:
        sizeOfWindow = QSizeF(s->m_hx, s->m_hy);
        break;
    }
    if (size.width() > 0.1)
        sizeOfWindow.setWidth(size.width());
    if (size.height() > 0.1)
        sizeOfWindow.setHeight(size.height());
    baseSize = sizeOfWindow;
    if (s->m_rectPoints && centre.y() <= 0)
        centre.setY(baseSize.height());
    if (!host)
        return;
    shape = new QwtPlotShapeItem("hi");
    shape->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    shape->setShape(markerPath(0, centre, sizeOfWindow));
    shape->setPen(windowPen());
    shape->attach(host);
    moveWindow(centre);
}

void DragNavigator::saveFullScale()
{
    if (zoomer.isEditor())
        return;
    const QwtScaleDiv x = zoomer.plot()->axisScaleDiv(zoomer.xAxis());
    const QwtScaleDiv y = zoomer.plot()->axisScaleDiv(zoomer.yAxis());
    Logger::instance()->log("Axis %f %f %f %f", x.lowerBound(), x.upperBound(), y.lowerBound(),
                            y.upperBound());
    fullScaleRect = QRectF(x.lowerBound(), y.lowerBound(), x.upperBound() - x.lowerBound(),
                           y.upperBound() - y.lowerBound());
}

void DragNavigator::setWindowShape()
{
    shape->setShape(markerPath(0, centreOfWindow, sizeOfWindow));
}

void DragNavigator::restoreHostScale()
{
    if (fullScaleRect.isNull() || fullScaleRect.width() <= 0)
        return;
    if (zoomer.graphKind() == graph_wind_direction)
        host->setAxisScale(zoomer.xAxis(), -5, 365);
    else
        host->setAxisScale(zoomer.xAxis(), fullScaleRect.left(), fullScaleRect.right());
    host->setAxisScale(zoomer.yAxis(), fullScaleRect.top(), fullScaleRect.bottom());
}

void DragNavigator::moveWindow(QPointF p)
{
    if (zoomer.isEditor() || !shape || !host)
        return;
    const QwtScaleDiv xs = zoomer.plot()->axisScaleDiv(zoomer.xAxis()),
                      ys = zoomer.plot()->axisScaleDiv(zoomer.yAxis());
    const double w = sizeOfWindow.width(), h = sizeOfWindow.height();
    double cx = p.x(), cy = p.y();
    if (cy > ys.upperBound() - h / 2)
        cy = ys.upperBound() - h / 2;
    if (cy < ys.lowerBound() + h / 2)
        cy = ys.lowerBound() + h / 2;
    if (cx > xs.upperBound() - w / 2)
        cx = xs.upperBound() - w / 2;
    if (cx < xs.lowerBound() + w / 2)
        cx = xs.lowerBound() + w / 2;
    centreOfWindow = QPointF(cx, cy);
    showWindow(true);
}

void DragNavigator::dragCorner(QPointF m, int k)
{
    if (zoomer.isEditor() || !shape || !host)
        return;
    const QwtScaleDiv xs = zoomer.plot()->axisScaleDiv(zoomer.xAxis()),
                      ys = zoomer.plot()->axisScaleDiv(zoomer.yAxis());
    const double sx = (k == 0 || k == 3) ? 1 : -1;
    const double sy = (k == 0 || k == 1) ? 1 : -1;
    double cx = centreOfWindow.x(), cy = centreOfWindow.y();
    double w = sizeOfWindow.width(), h = sizeOfWindow.height();
    const double dx = m.x() - (cx + sx * w / 2), dy = m.y() - (cy + sy * h / 2);
    w += sx * dx;
    h += sy * dy;
    cx += dx / 2;
    cy += dy / 2;
    if (cy > ys.upperBound() - h / 2) {
        h -= sy * dy;
        cy = ys.upperBound() - h / 2;
    }
    if (cy < ys.lowerBound() + h / 2) {
        h -= sy * dy;
        cy = ys.lowerBound() + h / 2;
    }
    if (cx > xs.upperBound() - w / 2) {
        w -= sx * dx;
        cx = xs.upperBound() - w / 2;
    }
    if (cx < xs.lowerBound() + w / 2) {
        w -= sx * dx;
        cx = xs.lowerBound() + w / 2;
    }
    cy = std::min(cy, ys.upperBound() - h / 2);
    cy = std::max(cy, ys.lowerBound() + h / 2);
    cx = std::min(cx, xs.upperBound() - w / 2);
    cx = std::max(cx, xs.lowerBound() + w / 2);
    bool clamped = false;
    if (w < baseSize.width() / 4) {
        w = baseSize.width() / 4;
        clamped = true;
    }
    if (h < baseSize.height() / 4) {
        h = baseSize.height() / 4;
        clamped = true;
    }
    centreOfWindow = QPointF(cx, cy);
    sizeOfWindow = QSizeF(w, h);
    showWindow(!clamped);
}

// Redraws the window (its shape and corner marks only when `reshape`), lets the other plot
// follow it with a tenth more room and reports the change.
void DragNavigator::showWindow(bool reshape)
{
    if (reshape)
        setWindowShape();
    host->replot();
    restoreHostScale();
    if (reshape)
        placeCornerMarks();
    const double cx = centreOfWindow.x(), cy = centreOfWindow.y();
    const double w = sizeOfWindow.width(), h = sizeOfWindow.height();
    followWindow(QRectF(cx - 1.1 * w / 2, cy - 1.1 * h / 2, 1.1 * w, 1.1 * h));
    emit zoomer.windowMoved(centreOfWindow, sizeOfWindow);
}

void DragNavigator::placeCornerMarks()
{
    if (!settings::instance()->m_rectPoints || !host)
        return;
    const QwtScaleDiv xs = zoomer.plot()->axisScaleDiv(zoomer.xAxis()),
                      ys = zoomer.plot()->axisScaleDiv(zoomer.yAxis());
    const double cx = centreOfWindow.x(), cy = centreOfWindow.y();
    const double w = sizeOfWindow.width(), h = sizeOfWindow.height();
    const QPointF corners[4] = {{cx - w / 2, cy + h / 2},
                                {cx + w / 2, cy + h / 2},
                                {cx - w / 2, cy - h / 2},
                                {cx + w / 2, cy - h / 2}};
    const double yRange = ys.upperBound() - ys.lowerBound();
    const QSizeF markSize(yRange != 0 ? 0.5 * (xs.upperBound() - xs.lowerBound()) / yRange : 0.5,
                          0.5);
    for (int i = 0; i < 4; ++i) {
        if (!cornerMarks[i]) {
            cornerMarks[i] = new QwtPlotShapeItem(QString("hi%1").arg(i));
            cornerMarks[i]->setRenderHint(QwtPlotItem::RenderAntialiased, true);
            cornerMarks[i]->setPen(windowPen());
            cornerMarks[i]->attach(host);
        }
        cornerMarks[i]->setShape(markerPath(2, corners[i], markSize));
    }
}

void DragNavigator::followWindow(const QRectF& r)
{
    QwtPlot* other = zoomer.otherPlot();
    const QwtPlotCurve* twin = zoomer.pointEditor().twinCurve();
    if (zoomer.isEditor() || !other || !twin)
        return;
    other->setAxisScale(twin->xAxis(), r.x(), r.x() + r.width());
    other->setAxisScale(twin->yAxis(), r.y(), r.y() + r.height());
    other->replot();
}
