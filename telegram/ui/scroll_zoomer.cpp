#include "scroll_zoomer.h"

#include "base/logger.h"
#include "editor_host.h"
#include "launch/launch_info.h"
#include "scroll_bar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <qwt_plot.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_widget.h>

namespace {

EditorHost* editorHost = nullptr;

} // namespace

EditorHost* EditorHost::current()
{
    return editorHost;
}
void EditorHost::setCurrent(EditorHost* host)
{
    editorHost = host;
}

ScrollZoomer::ScrollZoomer(QWidget* canvas) : QwtPlotZoomer(canvas, true)
{
    Logger::instance()->log("Init ScrollZoomer\n");
}

ScrollZoomer::~ScrollZoomer()
{
    delete corner;
    delete hScroll.bar;
    delete vScroll.bar;
}

// ---------------------------------------------------------------- scroll bars

void ScrollZoomer::setHScrollBarMode(Qt::ScrollBarPolicy mode)
{
    if (hScroll.mode != mode) {
        hScroll.mode = mode;
        refreshScrollBars();
    }
}

void ScrollZoomer::setVScrollBarMode(Qt::ScrollBarPolicy mode)
{
    if (vScroll.mode != mode) {
        vScroll.mode = mode;
        refreshScrollBars();
    }
}

void ScrollZoomer::rescale()
{
    QwtScaleWidget* xScale = plot()->axisWidget(xAxis());
    QwtScaleWidget* yScale = plot()->axisWidget(yAxis());
    if (zoomRectIndex() != 0) {
        if (!inZoom) {
            for (QwtScaleWidget* w : {xScale, yScale}) {
                int start, end;
                w->getBorderDistHint(start, end);
                w->setMinBorderDist(start, end);
            }
            for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
                alignCanvasToScale[axis] = plot()->plotLayout()->alignCanvasToScale(axis);
                plot()->plotLayout()->setAlignCanvasToScale(axis, false);
            }
            inZoom = true;
        }
    } else if (inZoom) {
        xScale->setMinBorderDist(0, 0);
        yScale->setMinBorderDist(0, 0);
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
            plot()->plotLayout()->setAlignCanvasToScale(axis, alignCanvasToScale[axis]);
        inZoom = false;
    }
    QwtPlotZoomer::rescale();
    refreshScrollBars();
}

ScrollBar* ScrollZoomer::scrollBarFor(Qt::Orientation orientation)
{
    ScrollBar*& bar = orientation == Qt::Vertical ? vScroll.bar : hScroll.bar;
    if (!bar) {
        bar = new ScrollBar(orientation, canvas());
        bar->hide();
        connect(bar, SIGNAL(valueChanged(Qt::Orientation, double, double)),
                SLOT(scrollBarMoved(Qt::Orientation, double, double)));
    }
    return bar;
}

void ScrollZoomer::attachCornerWidget(QWidget* widget)
{
    if (widget == corner || !canvas())
        return;
    delete corner;
    corner = widget;
    if (corner && corner->parent() != canvas())
        corner->setParent(canvas());
    refreshScrollBars();
}

int ScrollZoomer::oppositeAxis(int axis) const
{
    switch (axis) {
    case QwtPlot::xBottom:
        return QwtPlot::xTop;
    case QwtPlot::xTop:
        return QwtPlot::xBottom;
    case QwtPlot::yLeft:
        return QwtPlot::yRight;
    default:
        return QwtPlot::yLeft;
    }
}

void ScrollZoomer::scrollBarPositions(int& hPos, int& vPos) const
{
    hPos = xAxis();
    if (hScroll.position == OppositeToScale)
        hPos = oppositeAxis(hPos);
    vPos = yAxis();
    if (vScroll.position == OppositeToScale)
        vPos = oppositeAxis(vPos);
}

bool ScrollZoomer::needScrollBar(Qt::Orientation orientation) const
{
    const ScrollData& data = orientation == Qt::Horizontal ? hScroll : vScroll;
    if (data.mode == Qt::ScrollBarAlwaysOff)
        return false;
    if (data.mode == Qt::ScrollBarAlwaysOn)
        return true;
    const QRectF rect = zoomRect(), base = zoomBase();
    if (orientation == Qt::Horizontal)
        return rect.left() > base.left() || rect.right() < base.right();
    return rect.top() > base.top() || rect.bottom() < base.bottom();
}

void ScrollZoomer::refreshScrollBars()
{
    if (!canvas())
        return;
    int hPos, vPos;
    scrollBarPositions(hPos, vPos);
    QwtPlotLayout* layout = plot()->plotLayout();
    const bool needH = needScrollBar(Qt::Horizontal), needV = needScrollBar(Qt::Vertical);
    const QRectF rect = zoomRect(), base = zoomBase();

    const struct {
        Qt::Orientation orientation;
        bool needed;
        int axis, pos;
        double baseMin, baseMax, min, max;
    } bars[2] = {
        {Qt::Horizontal, needH, xAxis(), hPos, base.left(), base.right(), rect.left(),
         rect.right()},
        {Qt::Vertical, needV, yAxis(), vPos, base.top(), base.bottom(), rect.top(), rect.bottom()},
    };
    for (const auto& b : bars) {
        ScrollBar* bar = b.orientation == Qt::Vertical ? vScroll.bar : hScroll.bar;
        if (b.needed) {
            bar = scrollBarFor(b.orientation);
            bar->setPalette(plot()->palette());
            const QwtScaleDiv div = plot()->axisScaleDiv(b.axis);
            bar->setInverted(!(div.lowerBound() < div.upperBound()));
            bar->setBase(b.baseMin, b.baseMax);
            bar->moveSlider(b.min, b.max);
            if (!bar->isVisibleTo(canvas())) {
                bar->show();
                layout->setCanvasMargin(layout->canvasMargin(b.pos) + bar->extent(), b.pos);
            }
        } else if (bar && bar->isVisibleTo(canvas())) {
            bar->hide();
            layout->setCanvasMargin(layout->canvasMargin(b.pos) - bar->extent(), b.pos);
        }
    }
    if (needH && needV) {
        if (!corner) {
            corner = new QWidget(canvas());
            corner->setAutoFillBackground(true);
            corner->setPalette(plot()->palette());
        }
        corner->show();
    } else if (corner) {
        corner->hide();
    }
    placeScrollBars(canvas()->contentsRect());
    plot()->updateLayout();
}

void ScrollZoomer::placeScrollBars(const QRect& rect)
{
    int hPos, vPos;
    scrollBarPositions(hPos, vPos);
    ScrollBar* h = hScroll.bar;
    ScrollBar* v = vScroll.bar;
    const bool showH = h && h->isVisibleTo(canvas());
    const bool showV = v && v->isVisibleTo(canvas());
    const int hdim = h ? h->extent() : 0;
    const int vdim = v ? v->extent() : 0;
    if (showH) {
        int x = rect.x();
        const int y = hPos == QwtPlot::xTop ? rect.top() : rect.bottom() - hdim + 1;
        int width = rect.width();
        if (showV) {
            width -= vdim;
            if (vPos == QwtPlot::yLeft)
                x += vdim;
        }
        h->setGeometry(x, y, width, hdim);
    }
    if (showV) {
        const int x = vPos == QwtPlot::yRight ? rect.right() - vdim + 1 : rect.left();
        int y = rect.y();
        int height = rect.height();
        if (showH) {
            height -= hdim;
            if (hPos == QwtPlot::xTop)
                y += hdim;
        }
        v->setGeometry(x, y, vdim, height);
    }
    if (showH && showV && corner)
        corner->setGeometry(v->x(), h->y(), vdim, hdim);
}

void ScrollZoomer::scrollBarMoved(Qt::Orientation orientation, double min, double /*max*/)
{
    if (orientation == Qt::Horizontal)
        moveTo(QPointF(min, zoomRect().top()));
    else
        moveTo(QPointF(zoomRect().left(), min));
    emit zoomed(zoomRect());
}

// ---------------------------------------------------------------- set-up

void ScrollZoomer::addGrid(QwtPlot* plot)
{
    auto* grid = new QwtPlotGrid;
    grid->enableXMin(true);
    QPen major(Qt::black, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    QPen minor(Qt::gray, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    grid->setMajorPen(major);
    grid->setMinorPen(minor);
    grid->attach(plot);
}

// ---------------------------------------------------------------- events

bool ScrollZoomer::eventFilter(QObject* object, QEvent* event)
{
    if (object != canvas() || !isEnabled())
        return QwtPlotZoomer::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress: {
        // An edit reruns the telegram pass, which may delete this zoomer.
        const QPointer<ScrollZoomer> alive(this);
        if (inputEvent(event) || !alive)
            return true;
        break;
    }
    case QEvent::Resize: {
        const QMargins margins = canvas()->contentsMargins();
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        placeScrollBars(QRect(margins.left(), margins.top(),
                              size.width() - margins.left() - margins.right(),
                              size.height() - margins.top() - margins.bottom()));
        break;
    }
    case QEvent::ChildRemoved: {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child == corner)
            corner = nullptr;
        else if (child == hScroll.bar)
            hScroll.bar = nullptr;
        else if (child == vScroll.bar)
            vScroll.bar = nullptr;
        break;
    }
    default:
        break;
    }
    return QwtPlotZoomer::eventFilter(object, event);
}

// Hands mouse and key events to the drag window, then to the special-point editor; true when
// they used the event up. The editor comes last since its edit may delete this zoomer.
bool ScrollZoomer::inputEvent(QEvent* event)
{
    EditorHost* h = EditorHost::current();
    const bool loaded = h && !h->noLaunch() && h->editedLaunch();
    if (event->type() == QEvent::KeyPress)
        return points.keyPress(*static_cast<QKeyEvent*>(event), loaded);
    const auto& me = *static_cast<QMouseEvent*>(event);
    const bool navigated =
        navigator.mouseEvent(me, invTransform(me.pos()), invTransform(trackerPosition()), loaded);
    const bool edited = points.mouseEvent(me, loaded);
    return navigated || edited;
}

void ScrollZoomer::dropMarksAll()
{
    points.dropMarks(
        {sp_kind_temperature, sp_kind_humidity, sp_kind_wind_direction, sp_kind_wind_speed}, true);
}

void ScrollZoomer::dropMarksT()
{
    points.dropMarks({sp_kind_temperature}, true);
}
void ScrollZoomer::dropMarksU()
{
    points.dropMarks({sp_kind_humidity}, false);
}
void ScrollZoomer::dropMarksD()
{
    points.dropMarks({sp_kind_wind_direction}, false);
}
void ScrollZoomer::dropMarksV()
{
    points.dropMarks({sp_kind_wind_speed}, false);
}
