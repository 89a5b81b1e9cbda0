#include "ExtraAxis.h"

#include <QEvent>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

#include <algorithm>

TExtraAxis::TExtraAxis(QwtPlot* Plot, Side AxisSide, const QString& Title, const QColor& Color)
    : QObject(Plot), m_plot(Plot), m_canvas(Plot->canvas()), m_side(AxisSide),
      m_scale(new QwtScaleWidget(Plot))
{
    m_scale->setAlignment(AxisSide == Side::Left ? QwtScaleDraw::LeftScale
                                                 : QwtScaleDraw::RightScale);
    QwtText title(Title);
    title.setColor(Color);
    m_scale->setTitle(title);
    QPalette p = m_scale->palette();
    p.setColor(QPalette::WindowText, Color);
    p.setColor(QPalette::Text, Color);
    m_scale->setPalette(p);
    setInterval(m_interval);
    m_scale->show();
    m_plot->installEventFilter(this);
    m_canvas->installEventFilter(this);
    layoutAxes();
}

TExtraAxis::~TExtraAxis()
{
    delete m_scale;
}

void TExtraAxis::SetScale(double Min, double Max)
{
    m_auto = false;
    setInterval(QwtInterval(Min, Max));
    m_plot->replot();
}

void TExtraAxis::SetAutoScale()
{
    m_auto = true;
    setInterval(curvesRange());
    m_plot->replot();
}

void TExtraAxis::FollowZoom(QwtPlotZoomer* Zoomer)
{
    connect(Zoomer, &QwtPlotZoomer::zoomed, this,
            [this, Zoomer](const QRectF& Rect) { zoomed(Zoomer, Rect); });
}

void TExtraAxis::zoomed(QwtPlotZoomer* Zoomer, const QRectF& Rect)
{
    if (Zoomer->zoomRectIndex() == 0) {
        SetAutoScale();
        return;
    }
    // At the zoom base the plot's axis shows the base rectangle's height and this axis its
    // automatic range; both span the canvas, so values convert linearly.
    const QRectF base = Zoomer->zoomBase();
    const double h1 = base.top(), h2 = base.bottom();
    if (h2 == h1)
        return;
    const QwtInterval e = m_autoInterval;
    auto convert = [&](double y) {
        return e.minValue() + (y - h1) / (h2 - h1) * (e.maxValue() - e.minValue());
    };
    m_auto = false;
    setInterval(QwtInterval(convert(Rect.top()), convert(Rect.bottom())).normalized());
    m_plot->replot();
}

QwtScaleMap TExtraAxis::Map(const QwtScaleMap& PlotMap) const
{
    QwtScaleMap map = PlotMap;
    map.setScaleInterval(m_interval.minValue(), m_interval.maxValue());
    return map;
}

QwtInterval TExtraAxis::curvesRange() const
{
    QwtInterval range;
    for (const TExtraAxisCurve* c : m_curves) {
        if (!c->isVisible() || c->dataSize() == 0)
            continue;
        const QRectF r = c->boundingRect();
        if (r.height() < 0)
            continue;
        range |= QwtInterval(r.top(), r.bottom());
    }
    if (!range.isValid())
        return QwtInterval(0, 1);
    double lo = range.minValue(), hi = range.maxValue(), step = 0;
    QwtLinearScaleEngine().autoScale(8, lo, hi, step);
    return QwtInterval(lo, hi);
}

void TExtraAxis::setInterval(const QwtInterval& Interval)
{
    if (m_auto)
        m_autoInterval = Interval;
    if (Interval == m_interval && m_scale->scaleDraw()->scaleDiv().interval() == Interval)
        return;
    m_interval = Interval;
    m_scale->setScaleDiv(
        QwtLinearScaleEngine().divideScale(Interval.minValue(), Interval.maxValue(), 8, 5));
    layoutAxes();
}

void TExtraAxis::add(TExtraAxisCurve* Curve)
{
    m_curves.append(Curve);
}

void TExtraAxis::remove(TExtraAxisCurve* Curve)
{
    m_curves.removeAll(Curve);
}

// A closing window still sends events (deactivation, hiding, the canvas's own destruction) to
// the plot and its canvas after the plot's destructor has run: only the canvas pointer taken at
// construction is compared here, and none of those events reaches the plot's members.
bool TExtraAxis::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Paint:
        if (Watched == m_canvas && m_auto)
            setInterval(curvesRange());
        break;
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::LayoutRequest:
        layoutAxes();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

// Places every extra axis of the plot beside the canvas: the room for them is the plot's
// contents margins; on each side the first axis created lies next to the plot.
void TExtraAxis::layoutAxes() const
{
    const QWidget* canvas = m_canvas;
    if (!canvas)
        return; // the plot is being destroyed
    const QList<TExtraAxis*> axes =
        m_plot->findChildren<TExtraAxis*>(QString(), Qt::FindDirectChildrenOnly);
    int left = 0, right = 0;
    for (const TExtraAxis* a : axes)
        (a->m_side == Side::Left ? left : right) += a->m_scale->sizeHint().width();
    const QMargins margins = m_plot->contentsMargins();
    if (margins.left() != left || margins.right() != right) {
        m_plot->setContentsMargins(left, margins.top(), right, margins.bottom());
        return; // the plot lays itself out again and the canvas moves: placed then
    }
    const QRect area = canvas->contentsRect().translated(canvas->pos());
    int leftEdge = left, rightEdge = m_plot->width() - right;
    for (const TExtraAxis* a : axes) {
        int start = 0, end = 0;
        a->m_scale->getBorderDistHint(start, end);
        a->m_scale->setBorderDist(start, end);
        const int width = a->m_scale->sizeHint().width();
        const int x = a->m_side == Side::Left ? (leftEdge -= width) : rightEdge;
        if (a->m_side == Side::Right)
            rightEdge += width;
        a->m_scale->setGeometry(x, area.top() - start, width, area.height() + start + end);
    }
}

TExtraAxisCurve::TExtraAxisCurve(const QString& Title, TExtraAxis* Axis)
    : QwtPlotCurve(Title), m_axis(Axis)
{
    // Its values are not in the units of the plot's own axis: they must not scale it.
    if (Axis) {
        setItemAttribute(QwtPlotItem::AutoScale, false);
        Axis->add(this);
    }
}

TExtraAxisCurve::~TExtraAxisCurve()
{
    if (m_axis)
        m_axis->remove(this);
}

void TExtraAxisCurve::draw(QPainter* Painter, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                           const QRectF& CanvasRect) const
{
    QwtPlotCurve::draw(Painter, XMap, m_axis ? m_axis->Map(YMap) : YMap, CanvasRect);
}
