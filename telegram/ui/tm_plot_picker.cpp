#include "tm_plot_picker.h"

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_scale_map.h>

TmPlotPicker::TmPlotPicker(int xAxis, int yAxis, RubberBand rubberBand, DisplayMode trackerMode, QWidget* canvas)
    : QwtPicker(rubberBand, trackerMode, canvas), xAxisId(xAxis), yAxisId(yAxis)
{
}

QwtPlot* TmPlotPicker::plot() const
{
    const QWidget* w = parentWidget();
    return w ? qobject_cast<QwtPlot*>(w->parentWidget()) : nullptr;
}

void TmPlotPicker::setAxes(int xAxis, int yAxis)
{
    if (plot() && (xAxis != xAxisId || yAxis != yAxisId)) {
        xAxisId = xAxis;
        yAxisId = yAxis;
    }
}

QPointF TmPlotPicker::invTransform(const QPoint& pos) const
{
    const QwtPlot* p = plot();
    return QPointF(p->canvasMap(xAxisId).invTransform(pos.x()), p->canvasMap(yAxisId).invTransform(pos.y()));
}

QwtText TmPlotPicker::trackerText(const QPoint& pos) const
{
    if (!plot())
        return QwtText();
    return valueTrackerText(invTransform(pos));
}

QwtText TmPlotPicker::valueTrackerText(const QPointF& p) const
{
    QString text;
    switch (rubberBand()) {
    case HLineRubberBand: text = QString::asprintf("%.1f", p.y()); break;
    case VLineRubberBand: text = QString::asprintf("%.1f", p.x()); break;
    default:
        if (decimal == 1)
            text = QString::asprintf("%.1f, %.2f", p.x(), p.y());
        else
            text = QString::asprintf("%d, %.2f", int(p.x()), p.y());
        break;
    }
    return QwtText(text);
}

void TmPlotPicker::append(const QPoint& pos)
{
    QwtPicker::append(pos);
    if (plot())
        emit appended(invTransform(pos));
}

void TmPlotPicker::move(const QPoint& pos)
{
    QwtPicker::move(pos);
    if (plot())
        emit moved(invTransform(pos));
}

bool TmPlotPicker::end(bool ok)
{
    ok = QwtPicker::end(ok);
    if (!ok || !plot())
        return false;
    const QPolygon points = selection();
    if (points.isEmpty())
        return false;
    switch (stateMachine() ? stateMachine()->selectionType() : QwtPickerMachine::NoSelection) {
    case QwtPickerMachine::PointSelection:
        emit selected(invTransform(points.first()));
        break;
    case QwtPickerMachine::RectSelection:
        if (points.count() >= 2) {
            const QPointF a = invTransform(points.first()), b = invTransform(points.last());
            emit selected(QRectF(a, b).normalized());
        }
        break;
    case QwtPickerMachine::PolygonSelection: {
        QVector<QPointF> graphPoints;
        for (const QPoint& p : points)
            graphPoints.push_back(invTransform(p));
        emit selected(graphPoints);
        break;
    }
    default:
        break;
    }
    return true;
}
