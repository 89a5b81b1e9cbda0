/*
 * The chart widget used by every page: a QwtPlot with a grid, two zoomers, helpers to add curves,
 * and axes that can be fixed or can have only a fixed maximum. Rebase returns unfixed axes to
 * autoscale, reapplies the fixed ranges, replots, and makes the resulting scales each zoomer's
 * base, so that zoom(0) returns there. The plot filters double clicks on itself, its canvas, its
 * axes, title, footer and any watched widget; PartAt resolves the clicked part, and it is emitted
 * as EditRequested.
 */
#include "ChartPlot.h"

#include <QEvent>
#include <QMouseEvent>
#include <qwt_legend.h>
#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

#include <cmath>

namespace {

// Zoomer whose tracker shows the value under the mouse and the label of a point close to it.
class TLabelZoomer : public QwtPlotZoomer {
public:
    TLabelZoomer(int XAxis, int YAxis, QWidget* Canvas) : QwtPlotZoomer(XAxis, YAxis, Canvas) {}

protected:
    QwtText trackerTextF(const QPointF& Pos) const override
    {
        // For example, the mouse at 12.345, 6.7 shows "12.35; 6.70", in bottom and left axis
        // values.
        QString text = QString::number(Pos.x(), 'f', 2) + "; " + QString::number(Pos.y(), 'f', 2);
        // closestPoint works in canvas pixels, so the position is mapped back; the first visible
        // TChartCurve with a non-empty label within 5 pixels wins, in item-list order.
        const QPoint pixel = transform(Pos);
        for (QwtPlotItem* item : plot()->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            auto* curve = dynamic_cast<TChartCurve*>(item);
            if (!curve || !curve->isVisible())
                continue;
            double distance = 0;
            const int index = curve->closestPoint(pixel, &distance);
            if (index >= 0 && distance <= 5 && !curve->Label(index).isEmpty()) {
                text += "  " + curve->Label(index);
                break;
            }
        }
        QwtText t(text);
        t.setBackgroundBrush(QColor(255, 255, 225));
        return t;
    }
};

} // namespace

TChartPlot::TChartPlot(const QString& Hint, QWidget* Parent) : QwtPlot(Parent)
{
    // Registration lets tClickedPart travel through queued signal connections.
    qRegisterMetaType<tClickedPart>();
    setToolTip(Hint);
    setCanvasBackground(Qt::white);
    // With autoReplot off, changes show only at an explicit replot, as in Rebase and the click
    // handlers.
    setAutoReplot(false);
    // A replot marks the canvas for the next paint instead of painting at once: the several
    // replots of a load end in one paint, and a hidden chart paints nothing. The canvas paints
    // straight into the window: its curves are thinned to the pixels, so drawing them again is
    // quicker than a pixmap of the canvas made anew after every replot.
    if (auto* plotCanvas = qobject_cast<QwtPlotCanvas*>(canvas())) {
        plotCanvas->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, false);
        plotCanvas->setPaintAttribute(QwtPlotCanvas::BackingStore, false);
    }
    auto* grid = new QwtPlotGrid;
    grid->setMajorPen(QColor(210, 210, 210), 0, Qt::DotLine);
    grid->attach(this);
    // Top and right axes stay hidden until SetAxis enables them.
    for (int axis : {xTop, yRight})
        enableAxis(axis, false);

    // Both zoomers watch the same canvas, so one drag zooms both axis pairs; only the first draws
    // the rubber band and the tracker.
    m_zoomers[0] = new TLabelZoomer(xBottom, yLeft, canvas());
    m_zoomers[0]->setTrackerMode(QwtPicker::AlwaysOn);
    m_zoomers[1] = new QwtPlotZoomer(xTop, yRight, canvas());
    m_zoomers[1]->setTrackerMode(QwtPicker::AlwaysOff);
    m_zoomers[1]->setRubberBand(QwtPicker::NoRubberBand);
    // Back at the start of the zoom, the zoomer has set its start rectangle's ranges without
    // label steps: the fixed axes take theirs again.
    for (QwtPlotZoomer* zoomer : m_zoomers)
        connect(zoomer, &QwtPlotZoomer::zoomed, this, [this, zoomer] {
            // For example, after FixAxis(xBottom, -5, 5, 5), zooming back out must restore labels
            // every 5.
            if (zoomer->zoomRectIndex() == 0 && (!m_fixed.isEmpty() || !m_fixedMax.isEmpty())) {
                applyFixedAxes();
                replot();
            }
        });

    installEventFilter(this);
    canvas()->installEventFilter(this);
    // Every axis widget is filtered, hidden ones included, so double clicks on any axis reach
    // eventFilter.
    for (int axis = 0; axis < axisCnt; ++axis)
        axisWidget(axis)->installEventFilter(this);
    titleLabel()->installEventFilter(this);
    footerLabel()->installEventFilter(this);
}

TChartCurve* TChartPlot::AddCurve(const QString& Title, tCurveKind Kind, const QColor& Colour,
                                  int XAxis, int YAxis)
{
    auto* curve = new TChartCurve(Title, Kind);
    curve->SetColour(Colour);
    curve->setAxes(XAxis, YAxis);
    curve->attach(this);
    return curve;
}

TChartCurve* TChartPlot::AddCurve(const QString& Title, tCurveKind Kind, const QColor& Colour,
                                  TExtraAxis* Axis)
{
    auto* curve = new TChartCurve(Title, Kind, Axis);
    curve->SetColour(Colour);
    curve->attach(this);
    return curve;
}

QList<TChartCurve*> TChartPlot::Curves() const
{
    QList<TChartCurve*> curves;
    for (QwtPlotItem* item : itemList(QwtPlotItem::Rtti_PlotCurve))
        if (auto* curve = dynamic_cast<TChartCurve*>(item))
            curves << curve;
    return curves;
}

void TChartPlot::SetAxis(int Axis, const QString& Title, const QColor& Colour)
{
    enableAxis(Axis, true);
    QwtText text(Title);
    text.setColor(Colour);
    setAxisTitle(Axis, text);
}

void TChartPlot::FixAxis(int Axis, double Min, double Max, double Step)
{
    // The record lets applyFixedAxes restore the range after a zoom; the range is also applied at
    // once.
    m_fixed[Axis] = {Min, Max, Step};
    setAxisScale(Axis, Min, Max, Step);
}

void TChartPlot::FreeAxis(int Axis)
{
    // Freeing removes both kinds of fix and returns the axis to autoscale.
    m_fixed.remove(Axis);
    m_fixedMax.remove(Axis);
    setAxisAutoScale(Axis, true);
}

void TChartPlot::FixAxisMaximum(int Axis, double Max, double Step)
{
    // Only recorded: the range is set at the next applyFixedAxes, from Rebase or from a zoom back
    // to the start.
    m_fixedMax[Axis] = qMakePair(Max, Step);
}

// The axis runs from the smallest value its curves reach (or 0) to its fixed maximum.
void TChartPlot::updateMinimumAxis(int Axis)
{
    // Starting at 0 keeps 0 on the axis; curves with no points, or on another axis of the same
    // direction, are ignored.
    double low = 0;
    for (TChartCurve* curve : Curves()) {
        if (curve->dataSize() == 0)
            continue;
        const bool horizontal = Axis == xBottom || Axis == xTop;
        if ((horizontal ? curve->xAxis() : curve->yAxis()) != Axis)
            continue;
        const QRectF r = curve->boundingRect();
        low = std::min(low, horizontal ? r.left() : r.top());
    }
    const double max = m_fixedMax.value(Axis).first, step = m_fixedMax.value(Axis).second;
    // The max - 1 term keeps the range non-empty: a maximum of 0.5 with no negative data gives
    // -0.5 to 0.5.
    setAxisScale(Axis, std::min(low, max - 1), max, step);
}

void TChartPlot::applyFixedAxes()
{
    for (auto f = m_fixed.cbegin(); f != m_fixed.cend(); ++f)
        setAxisScale(f.key(), f->Min, f->Max, f->Step);
    for (int axis : m_fixedMax.keys())
        updateMinimumAxis(axis);
}

void TChartPlot::Rebase()
{
    for (int axis = 0; axis < axisCnt; ++axis)
        if (!AxisFixed(axis))
            setAxisAutoScale(axis, true);
    applyFixedAxes();
    // Replotting first lets autoscaled axes compute their ranges, which KeepScales then takes as
    // each zoomer's base.
    replot();
    KeepScales();
}

void TChartPlot::KeepScales()
{
    // setZoomBase clears the zoom stack and takes the current scales as its base, without
    // replotting.
    for (QwtPlotZoomer* zoomer : m_zoomers)
        zoomer->setZoomBase(false);
}

void TChartPlot::ResetZoom()
{
    // Zooming to the base and then rebasing also refits data that changed during the zoom.
    for (QwtPlotZoomer* zoomer : m_zoomers)
        zoomer->zoom(0);
    Rebase();
}

void TChartPlot::WatchWidget(QWidget* Widget)
{
    Widget->installEventFilter(this);
}

tClickedPart TChartPlot::PartAt(QWidget* Source, const QPoint& Pos) const
{
    tClickedPart part;
    // The checks run in order: titles, then the legend or any of its descendants, then scale
    // widgets, then the canvas, and otherwise the panel.
    if (Source == titleLabel() || Source == footerLabel()) {
        part.Part = tChartPart::Titles;
        return part;
    }
    if (Source && qobject_cast<QwtAbstractLegend*>(Source)) {
        part.Part = tChartPart::Legend;
        return part;
    }
    for (QWidget* w = Source; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QwtAbstractLegend*>(w)) {
            part.Part = tChartPart::Legend;
            return part;
        }
    }
    if (auto* scale = qobject_cast<QwtScaleWidget*>(Source)) {
        part.Part = tChartPart::Axis;
        // A scale belonging only to an extra axis leaves Axis at its starting value and sets
        // ExtraAxis.
        for (int axis = 0; axis < axisCnt; ++axis)
            if (axisWidget(axis) == scale)
                part.Axis = axis;
        for (TExtraAxis* extra : findChildren<TExtraAxis*>())
            if (extra->ScaleWidget() == scale)
                part.ExtraAxis = extra;
        return part;
    }
    if (Source == canvas()) {
        // Starting at 6 accepts only points under 6 pixels away, and the nearest curve wins; with
        // none, Part keeps the value tClickedPart starts with.
        double best = 6;
        for (TChartCurve* curve : Curves()) {
            // Curves of extra axes lie elsewhere than the plot's own maps put them.
            if (!curve->isVisible() || curve->dataSize() == 0 || curve->Axis())
                continue;
            double distance = 0;
            if (curve->closestPoint(Pos, &distance) >= 0 && distance < best) {
                best = distance;
                part.Part = tChartPart::Series;
                part.Curve = curve;
            }
        }
        return part;
    }
    part.Part = tChartPart::Panel;
    return part;
}

bool TChartPlot::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::LeftButton) {
            emit EditRequested(this, PartAt(qobject_cast<QWidget*>(Watched), mouse->pos()));
            // Returning true keeps the double click from the zoomers.
            return true; // no zoom starts from a double click
        }
    }
    return QwtPlot::eventFilter(Watched, Event);
}
