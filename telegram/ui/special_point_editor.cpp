#include "special_point_editor.h"

#include "base/logger.h"
#include "editor_host.h"
#include "graph_series.h"
#include "launch/launch_info.h"
#include "scroll_zoomer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_directpainter.h>
#include <qwt_symbol.h>

#include <cmath>

namespace {

void logLine(const char* text)
{
    Logger::instance()->log("%s", text);
}

bool isCorridorTitle(const QString& title)
{
    return title == "cr1" || title == "cr2" || title == "cr3";
}

launch_info* editedLaunch()
{
    return EditorHost::current() ? EditorHost::current()->editedLaunch() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- events

bool SpecialPointEditor::mouseEvent(const QMouseEvent& event, bool loaded)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (event.button() == Qt::LeftButton) {
            if (loaded && zoomer.isEditor())
                clickAt(event.pos());
        } else if (event.button() == Qt::RightButton && loaded) {
            deleteSpecialPoint();
        }
        return true;
    case QEvent::MouseButtonRelease:
        return true;
    case QEvent::MouseMove:
        return selected != -1;
    default:
        return false;
    }
}

bool SpecialPointEditor::keyPress(const QKeyEvent& event, bool loaded)
{
    if (!loaded)
        return true;
    const int key = event.key();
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
    if (key == Qt::Key_Delete)
        deleteSpecialPoint();
    return false;
}

void SpecialPointEditor::clickAt(const QPoint& pos)
{
    Logger::instance()->log("test %d , %d", pos.x(), pos.y());
    selectNearestPoint(pos);
    if (selected == -1) {
        logLine("Point not found, creating a new one");
        if (allowAdd)
            addSpecialPoint(pos);
    } else {
        logLine("Point found");
    }
}

// ---------------------------------------------------------------- set-up

void SpecialPointEditor::setMergedTemperatureCurves(QwtPlotCurve* curve, QwtPlotCurve* twinCurve)
{
    mergedTemp = curve;
    mergedTempTwin = twinCurve;
}

void SpecialPointEditor::setCorridorCurves(QwtPlotCurve* mainLower, QwtPlotCurve* mainUpper,
                                           QwtPlotCurve* zoomLower, QwtPlotCurve* zoomUpper)
{
    corridors[0] = mainLower;
    corridors[1] = mainUpper;
    corridors[2] = zoomLower;
    corridors[3] = zoomUpper;
}

void SpecialPointEditor::setSegmentCurves(const QVector<QwtPlotCurve*>& onSegmentPlot,
                                          const QVector<QwtPlotCurve*>& onOtherPlot)
{
    segmentCurves = onSegmentPlot;
    otherSegmentCurves = onOtherPlot;
}

QString SpecialPointEditor::profileCurveTitle(int kind)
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

QString SpecialPointEditor::specialCurveTitle(int kind)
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

// ---------------------------------------------------------------- special points

QwtPlotCurve* SpecialPointEditor::nearestCurve(const QPoint& pos, bool profileCurves, int& index,
                                               double& distance) const
{
    const int kind = zoomer.graphKind();
    const QString second = kind == graph_merged
                               ? (profileCurves ? "mainTempCurveZoom" : "spxTempCurveZoom")
                               : QString();
    const QString own = profileCurves ? profileCurveTitle(kind) : specialCurveTitle(kind);
    QwtPlotCurve* best = nullptr;
    distance = 1e11;
    index = -1;
    for (QwtPlotItem* item : zoomer.plot()->itemList(QwtPlotItem::Rtti_PlotCurve)) {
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

void SpecialPointEditor::selectNearestPoint(const QPoint& pos)
{
    const int kind = zoomer.graphKind();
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

void SpecialPointEditor::addSpecialPoint(const QPoint& pos)
{
    const int kind = zoomer.graphKind();
    logLine("set_sp_item");
    launch_info* info = editedLaunch();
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
        if (std::fabs(l.height / 1000.0 - y) < 0.01)
            time = l.time;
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

void SpecialPointEditor::deleteSpecialPoint()
{
    const int kind = zoomer.graphKind();
    launch_info* info = editedLaunch();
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
        if (l.time == 0 || std::fabs(l.height / 1000.0 - y) >= 0.0001)
            continue;
        const bool mark = kind == 1   ? l.sp_t
                          : kind == 2 ? l.sp_u
                          : kind == 3 ? l.sp_d
                          : kind == 4 ? l.sp_v
                                      : (l.sp_u || l.sp_t);
        if (kind >= 1 && kind <= 5)
            Logger::instance()->log(mark ? is[kind] : isNot[kind], l.time);
        if (mark) {
            found = &l;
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

void SpecialPointEditor::afterEdit()
{
    redrawOwnKind();
    if (EditorHost::current())
        EditorHost::current()->makeTelegramms();
}

void SpecialPointEditor::shiftPointCursor(bool forward)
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

void SpecialPointEditor::highlightPoint(bool on)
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

void SpecialPointEditor::redrawSpecial(int pointKind, QwtPlotCurve* editorSpxCurve,
                                       QwtPlotCurve* mainSpxCurve, bool corridor)
{
    const launch_info* info = editedLaunch();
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

void SpecialPointEditor::redrawTemperature(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve)
{
    logLine("SpecialPointEditor::redrawTemperature()");
    redrawSpecial(graph_temperature, editorSpxCurve, mainSpxCurve,
                  zoomer.graphKind() != graph_merged);
}

void SpecialPointEditor::redrawHumidity(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve)
{
    redrawSpecial(graph_humidity, editorSpxCurve, mainSpxCurve, true);
}

void SpecialPointEditor::redrawWindSpeed(QwtPlotCurve* editorSpxCurve, QwtPlotCurve* mainSpxCurve)
{
    redrawSpecial(graph_wind_speed, editorSpxCurve, mainSpxCurve, true);
}

void SpecialPointEditor::redrawWindDir()
{
    for (QwtPlotCurve* c : segmentCurves + otherSegmentCurves) {
        c->detach();
        delete c;
    }
    segmentCurves.clear();
    otherSegmentCurves.clear();
    const launch_info* info = editedLaunch();
    if (!info)
        return;
    redrawSpecial(graph_wind_direction, current, twin, true);
    const SpecialSeries s = graph_series::special(*info, graph_wind_direction, false);
    for (const Series& segment : graph_series::directionSegments(s.points)) {
        for (QwtPlot* target : {segmentPlot, zoomer.otherPlot()}) {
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

void SpecialPointEditor::redrawOwnKind()
{
    const int kind = zoomer.graphKind();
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

void SpecialPointEditor::replotBoth()
{
    auto* plotCanvas = qobject_cast<QwtPlotCanvas*>(zoomer.plot()->canvas());
    if (plotCanvas)
        plotCanvas->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, true);
    zoomer.plot()->replot();
    if (QwtPlot* other = zoomer.otherPlot())
        other->replot();
    if (plotCanvas)
        plotCanvas->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, false);
}

void SpecialPointEditor::dropMarks(std::initializer_list<int> kinds, bool logged)
{
    if (launch_info* info = editedLaunch())
        for (int pointKind : kinds)
            info->clear_special_points(pointKind);
    if (EditorHost::current())
        EditorHost::current()->makeTelegramms();
    if (logged)
        Logger::instance()->log("Telegramm: replot plot type %d", zoomer.graphKind());
    redrawOwnKind();
}
