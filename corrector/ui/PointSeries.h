#pragma once
// A point series of the corrector's charts: points of w x h pixels without outline, not joined,
// in row order, each in the colour of its mark; on an extra axis when given one. The series
// draws the rows of a launch through a function that gives each row's point (or none, a gap),
// so it holds no copy of the points.

#include "CorrectorSeries.h"
#include "ExtraAxis.h"

#include <QColor>
#include <QSize>

#include <functional>

class TPointSeries : public TExtraAxisCurve {
public:
    // The point of row Row; false for a row without one.
    using TPointOf = std::function<bool(size_t Row, TSeriesPoint& Point)>;

    TPointSeries(const QString& Title, const QColor& Colour, const QColor& RejectedColour,
                 QSize PointSize, TExtraAxis* Axis = nullptr);

    // Shows Rows rows through PointOf (none: an empty series); the extent of the points is
    // taken now, so call it again after the rows' values changed.
    void SetRows(size_t Rows, TPointOf PointOf);
    size_t Rows() const { return m_rows; }
    bool Point(size_t Row, TSeriesPoint& P) const { return m_rows > Row && m_pointOf(Row, P); }
    void SetSelectedColour(const QColor& Colour) { m_selected = Colour; }

    // The row of the point nearest to Pos (canvas pixels) within Radius pixels, or -1.
    int RowNear(const QPointF& Pos, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                double Radius) const;

protected:
    void drawSeries(QPainter* Painter, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                    const QRectF& CanvasRect, int From, int To) const override;

private:
    class TRowSamples;
    QColor colourOf(TPointMark Mark) const;

    size_t m_rows = 0;
    TPointOf m_pointOf;
    QRectF m_bounds{1, 1, -2, -2}; // invalid: no points
    QColor m_colour, m_rejected, m_selected;
    QSize m_size;
};
