#include "PointSeries.h"

#include <QPainter>

#include <qwt_symbol.h>

TPointSeries::TPointSeries(const QString& Title, const QColor& Colour, const QColor& RejectedColour,
                           QSize PointSize, TExtraAxis* Axis)
    : TExtraAxisCurve(Title, Axis), m_colour(Colour), m_rejected(RejectedColour),
      m_selected(RejectedColour), m_size(PointSize)
{
    setStyle(QwtPlotCurve::NoCurve);
    // The symbol gives the legend its colour; the points are drawn by drawSeries.
    setSymbol(new QwtSymbol(QwtSymbol::Rect, QBrush(Colour), QPen(Qt::NoPen), QSize(6, 6)));
    setLegendAttribute(QwtPlotCurve::LegendShowSymbol, true);
}

void TPointSeries::SetPoints(const TPointList& Points)
{
    m_points = Points;
    QVector<QPointF> samples;
    samples.reserve(int(Points.size()));
    for (const TSeriesPoint& p : Points)
        samples.append(QPointF(p.X, p.Y));
    setSamples(samples);
}

QColor TPointSeries::colourOf(TPointMark Mark) const
{
    switch (Mark) {
    case TPointMark::Rejected:
        return m_rejected;
    case TPointMark::Selected:
        return m_selected;
    case TPointMark::Normal:
        break;
    }
    return m_colour;
}

void TPointSeries::drawSeries(QPainter* Painter, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                              const QRectF&, int From, int To) const
{
    if (To < 0)
        To = int(m_points.size()) - 1;
    Painter->save();
    Painter->setPen(Qt::NoPen);
    for (int i = std::max(From, 0); i <= To && size_t(i) < m_points.size(); ++i) {
        const TSeriesPoint& p = m_points[size_t(i)];
        const QPointF c(XMap.transform(p.X), YMap.transform(p.Y));
        Painter->fillRect(QRectF(c.x() - m_size.width() / 2.0, c.y() - m_size.height() / 2.0,
                                 m_size.width(), m_size.height()),
                          colourOf(p.Mark));
    }
    Painter->restore();
}

int TPointSeries::RowNear(const QPointF& Pos, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                          double Radius) const
{
    if (!isVisible())
        return -1;
    const QwtScaleMap yMap = Axis() ? Axis()->Map(YMap) : YMap;
    int row = -1;
    double best = Radius * Radius;
    for (const TSeriesPoint& p : m_points) {
        const double dx = XMap.transform(p.X) - Pos.x(), dy = yMap.transform(p.Y) - Pos.y();
        if (dx * dx + dy * dy <= best) {
            best = dx * dx + dy * dy;
            row = p.Row;
        }
    }
    return row;
}
