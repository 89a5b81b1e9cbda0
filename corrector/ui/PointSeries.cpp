/*
 * Draws a launch's rows on a Qwt plot as filled rectangles that are not joined, and reads each
 * row's point when it is needed through the stored TPointOf function rather than keeping the
 * points. SetRows stores the row count and the function, and works out the bounding rectangle
 * once. TRowSamples gives Qwt that count, one sample per row and the stored rectangle, so Qwt's
 * scaling only sees changed values after SetRows is called again. drawSeries paints the rows in
 * the colour of each row's mark. RowNear walks the same rows to find the one under a canvas
 * position.
 */
#include "PointSeries.h"

#include <QPainter>

#include <qwt_series_data.h>
#include <qwt_symbol.h>

#include <cmath>
#include <limits>

// The rows as Qwt sees them: one sample per row (not a number for a row without a point), and
// the extent the series took when its rows were set.
class TPointSeries::TRowSamples : public QwtSeriesData<QPointF> {
public:
    explicit TRowSamples(const TPointSeries* Series) : m_series(Series) {}
    // Qwt sees m_rows samples, which is zero when SetRows got no function.
    size_t size() const override { return m_series->m_rows; }
    QPointF sample(size_t i) const override
    {
        TSeriesPoint p;
        if (m_series->Point(i, p))
            return QPointF(p.X, p.Y);
        return QPointF(std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::quiet_NaN());
    }
    QRectF boundingRect() const override { return m_series->m_bounds; }

private:
    const TPointSeries* m_series;
};

TPointSeries::TPointSeries(const QString& Title, const QColor& Colour, const QColor& RejectedColour,
                           QSize PointSize, TExtraAxis* Axis)
    : TExtraAxisCurve(Title, Axis), m_colour(Colour), m_rejected(RejectedColour),
      m_selected(RejectedColour), m_size(PointSize)
{
    // With NoCurve, Qwt joins no points.
    setStyle(QwtPlotCurve::NoCurve);
    // The symbol gives the legend its colour; the points are drawn by drawSeries.
    setSymbol(new QwtSymbol(QwtSymbol::Rect, QBrush(Colour), QPen(Qt::NoPen), QSize(6, 6)));
    setLegendAttribute(QwtPlotCurve::LegendShowSymbol, true);
    setData(new TRowSamples(this));
}

void TPointSeries::SetRows(size_t Rows, TPointOf PointOf)
{
    // Without a function the row count is zero, so Point, drawSeries and RowNear never call an
    // empty std::function.
    m_rows = PointOf ? Rows : 0;
    m_pointOf = std::move(PointOf);
    // right below left means no point has been found yet, and the first point sets all four sides.
    double left = 0, right = -1, bottom = 0, top = -1;
    TSeriesPoint p;
    for (size_t i = 0; i < m_rows; ++i) {
        if (!m_pointOf(i, p))
            continue;
        if (right < left) {
            left = right = p.X;
            bottom = top = p.Y;
        } else {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            bottom = std::min(bottom, p.Y);
            top = std::max(top, p.Y);
        }
    }
    // For example, points (0,5) and (10,2) give QRectF(0,2,10,3). With no points the rectangle
    // stays invalid.
    m_bounds =
        right < left ? QRectF(1, 1, -2, -2) : QRectF(left, bottom, right - left, top - bottom);
    // Qwt reads the samples and the bounding rectangle again after this notice.
    dataChanged();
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
    // A negative To means up to the last row.
    if (To < 0)
        To = int(m_rows) - 1;
    Painter->save();
    Painter->setPen(Qt::NoPen);
    // A long launch puts many points on one pixel: each pixel is filled once per colour run.
    QPoint last(INT_MIN, INT_MIN);
    TPointMark lastMark = TPointMark::Normal;
    TSeriesPoint p;
    for (int i = std::max(From, 0); i <= To && size_t(i) < m_rows; ++i) {
        if (!m_pointOf(size_t(i), p))
            continue;
        const QPointF c(XMap.transform(p.X), YMap.transform(p.Y));
        const QPoint pixel(qRound(c.x()), qRound(c.y()));
        // Only a run of consecutive points is skipped: rows 3, 4 and 5 on one pixel with the
        // Normal mark draw one rectangle, while a Rejected row between them draws again.
        if (pixel == last && p.Mark == lastMark)
            continue;
        last = pixel;
        lastMark = p.Mark;
        // The rectangle is centred on the unrounded position; rounding is used only to compare
        // pixels.
        Painter->fillRect(QRectF(c.x() - m_size.width() / 2.0, c.y() - m_size.height() / 2.0,
                                 m_size.width(), m_size.height()),
                          colourOf(p.Mark));
    }
    Painter->restore();
}

int TPointSeries::RowNear(const QPointF& Pos, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                          double Radius) const
{
    // A hidden series is never picked by a click.
    if (!isVisible())
        return -1;
    // A series on an extra axis maps y through that axis, so the distance is measured to where its
    // points stand on the canvas.
    const QwtScaleMap yMap = Axis() ? Axis()->Map(YMap) : YMap;
    int row = -1;
    // best starts at the squared radius, and <= lets each nearer or equally near row replace it.
    // For example, with radius 4, a point 3 pixels away (9 ≤ 16) is taken, then one 2 pixels away
    // (4) replaces it.
    double best = Radius * Radius;
    TSeriesPoint p;
    for (size_t i = 0; i < m_rows; ++i) {
        if (!m_pointOf(i, p))
            continue;
        const double dx = XMap.transform(p.X) - Pos.x(), dy = yMap.transform(p.Y) - Pos.y();
        if (dx * dx + dy * dy <= best) {
            best = dx * dx + dy * dy;
            row = int(i);
        }
    }
    return row;
}
