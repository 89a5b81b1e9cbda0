#include "CheckPlotSeries.h"

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <map>

TCheckPlotSeries::TCheckPlotSeries(const QString& title, const QColor& colour, int size,
                                   bool withLine)
    : QwtPlotItem(QwtText(title)), seriesColour(colour), pointSize(size), line(withLine)
{
    setItemAttribute(QwtPlotItem::AutoScale, false);
    setZ(20);
}

void TCheckPlotSeries::setPoints(const QVector<double>& x, const QVector<double>& y)
{
    xs = x;
    ys = y;
    colours.fill(0, xs.size());
    itemChanged();
}

bool TCheckPlotSeries::isNull(int i) const
{
    return std::isnan(xs[i]) || std::isnan(ys[i]);
}

void TCheckPlotSeries::setPointColour(int i, const QColor& colour)
{
    colours[i] = colour.isValid() ? (colour.rgb() | 0xff000000u) : 0;
}

QColor TCheckPlotSeries::pointColour(int i) const
{
    return colours[i] ? QColor::fromRgb(colours[i]) : seriesColour;
}

QRectF TCheckPlotSeries::boundingRect() const
{
    return QRectF(1.0, 1.0, -2.0, -2.0);
}

void TCheckPlotSeries::draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                            const QRectF& canvasRect) const
{
    painter->save();
    painter->setClipRect(canvasRect);
    const int n = xs.size();
    if (line) {
        painter->setPen(QPen(seriesColour, 1));
        QPolygonF run;
        const auto flush = [&] {
            if (run.size() > 1)
                painter->drawPolyline(run);
            run.clear();
        };
        for (int i = 0; i < n; ++i) {
            if (isNull(i)) {
                flush();
                continue;
            }
            run << QPointF(xMap.transform(xs[i]), yMap.transform(ys[i]));
        }
        flush();
    }
    if (pointSize > 0) {
        // one pass per colour
        std::map<QRgb, QVector<QRectF>> byColour;
        const double h = pointSize;
        for (int i = 0; i < n; ++i) {
            if (isNull(i))
                continue;
            const QPointF p(xMap.transform(xs[i]), yMap.transform(ys[i]));
            if (!canvasRect.adjusted(-h, -h, h, h).contains(p))
                continue;
            byColour[colours[i] ? colours[i] : seriesColour.rgb()].append(
                QRectF(p.x() - h, p.y() - h, 2 * h, 2 * h));
        }
        for (const auto& [rgb, rects] : byColour) {
            painter->setPen(QColor::fromRgb(rgb));
            painter->setBrush(QColor::fromRgb(rgb));
            painter->drawRects(rects);
        }
    }
    painter->restore();
}

int TCheckPlotSeries::closestPoint(const QPointF& pos, double tolerance) const
{
    const QwtPlot* p = plot();
    if (!p)
        return -1;
    const QwtScaleMap xMap = p->canvasMap(xAxis()), yMap = p->canvasMap(yAxis());
    int best = -1;
    double bestDist = tolerance * tolerance;
    for (int i = 0; i < xs.size(); ++i) {
        if (isNull(i))
            continue;
        const double dx = xMap.transform(xs[i]) - pos.x();
        const double dy = yMap.transform(ys[i]) - pos.y();
        const double d = dx * dx + dy * dy;
        if (d <= bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}
