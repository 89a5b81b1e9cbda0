#include "CheckCharts.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>
#include <QToolTip>
#include <cmath>

#include "CheckPlotSeries.h"
#include "check/uWindDirLine.h"
#include "message/UAMessage.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const QColor Brown(165, 42, 42);
const QColor DarkPurple(128, 0, 128);
const QColor DarkBlue(0, 0, 128);
const QColor Teal(0, 128, 128);
const QColor Green(0, 128, 0);
constexpr int EdgeGrip = 4;   // pixels around a band edge that grab it
constexpr int ClickSlack = 3; // a press and release closer than this is a click
constexpr double PointHit = 6;

double value(double v)
{
    return IsMissing(v) ? NaN : v;
}

QwtText axisTitle(const QString& text)
{
    QwtText t(text);
    QFont f = t.font();
    f.setPointSize(9);
    t.setFont(f);
    return t;
}

QwtPlotZoneItem* makeBand(QwtPlot* chart)
{
    auto* band = new QwtPlotZoneItem;
    band->setOrientation(Qt::Horizontal);
    band->setBrush(QColor(255, 255, 0, 70));
    band->setPen(QPen(QColor(160, 160, 0), 1));
    band->setAxes(QwtPlot::xBottom, QwtPlot::yLeft);
    band->setZ(5);
    band->attach(chart);
    return band;
}

TAxisRange axisRange(const QwtPlot* chart, int axis)
{
    const QwtInterval i = chart->axisInterval(axis).normalized();
    return {i.minValue(), i.maxValue()};
}

} // namespace

TCheckCharts::TCheckCharts(QWidget* parent) : QTabWidget(parent)
{
    ChrtTemp = makeProfileChart(QStringLiteral("T/dT, °C"), QStringLiteral("dH,м"),
                                QStringLiteral("P, гПа"));
    ChrtWind = makeProfileChart(QStringLiteral("f, м/с"), QStringLiteral("D, °"),
                                QStringLiteral("P, гПa"));
    ChrtXY = new QwtPlot(this);
    ChrtXY->setCanvasBackground(Qt::white);
    ChrtXY->setAxisTitle(QwtPlot::xBottom, axisTitle(QStringLiteral("Долг,°")));
    ChrtXY->setAxisTitle(QwtPlot::yLeft, axisTitle(QStringLiteral("Шир,°")));
    ChrtXY->setAutoReplot(false);

    const auto series = [](QwtPlot* chart, const QString& title, const QColor& colour, bool top,
                           bool line) {
        auto* s = new TCheckPlotSeries(title, colour, line ? 0 : 2, line);
        s->setAxes(top ? QwtPlot::xTop : QwtPlot::xBottom, QwtPlot::yLeft);
        s->attach(chart);
        return s;
    };
    fslTSeries = series(ChrtTemp, "T", Qt::red, false, true);
    fslTdSeries = series(ChrtTemp, "Td", Qt::magenta, false, true);
    fsldHSeries = series(ChrtTemp, "dH", Brown, true, true);
    TSeries = series(ChrtTemp, "T", Qt::red, false, false);
    TdSeries = series(ChrtTemp, "Td", Qt::magenta, false, false);
    dHSeries = series(ChrtTemp, "dH", Brown, true, false);
    fslVseries = series(ChrtWind, "f", Qt::blue, false, true);
    fslDSeries = series(ChrtWind, "fD", DarkPurple, true, true);
    VSeries = series(ChrtWind, "f", Qt::blue, false, false);
    DSeries = series(ChrtWind, "D", DarkPurple, true, false);
    fslXYSeries = series(ChrtXY, "XY", DarkBlue, false, true);
    XYSeries = series(ChrtXY, "XY", DarkBlue, false, false);
    ctlTHColorBand = makeBand(ChrtTemp);
    ctlDVColorBand = makeBand(ChrtWind);

    addTab(ChrtTemp, QStringLiteral("&TH(F11)"));
    addTab(ChrtWind, QStringLiteral("&DV(F12)"));
    addTab(ChrtXY, QStringLiteral("&XY(Alt+F12)"));
    for (QwtPlot* chart : {ChrtTemp, ChrtWind, ChrtXY}) {
        chart->canvas()->installEventFilter(this);
        chart->canvas()->setMouseTracking(true);
    }
    rubber = new QRubberBand(QRubberBand::Rectangle, this);
}

QwtPlot* TCheckCharts::makeProfileChart(const QString& bottom, const QString& top,
                                        const QString& left)
{
    auto* chart = new QwtPlot(this);
    chart->setAutoReplot(false);
    chart->setCanvasBackground(Qt::white);
    chart->enableAxis(QwtPlot::xTop);
    chart->setAxisTitle(QwtPlot::xBottom, axisTitle(bottom));
    chart->setAxisTitle(QwtPlot::xTop, axisTitle(top));
    chart->setAxisTitle(QwtPlot::yLeft, axisTitle(left));
    chart->setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine);
    auto* grid = new QwtPlotGrid;
    grid->setPen(QPen(QColor(220, 220, 220), 0, Qt::DotLine));
    grid->attach(chart);
    return chart;
}

void TCheckCharts::fill(const TUAMessage& message, const std::vector<uint8_t>* rejectSets,
                        int pointSize)
{
    msg = &message;
    sets = rejectSets;
    const int n = message.levelCount;
    QVector<double> p(n), t(n), td(n), dh(n), f(n), d(n), lat(n), lon(n);
    tWindProfileSeries dirLine;
    bool anyPosition = false;
    for (int i = 0; i < n; ++i) {
        const tMsgLevel& l = message.levels[i];
        p[i] = HasPressure(l) ? double(l.pressure) : NaN;
        t[i] = value(l.temperature);
        td[i] = value(l.dewPoint);
        dh[i] = value(HeightDeviation(l));
        const bool wind = !IsMissing(l.windDir) && !IsMissing(l.windSpeed);
        f[i] = wind ? l.windSpeed : NaN;
        d[i] = wind ? l.windDir : NaN;
        const bool pos = !IsMissing(l.dLat) && !IsMissing(l.dLon);
        lat[i] = pos ? l.dLat : NaN;
        lon[i] = pos ? l.dLon : NaN;
        anyPosition = anyPosition || (pos && HasPressure(l));
        if (wind && HasPressure(l))
            dirLine.AddXY(l.windDir, l.pressure);
    }
    for (auto* s : {TSeries, fslTSeries})
        s->setPoints(t, p);
    for (auto* s : {TdSeries, fslTdSeries})
        s->setPoints(td, p);
    for (auto* s : {dHSeries, fsldHSeries})
        s->setPoints(dh, p);
    for (auto* s : {VSeries, fslVseries})
        s->setPoints(f, p);
    DSeries->setPoints(d, p);
    for (auto* s : {XYSeries, fslXYSeries})
        s->setPoints(lon, lat);
    QVector<double> dx, dy;
    for (const TWindProfilePoint& pt : dirLine.Points()) {
        dx << (pt.Null ? NaN : pt.X);
        dy << pt.Y;
    }
    fslDSeries->setPoints(dx, dy);
    for (auto* s : {TSeries, TdSeries, dHSeries, VSeries, DSeries, XYSeries})
        s->setPointSize(pointSize);
    setTabVisible(indexOf(ChrtXY), anyPosition);

    extremes = PressureExtremes(message.levels.data(), n);
    recolour(0, n - 1);
    isZoomed = false;
    computeFull();
    applyRanges(full);
}

TRangeInput TCheckCharts::rangeInput() const
{
    TRangeInput in;
    in.levels = msg->levels.data();
    in.count = msg->levelCount;
    in.sets = sets;
    in.rejectedScaling = rejectedScaling;
    in.pressureExtremes = extremes;
    return in;
}

void TCheckCharts::computeFull()
{
    full = ComputeRanges(rangeInput(), 0, msg->levelCount - 1);
    current = full;
}

void TCheckCharts::recolour(int first, int last)
{
    if (!msg)
        return;
    colourPoints(first, last);
    for (QwtPlot* chart : {ChrtTemp, ChrtWind, ChrtXY})
        chart->replot();
}

void TCheckCharts::colourPoints(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, int(msg->levelCount) - 1);
    for (int i = first; i <= last; ++i) {
        const uint8_t s = (*sets)[i];
        const bool all = s == LevelReject::All;
        const auto mark = [](bool rejected, const QColor& c) { return rejected ? c : QColor(); };
        TSeries->setPointColour(i, mark(all || (s & LevelReject::Temperature), Qt::blue));
        TdSeries->setPointColour(
            i, mark(all || (s & (LevelReject::Temperature | LevelReject::Humidity)), Teal));
        dHSeries->setPointColour(i, mark(all || (s & LevelReject::Height), Qt::green));
        DSeries->setPointColour(i, mark(all || (s & LevelReject::Wind), Green));
        VSeries->setPointColour(i, mark(all || (s & LevelReject::Wind), Qt::magenta));
        const bool posRejected = s & LevelReject::Position;
        const bool selected = i >= selFirst && i <= selLast;
        XYSeries->setPointColour(i, selected ? (posRejected ? Qt::red : Qt::cyan)
                                             : mark(posRejected, Qt::green));
    }
}

void TCheckCharts::setSelection(int first, int last)
{
    const int oldFirst = selFirst, oldLast = selLast;
    selFirst = first;
    selLast = last;
    if (!msg)
        return;
    // the trajectory points of the old and the new selection change colour
    if (oldFirst >= 0)
        colourPoints(oldFirst, oldLast);
    if (first >= 0)
        colourPoints(first, last);
    // the band runs between the outermost levels of the run that have a pressure
    int a = first, b = last;
    while (a >= 0 && a <= last && !HasPressure(msg->levels[a]))
        ++a;
    while (b >= first && b >= 0 && !HasPressure(msg->levels[b]))
        --b;
    if (a >= 0 && a <= b)
        setBand(msg->levels[a].pressure, msg->levels[b].pressure);
    ChrtXY->replot();
}

void TCheckCharts::setBand(double p1, double p2)
{
    bandP1 = std::max(p1, p2);
    bandP2 = std::min(p1, p2);
    for (auto* band : {ctlTHColorBand, ctlDVColorBand})
        band->setInterval(bandP2, bandP1);
    ChrtTemp->replot();
    ChrtWind->replot();
}

void TCheckCharts::setRejectedScaling(bool on)
{
    rejectedScaling = on;
    rejectsChanged();
}

void TCheckCharts::rejectsChanged()
{
    if (!msg)
        return;
    computeFull();
    if (isZoomed && selFirst >= 0) {
        current = ComputeRanges(rangeInput(), selFirst, selLast, &full);
        applyRanges(current);
    } else {
        applyRanges(full);
    }
}

void TCheckCharts::zoomToSelection()
{
    if (!msg || selFirst < 0)
        return;
    const TCheckRanges r = ComputeRanges(rangeInput(), selFirst, selLast, &full);
    if (r.p.span() <= 0)
        return;
    current = r;
    isZoomed = true;
    applyRanges(r);
}

void TCheckCharts::unzoom()
{
    isZoomed = false;
    current = full;
    applyRanges(full);
}

void TCheckCharts::applyRanges(const TCheckRanges& r)
{
    setPressureAxis(ChrtTemp, r.p.max, r.p.min);
    setPressureAxis(ChrtWind, r.p.max, r.p.min);
    ChrtTemp->setAxisScale(QwtPlot::xBottom, r.t.min, r.t.max);
    ChrtTemp->setAxisScale(QwtPlot::xTop, r.dh.min, r.dh.max);
    ChrtWind->setAxisScale(QwtPlot::xBottom, r.f.min, r.f.max);
    ChrtWind->setAxisScale(QwtPlot::xTop, r.d.min, r.d.max);
    ChrtXY->setAxisScale(QwtPlot::xBottom, r.lon.min, r.lon.max);
    ChrtXY->setAxisScale(QwtPlot::yLeft, r.lat.min, r.lat.max);
    for (QwtPlot* chart : {ChrtTemp, ChrtWind, ChrtXY})
        chart->replot();
}

void TCheckCharts::setPressureAxis(QwtPlot* chart, double pMax, double pMin)
{
    double step = 0;
    const QVector<double> labels = PressureLabels(pMax, pMin, &step);
    QList<double> major;
    if (!labels.isEmpty()) {
        major = labels.toList();
    } else {
        for (double v = std::ceil(pMin / step) * step; v <= pMax; v += step)
            major << v;
    }
    QList<double> ticks[QwtScaleDiv::NTickTypes];
    ticks[QwtScaleDiv::MajorTick] = major;
    // the larger pressure at the bottom: the axis runs downwards
    chart->setAxisScaleDiv(QwtPlot::yLeft, QwtScaleDiv(pMax, pMin, ticks));
}

TAxisRange TCheckCharts::leftRange(QwtPlot* chart) const
{
    return axisRange(chart, QwtPlot::yLeft);
}
TAxisRange TCheckCharts::bottomRange(QwtPlot* chart) const
{
    return axisRange(chart, QwtPlot::xBottom);
}
TAxisRange TCheckCharts::topRange(QwtPlot* chart) const
{
    return axisRange(chart, QwtPlot::xTop);
}

bool TCheckCharts::trajectoryShown() const
{
    return isTabVisible(indexOf(ChrtXY));
}

void TCheckCharts::showPage(QwtPlot* chart)
{
    if (chart != ChrtXY || trajectoryShown())
        setCurrentWidget(chart);
}

QwtPlot* TCheckCharts::chartOf(QObject* canvas) const
{
    for (QwtPlot* chart : {ChrtTemp, ChrtWind, ChrtXY})
        if (chart->canvas() == canvas)
            return chart;
    return nullptr;
}

// ------------------------------------------------------------------------------- the mouse

bool TCheckCharts::eventFilter(QObject* watched, QEvent* event)
{
    QwtPlot* chart = chartOf(watched);
    if (!chart || !msg)
        return QTabWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePress(chart, static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        return mouseMove(chart, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        mouseRelease(chart, static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::Leave:
        // leaving the chart ends a drag
        if (drag == Drag::BandEdgeBottom || drag == Drag::BandEdgeTop || drag == Drag::BandMove)
            snapBand();
        drag = Drag::None;
        rubber->hide();
        return false;
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return QTabWidget::eventFilter(watched, event);
    }
}

void TCheckCharts::mousePress(QwtPlot* chart, QMouseEvent* e)
{
    pressPos = lastPos = e->pos();
    dragChart = chart;
    beforePress = {leftRange(chart), bottomRange(chart), topRange(chart)};
    if (e->button() == Qt::RightButton) {
        drag = Drag::Pan;
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    drag = Drag::Rubber;
    if (chart != ChrtXY && selFirst >= 0) {
        const QwtScaleMap y = chart->canvasMap(QwtPlot::yLeft);
        const double yBottom = y.transform(bandP1), yTop = y.transform(bandP2);
        if (std::abs(e->pos().y() - yBottom) <= EdgeGrip)
            drag = Drag::BandEdgeBottom;
        else if (std::abs(e->pos().y() - yTop) <= EdgeGrip)
            drag = Drag::BandEdgeTop;
        else if (e->modifiers() == Qt::NoModifier && e->pos().y() > yTop && e->pos().y() < yBottom)
            drag = Drag::BandMove;
    }
}

bool TCheckCharts::mouseMove(QwtPlot* chart, QMouseEvent* e)
{
    if (drag == Drag::None) {
        if (chart == ChrtTemp)
            showPointValues(chart, e);
        return false;
    }
    if (chart != dragChart)
        return true;
    const QwtScaleMap y = chart->canvasMap(QwtPlot::yLeft);
    switch (drag) {
    case Drag::BandEdgeBottom:
    case Drag::BandEdgeTop: {
        const double p =
            std::min(std::max(y.invTransform(e->pos().y()), extremes.min), extremes.max);
        if (drag == Drag::BandEdgeBottom)
            setBand(p, bandP2);
        else
            setBand(bandP1, p);
        break;
    }
    case Drag::BandMove: {
        // the band keeps its extent in pixels and stays within the level pressures
        const double dy = e->pos().y() - lastPos.y();
        double p1 = y.invTransform(y.transform(bandP1) + dy);
        double p2 = y.invTransform(y.transform(bandP2) + dy);
        if (p1 > extremes.max || p2 < extremes.min)
            break;
        setBand(p1, p2);
        break;
    }
    case Drag::Rubber:
        rubber->setGeometry(
            QRect(chart->canvas()->mapTo(this, pressPos), chart->canvas()->mapTo(this, e->pos()))
                .normalized());
        rubber->setVisible((e->pos() - pressPos).manhattanLength() > ClickSlack);
        break;
    case Drag::Pan:
        pan(chart, lastPos, e->pos());
        break;
    case Drag::None:
        break;
    }
    lastPos = e->pos();
    return true;
}

void TCheckCharts::showPointValues(QwtPlot* chart, QMouseEvent* e)
{
    for (TCheckPlotSeries* s : {TSeries, TdSeries, dHSeries}) {
        const int i = s->closestPoint(e->pos(), PointHit);
        if (i >= 0) {
            QToolTip::showText(e->globalPos(),
                               QStringLiteral("%1: %2; %3")
                                   .arg(s->title().text())
                                   .arg(s->x(i), 0, 'f', 1)
                                   .arg(s->y(i), 0, 'f', 1),
                               chart->canvas());
            return;
        }
    }
    QToolTip::hideText();
}

void TCheckCharts::mouseRelease(QwtPlot* chart, QMouseEvent* e)
{
    const Drag was = drag;
    drag = Drag::None;
    rubber->hide();
    if (chart != dragChart)
        return;
    const bool click = (e->pos() - pressPos).manhattanLength() <= ClickSlack;
    if (was == Drag::BandEdgeBottom || was == Drag::BandEdgeTop || was == Drag::BandMove) {
        if (click && was == Drag::BandMove)
            clickPoint(chart, e->pos(), e->button(), e->modifiers());
        else
            snapBand();
    } else if (click) {
        clickPoint(chart, e->pos(), e->button(), e->modifiers());
    } else if (was == Drag::Rubber) {
        const QRect r(pressPos, e->pos());
        if (e->pos().x() > pressPos.x() && e->pos().y() > pressPos.y())
            mouseZoom(chart, r.normalized(), e->modifiers());
        else if (chart != ChrtXY && (e->modifiers() & Qt::ShiftModifier))
            setPressureAxis(chart, leftRange(chart).max, leftRange(chart).min), chart->replot();
        else
            restoreAxes(chart);
    }
}

void TCheckCharts::snapBand()
{
    int first, last;
    LevelsInBand(msg->levels.data(), msg->levelCount, bandP1, bandP2, first, last);
    if (first < 0) {
        // no level inside: the band goes back to the selection
        setSelection(selFirst, selLast);
        return;
    }
    emit levelsPicked(first, last);
}

void TCheckCharts::clickPoint(QwtPlot* chart, const QPoint& pos, Qt::MouseButton button,
                              Qt::KeyboardModifiers mods)
{
    if (chart == ChrtXY) {
        const int i = XYSeries->closestPoint(pos, PointHit);
        if (i < 0)
            return;
        if (selFirst >= 0 && !(mods & Qt::ShiftModifier))
            emit levelsPicked(std::min(i, selFirst), std::max(i, selLast));
        else
            emit levelsPicked(i, i);
        return;
    }
    const QList<TCheckPlotSeries*> series =
        chart == ChrtTemp ? QList<TCheckPlotSeries*>{TSeries, TdSeries, dHSeries}
                          : QList<TCheckPlotSeries*>{VSeries, DSeries};
    for (TCheckPlotSeries* s : series) {
        const int i = s->closestPoint(pos, PointHit);
        if (i < 0)
            continue;
        const double p = msg->levels[i].pressure;
        if (button == Qt::RightButton || (mods & Qt::ShiftModifier) || selFirst < 0) {
            setBand(p, p);
            emit levelsPicked(i, i);
        } else if (p > bandP1 || p < bandP2) {
            setBand(std::max(p, bandP1), std::min(p, bandP2));
            snapBand();
        }
        return;
    }
}

void TCheckCharts::restoreAxes(QwtPlot* chart)
{
    // undoing a zoom returns the chart to its full ranges
    if (chart == ChrtXY) {
        chart->setAxisScale(QwtPlot::xBottom, full.lon.min, full.lon.max);
        chart->setAxisScale(QwtPlot::yLeft, full.lat.min, full.lat.max);
    } else {
        setPressureAxis(chart, full.p.max, full.p.min);
        const bool temp = chart == ChrtTemp;
        const TAxisRange b = temp ? full.t : full.f, t = temp ? full.dh : full.d;
        chart->setAxisScale(QwtPlot::xBottom, b.min, b.max);
        chart->setAxisScale(QwtPlot::xTop, t.min, t.max);
    }
    chart->replot();
}

void TCheckCharts::mouseZoom(QwtPlot* chart, const QRect& rect, Qt::KeyboardModifiers mods)
{
    const QwtScaleMap x = chart->canvasMap(QwtPlot::xBottom), y = chart->canvasMap(QwtPlot::yLeft);
    const double y1 = y.invTransform(rect.top()), y2 = y.invTransform(rect.bottom());
    const auto back = [&] {
        const bool profile = chart != ChrtXY;
        if (profile)
            setPressureAxis(chart, beforePress.left.max, beforePress.left.min);
        else
            chart->setAxisScale(QwtPlot::yLeft, beforePress.left.min, beforePress.left.max);
        chart->setAxisScale(QwtPlot::xBottom, beforePress.bottom.min, beforePress.bottom.max);
        if (profile)
            chart->setAxisScale(QwtPlot::xTop, beforePress.top.min, beforePress.top.max);
        chart->replot();
    };
    const TAxisRange bottom{std::min(x.invTransform(rect.left()), x.invTransform(rect.right())),
                            std::max(x.invTransform(rect.left()), x.invTransform(rect.right()))};
    if (chart == ChrtXY) {
        const TAxisRange lat{std::min(y1, y2), std::max(y1, y2)};
        if (bottom.span() < 0.02 || lat.span() < 0.02)
            return back();
        chart->setAxisScale(QwtPlot::xBottom, bottom.min, bottom.max);
        chart->setAxisScale(QwtPlot::yLeft, lat.min, lat.max);
        chart->replot();
        return;
    }
    TAxisRange p{std::min(y1, y2), std::max(y1, y2)};
    if (!FitZoomPressure(p, full.p)) {
        QApplication::beep();
        return back();
    }
    const QwtScaleMap xt = chart->canvasMap(QwtPlot::xTop);
    const TAxisRange top{std::min(xt.invTransform(rect.left()), xt.invTransform(rect.right())),
                         std::max(xt.invTransform(rect.left()), xt.invTransform(rect.right()))};
    const bool temp = chart == ChrtTemp;
    if (mods & Qt::AltModifier) {
        if (bottom.span() < 5 || top.span() < (temp ? 25 : 10))
            return back();
        chart->setAxisScale(QwtPlot::xBottom, bottom.min, bottom.max);
        chart->setAxisScale(QwtPlot::xTop, top.min, top.max);
    } else if (mods & Qt::ShiftModifier) {
        chart->setAxisScale(QwtPlot::xBottom, temp ? full.t.min : full.f.min,
                            temp ? full.t.max : full.f.max);
        chart->setAxisScale(QwtPlot::xTop, temp ? full.dh.min : full.d.min,
                            temp ? full.dh.max : full.d.max);
    } else {
        fitHorizontal(chart, p);
    }
    if (!std::isfinite(p.min) || !std::isfinite(p.max)) {
        emit warning(QStringLiteral("Осторожно, слишком крупный масштаб!"));
        return back();
    }
    setPressureAxis(chart, p.max, p.min);
    chart->replot();
}

void TCheckCharts::fitHorizontal(QwtPlot* chart, const TAxisRange& p)
{
    // the points within the new pressure range, without rejected ones under rejected-scaling
    const double lo = p.min * (1 - 1e-4), hi = p.max * (1 + 1e-4);
    const bool temp = chart == ChrtTemp;
    double bLo = INFINITY, bHi = -INFINITY, tLo = INFINITY, tHi = -INFINITY;
    const auto add = [](TCheckPlotSeries* s, int i, bool rejected, double& a, double& b) {
        if (!s->isNull(i) && !rejected) {
            a = std::min(a, s->x(i));
            b = std::max(b, s->x(i));
        }
    };
    for (int i = 0; i < msg->levelCount; ++i) {
        const tMsgLevel& l = msg->levels[i];
        if (!HasPressure(l) || l.pressure < lo || l.pressure > hi)
            continue;
        uint8_t r = 0;
        if (rejectedScaling) {
            r = (*sets)[i];
            if (!LevelReportableMask(l, r))
                continue;
        }
        if (temp) {
            add(TSeries, i, r & LevelReject::Temperature, bLo, bHi);
            add(TdSeries, i, r & (LevelReject::Temperature | LevelReject::Humidity), bLo, bHi);
            add(dHSeries, i, r & LevelReject::Height, tLo, tHi);
        } else {
            add(VSeries, i, r & LevelReject::Wind, bLo, bHi);
            add(DSeries, i, r & LevelReject::Wind, tLo, tHi);
        }
    }
    using namespace CheckAxis;
    TAxisRule d = D;
    d.margin = 2.6;
    const TAxisRange b = FitAxis(bLo, bHi, temp ? T : F);
    const TAxisRange t = FitAxis(tLo, tHi, temp ? DH : d);
    chart->setAxisScale(QwtPlot::xBottom, b.min, b.max);
    chart->setAxisScale(QwtPlot::xTop, t.min, t.max);
}

void TCheckCharts::pan(QwtPlot* chart, const QPoint& from, const QPoint& to)
{
    // an axis scrolls only while it stays within its full range
    const auto shifted = [&](int axis, double delta, const TAxisRange& limit, TAxisRange& out) {
        const QwtScaleMap m = chart->canvasMap(axis);
        const TAxisRange now = axisRange(chart, axis);
        const double a = m.invTransform(m.transform(now.min) - delta);
        const double b = m.invTransform(m.transform(now.max) - delta);
        out = {std::min(a, b), std::max(a, b)};
        return out.min >= limit.min && out.max <= limit.max;
    };
    const QPoint d = to - from;
    TAxisRange r;
    if (chart == ChrtXY) {
        if (shifted(QwtPlot::xBottom, d.x(), full.lon, r))
            chart->setAxisScale(QwtPlot::xBottom, r.min, r.max);
        if (shifted(QwtPlot::yLeft, d.y(), full.lat, r))
            chart->setAxisScale(QwtPlot::yLeft, r.min, r.max);
    } else {
        const bool temp = chart == ChrtTemp;
        if (shifted(QwtPlot::xBottom, d.x(), temp ? full.t : full.f, r))
            chart->setAxisScale(QwtPlot::xBottom, r.min, r.max);
        if (shifted(QwtPlot::xTop, d.x(), temp ? full.dh : full.d, r))
            chart->setAxisScale(QwtPlot::xTop, r.min, r.max);
        if (shifted(QwtPlot::yLeft, d.y(), full.p, r))
            setPressureAxis(chart, r.max, r.min);
    }
    chart->replot();
}
