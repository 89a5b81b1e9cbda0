#include "scroll_zoomer.h"

#include "editor_host.h"
#include "graph_series.h"
#include "launch_info.h"
#include "logger.h"
#include "scroll_bar.h"
#include "settings.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <qwt_painter.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_directpainter.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_shapeitem.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include <cmath>

namespace {

EditorHost* editorHost = nullptr;

void logLine(const char* text)
{
    Logger::instance()->log("%s", text);
}

QPen windowPen()
{
    return QPen(QColor(255, 0, 0, 255), 2, Qt::SolidLine);
}

bool isCorridorTitle(const QString& title)
{
    return title == "cr1" || title == "cr2" || title == "cr3";
}

} // namespace

EditorHost* EditorHost::current()
{
    return editorHost;
}
void EditorHost::setCurrent(EditorHost* host)
{
    editorHost = host;
}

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

void ScrollZoomer::setMergedTemperatureCurves(QwtPlotCurve* curve, QwtPlotCurve* twinCurve)
{
    mergedTemp = curve;
    mergedTempTwin = twinCurve;
}

void ScrollZoomer::setCorridorCurves(QwtPlotCurve* mainLower, QwtPlotCurve* mainUpper,
                                     QwtPlotCurve* zoomLower, QwtPlotCurve* zoomUpper)
{
    corridors[0] = mainLower;
    corridors[1] = mainUpper;
    corridors[2] = zoomLower;
    corridors[3] = zoomUpper;
}

void ScrollZoomer::setSegmentCurves(const QVector<QwtPlotCurve*>& onSegmentPlot,
                                    const QVector<QwtPlotCurve*>& onOtherPlot)
{
    segmentCurves = onSegmentPlot;
    otherSegmentCurves = onOtherPlot;
}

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

QString ScrollZoomer::profileCurveTitle(int kind)
{
    switch (kind) {
    case graph_temperature:
        return "mainTempCurveZoom";
    case graph_humidity:
    case graph_merged:
        return "mainWaterCurveZoom";
    case graph_wind_direction:
        return "mainWindCurveZoom";
    case graph_wind_speed:
        return "mainWindVelCurveZoom";
    default:
        return QString();
    }
}

QString ScrollZoomer::specialCurveTitle(int kind)
{
    switch (kind) {
    case graph_temperature:
        return "spxTempCurveZoom";
    case graph_humidity:
    case graph_merged:
        return "spxWaterCurveZoom";
    case graph_wind_direction:
        return "spxWindCurveZoom";
    case graph_wind_speed:
        return "spxWindVelCurveZoom";
    default:
        return QString();
    }
}

launch_info* ScrollZoomer::launch() const
{
    return EditorHost::current() ? EditorHost::current()->editedLaunch() : nullptr;
}

// ---------------------------------------------------------------- events

bool ScrollZoomer::eventFilter(QObject* object, QEvent* event)
{
    if (object != canvas() || !isEnabled())
        return QwtPlotZoomer::eventFilter(object, event);
    EditorHost* h = EditorHost::current();
    const bool loaded = h && !h->noLaunch() && launch();

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            if (!loaded)
                return true;
            const QPointF m = invTransform(me->pos());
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
            const QPointF tracker = invTransform(trackerPosition());
            if (!editor) {
                h->updateStatus(tracker.x(), tracker.y(), kind);
            } else {
                Logger::instance()->log("test %d , %d", me->pos().x(), me->pos().y());
                const QPointer<ScrollZoomer> alive(this);
                selectNearestPoint(me->pos());
                if (selected == -1) {
                    logLine("Point not found, creating a new one");
                    if (allowAdd)
                        addSpecialPoint(me->pos());
                } else {
                    logLine("Point found");
                }
                if (!alive)
                    return true;
            }
        } else if (me->button() == Qt::RightButton) {
            if (loaded)
                deleteSpecialPoint();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        panning = false;
        draggingCorner = false;
        return true;
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF tracker = invTransform(trackerPosition());
        const QPointF m = invTransform(me->pos());
        if (!editor && h)
            h->updateStatus(tracker.x(), tracker.y(), kind);
        if (panning && loaded)
            moveWindow(m);
        if (draggingCorner && loaded)
            dragCorner(m, draggedCorner);
        if (selected != -1)
            return true;
        break;
    }
    case QEvent::KeyPress: {
        if (!loaded)
            return true;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Plus || key == Qt::Key_Right) {
            if (current)
                shiftPointCursor(true);
            return true;
        }
        if (key == Qt::Key_Minus || key == Qt::Key_Left) {
            if (current)
                shiftPointCursor(false);
            return true;
        }
        if (key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down)
            return true;
        if (key == Qt::Key_Delete) {
            const QPointer<ScrollZoomer> alive(this);
            deleteSpecialPoint();
            if (!alive)
                return true;
        }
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

// ---------------------------------------------------------------- special points

QwtPlotCurve* ScrollZoomer::nearestCurve(const QPoint& pos, bool profileCurves, int& index,
                                         double& distance) const
{
    const QString second = kind == graph_merged
                               ? (profileCurves ? "mainTempCurveZoom" : "spxTempCurveZoom")
                               : QString();
    const QString own = profileCurves ? profileCurveTitle(kind) : specialCurveTitle(kind);
    QwtPlotCurve* best = nullptr;
    distance = 1e11;
    index = -1;
    for (QwtPlotItem* item : plot()->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        const QString title = item->title().text();
        Logger::instance()->log("%s", title.toUtf8().constData());
        if (isCorridorTitle(title) || !(title == second || title == own))
            continue;
        auto* curve = static_cast<QwtPlotCurve*>(item);
        double d = 1e11;
        const int i = curve->closestPoint(pos, &d);
        if (profileCurves)
            Logger::instance()->log("dist:%f %f", d, distance);
        if (i >= 0 && d < distance) {
            best = curve;
            distance = d;
            index = i;
        }
    }
    return best;
}

void ScrollZoomer::selectNearestPoint(const QPoint& pos)
{
    logLine("select item");
    int index;
    double distance;
    QwtPlotCurve* best = nearestCurve(pos, false, index, distance);
    logLine("select item1");
    if (current && selected != -1)
        highlightPoint(false);
    selected = -1;
    logLine("select item3");
    if (best && distance < 10) {
        current = best;
        twin = kind == graph_merged && best->title().text() == "spxTempCurveZoom" ? mergedTempTwin
                                                                                  : baseTwin;
        selected = index;
        highlightPoint(true);
    }
    logLine("select item2");
}

void ScrollZoomer::addSpecialPoint(const QPoint& pos)
{
    logLine("set_sp_item");
    launch_info* info = launch();
    int index;
    double distance;
    QwtPlotCurve* best = nearestCurve(pos, true, index, distance);
    if (!best) {
        Logger::instance()->log("dist:%f", distance);
        return;
    }
    Logger::instance()->log("%s dist:%f", best->title().text().toUtf8().constData(), distance);
    if (distance >= 10 || !info)
        return;
    if (current && selected != -1)
        highlightPoint(false);
    const double y = best->sample(size_t(index)).y();
    float time = -1.0f;
    for (const auto& l : info->levels)
        if (std::fabs(l->height / 1000.0 - y) < 0.01)
            time = l->time;
    if (time == -1.0f) {
        Logger::instance()->log("Oops... %f", y);
        return;
    }
    if (kind == graph_merged) {
        if (best->title().text() == "mainWaterCurveZoom")
            info->add_special_point(time, sp_kind_humidity);
        else if (best->title().text() == "mainTempCurveZoom")
            info->add_special_point(time, sp_kind_temperature);
    } else {
        info->add_special_point(time, kind);
    }
    afterEdit();
}

void ScrollZoomer::deleteSpecialPoint()
{
    launch_info* info = launch();
    if (!current || selected == -1 || !info || size_t(selected) >= current->dataSize())
        return;
    highlightPoint(false);
    const double y = current->sample(size_t(selected)).y();
    static const char* const isNot[] = {"",
                                        "%f is not a termo point",
                                        "%f is not a water point",
                                        "%f is not a wind dir point",
                                        "%f is not a wind vel point",
                                        "%f is not a water and termo point"};
    static const char* const is[] = {"",
                                     "%f is a termo point",
                                     "%f is a water point",
                                     "%f is a wind dir point",
                                     "%f is a wind vel point",
                                     "%f is a water or termo point"};
    const profile_level* found = nullptr;
    for (const auto& l : info->levels) {
        if (l->time == 0 || std::fabs(l->height / 1000.0 - y) >= 0.0001)
            continue;
        const bool mark = kind == 1   ? l->sp_t
                          : kind == 2 ? l->sp_u
                          : kind == 3 ? l->sp_d
                          : kind == 4 ? l->sp_v
                                      : (l->sp_u || l->sp_t);
        if (kind >= 1 && kind <= 5)
            Logger::instance()->log(mark ? is[kind] : isNot[kind], l->time);
        if (mark) {
            found = l.get();
            break;
        }
    }
    if (!found || found->time == -1) {
        logLine("Delete Oops!...");
        return;
    }
    const float time = found->time;
    if (kind == graph_merged) {
        if (current == baseCurve)
            info->delete_special_point(time, sp_kind_humidity);
        else if (current == mergedTemp)
            info->delete_special_point(time, sp_kind_temperature);
    } else {
        info->delete_special_point(time, kind);
    }
    afterEdit();
}

void ScrollZoomer::afterEdit()
{
    redrawOwnKind();
    if (EditorHost::current())
        EditorHost::current()->makeTelegramms();
}

void ScrollZoomer::shiftPointCursor(bool forward)
{
    if (!current)
        return;
    const unsigned n = unsigned(current->dataSize());
    if (n == 0)
        return; // nothing to step through
    const unsigned f = forward ? 1 : 0;
    const int next = int((2 * f - 1 + unsigned(selected) + n) % n);
    if (next == selected)
        return;
    if (selected != -1)
        highlightPoint(false);
    selected = next;
    highlightPoint(true);
}

void ScrollZoomer::highlightPoint(bool on)
{
    if (!current || selected < 0)
        return;
    QwtPlotDirectPainter painter;
    for (QwtPlotCurve* curve : {current, twin}) {
        if (!curve || size_t(selected) >= curve->dataSize() || !curve->plot())
            continue;
        auto* symbol = const_cast<QwtSymbol*>(curve->symbol());
        const QBrush normal = symbol ? symbol->brush() : QBrush();
        if (on && symbol)
            symbol->setBrush(QBrush(normal.color().lighter(180), Qt::SolidPattern));
        painter.drawSeries(curve, selected, selected);
        if (on && symbol)
            symbol->setBrush(normal);
    }
}

// ---------------------------------------------------------------- redraws after an edit

void ScrollZoomer::redrawSpecial(int pointKind, QwtPlotCurve* editorSpxCurve,
                                 QwtPlotCurve* mainSpxCurve, bool corridor)
{
    const launch_info* info = launch();
    if (!info)
        return;
    corridor = corridor && corridors[0] && corridors[1];
    const SpecialSeries s = graph_series::special(*info, pointKind, corridor);
    for (QwtPlotCurve* c : {editorSpxCurve, mainSpxCurve})
        if (c)
            c->setSamples(s.points.x.data(), s.points.y.data(), s.points.size());
    if (corridor) {
        for (int i = 0; i < 4; ++i) {
            const Series& bound = i % 2 == 0 ? s.lower : s.upper;
            if (corridors[i])
                corridors[i]->setSamples(bound.x.data(), bound.y.data(), bound.size());
        }
    }
}

void ScrollZoomer::redrawTemperature(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve)
{
    logLine("ScrollZoomer::redrawTemperature()");
    redrawSpecial(graph_temperature, editorSpxCurve, mainSpxCurve, kind != graph_merged);
}

void ScrollZoomer::redrawHumidity(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve)
{
    redrawSpecial(graph_humidity, editorSpxCurve, mainSpxCurve, true);
}

void ScrollZoomer::redrawWindSpeed(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve)
{
    redrawSpecial(graph_wind_speed, editorSpxCurve, mainSpxCurve, true);
}

void ScrollZoomer::redrawWindDir()
{
    for (QwtPlotCurve* c : segmentCurves + otherSegmentCurves) {
        c->detach();
        delete c;
    }
    segmentCurves.clear();
    otherSegmentCurves.clear();
    const launch_info* info = launch();
    if (!info)
        return;
    redrawSpecial(graph_wind_direction, current, twin, true);
    const SpecialSeries s = graph_series::special(*info, graph_wind_direction, false);
    for (const Series& segment : graph_series::directionSegments(s.points)) {
        for (QwtPlot* target : {segmentPlot, other}) {
            if (!target)
                continue;
            auto* curve = new QwtPlotCurve(QwtText("cr1"));
            curve->setPen(QPen(Qt::blue, 0, Qt::SolidLine));
            curve->setSamples(segment.x.data(), segment.y.data(), segment.size());
            curve->attach(target);
            (target == segmentPlot ? segmentCurves : otherSegmentCurves).push_back(curve);
        }
    }
    logLine("wdir finished");
}

void ScrollZoomer::redrawOwnKind()
{
    switch (kind) {
    case graph_temperature:
        redrawTemperature(current, twin);
        break;
    case graph_humidity:
        redrawHumidity(current, twin);
        break;
    case graph_wind_direction:
        redrawWindDir();
        break;
    case graph_wind_speed:
        redrawWindSpeed(current, twin);
        break;
    case graph_merged:
        redrawHumidity(baseCurve, baseTwin);
        redrawTemperature(mergedTemp, mergedTempTwin);
        break;
    default:
        break;
    }
    selected = -1;
    replotBoth();
}

void ScrollZoomer::replotBoth()
{
    auto* plotCanvas = qobject_cast<QwtPlotCanvas*>(plot()->canvas());
    if (plotCanvas)
        plotCanvas->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, true);
    plot()->replot();
    if (other)
        other->replot();
    if (plotCanvas)
        plotCanvas->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, false);
}

// Deletes the special points of the given kinds on every level of the edited launch (an edit
// that is saved like any deletion), reruns the telegram pass and redraws this graph's special
// points; `logged` notes the redraw in the log.
void ScrollZoomer::dropMarks(std::initializer_list<int> kinds, bool logged)
{
    if (launch_info* info = launch())
        for (int kind : kinds)
            info->clear_special_points(kind);
    if (EditorHost::current())
        EditorHost::current()->makeTelegramms();
    if (logged)
        Logger::instance()->log("Telegramm: replot plot type %d", kind);
    redrawOwnKind();
}

void ScrollZoomer::dropMarksAll()
{
    dropMarks({sp_kind_temperature, sp_kind_humidity, sp_kind_wind_direction, sp_kind_wind_speed},
              true);
}

void ScrollZoomer::dropMarksT()
{
    dropMarks({sp_kind_temperature}, true);
}
void ScrollZoomer::dropMarksU()
{
    dropMarks({sp_kind_humidity}, false);
}
void ScrollZoomer::dropMarksD()
{
    dropMarks({sp_kind_wind_direction}, false);
}
void ScrollZoomer::dropMarksV()
{
    dropMarks({sp_kind_wind_speed}, false);
}

// ---------------------------------------------------------------- drag window

void ScrollZoomer::createWindow(QPointF centre, QSizeF size)
{
    const settings* s = settings::instance();
    switch (kind) {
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

void ScrollZoomer::saveFullScale()
{
    if (editor)
        return;
    const QwtScaleDiv x = plot()->axisScaleDiv(xAxis());
    const QwtScaleDiv y = plot()->axisScaleDiv(yAxis());
    Logger::instance()->log("Axis %f %f %f %f", x.lowerBound(), x.upperBound(), y.lowerBound(),
                            y.upperBound());
    fullScaleRect = QRectF(x.lowerBound(), y.lowerBound(), x.upperBound() - x.lowerBound(),
                           y.upperBound() - y.lowerBound());
}

void ScrollZoomer::setWindowShape()
{
    shape->setShape(markerPath(0, centreOfWindow, sizeOfWindow));
}

void ScrollZoomer::restoreHostScale()
{
    if (fullScaleRect.isNull() || fullScaleRect.width() <= 0)
        return;
    if (kind == graph_wind_direction)
        host->setAxisScale(xAxis(), -5, 365);
    else
        host->setAxisScale(xAxis(), fullScaleRect.left(), fullScaleRect.right());
    host->setAxisScale(yAxis(), fullScaleRect.top(), fullScaleRect.bottom());
}

void ScrollZoomer::moveWindow(QPointF p)
{
    if (editor || !shape || !host)
        return;
    const QwtScaleDiv xs = plot()->axisScaleDiv(xAxis()), ys = plot()->axisScaleDiv(yAxis());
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
    setWindowShape();
    host->replot();
    restoreHostScale();
    placeCornerMarks();
    followWindow(QRectF(cx - 1.1 * w / 2, cy - 1.1 * h / 2, 1.1 * w, 1.1 * h));
    emit windowMoved(centreOfWindow, sizeOfWindow);
}

void ScrollZoomer::dragCorner(QPointF m, int k)
{
    if (editor || !shape || !host)
        return;
    const QwtScaleDiv xs = plot()->axisScaleDiv(xAxis()), ys = plot()->axisScaleDiv(yAxis());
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
    if (!clamped)
        setWindowShape();
    host->replot();
    restoreHostScale();
    if (!clamped)
        placeCornerMarks();
    followWindow(QRectF(cx - 1.1 * w / 2, cy - 1.1 * h / 2, 1.1 * w, 1.1 * h));
    emit windowMoved(centreOfWindow, sizeOfWindow);
}

void ScrollZoomer::placeCornerMarks()
{
    if (!settings::instance()->m_rectPoints || !host)
        return;
    const QwtScaleDiv xs = plot()->axisScaleDiv(xAxis()), ys = plot()->axisScaleDiv(yAxis());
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

void ScrollZoomer::followWindow(const QRectF& r)
{
    if (editor || !other || !twin)
        return;
    other->setAxisScale(twin->xAxis(), r.x(), r.x() + r.width());
    other->setAxisScale(twin->yAxis(), r.y(), r.y() + r.height());
    other->replot();
}
