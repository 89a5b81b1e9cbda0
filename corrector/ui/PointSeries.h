#pragma once
// A point series of the corrector's charts: points of w x h pixels without outline, not joined,
// in row order, each in the colour of its mark; on an extra axis when given one.

#include "CorrectorSeries.h"
#include "ExtraAxis.h"

#include <QColor>
#include <QSize>

class TPointSeries : public TExtraAxisCurve {
public:
    TPointSeries(const QString& Title, const QColor& Colour, const QColor& RejectedColour,
                 QSize PointSize, TExtraAxis* Axis = nullptr);

    void SetPoints(const TPointList& Points);
    const TPointList& Points() const { return m_points; }
    void SetSelectedColour(const QColor& Colour) { m_selected = Colour; }

    // The row of the point nearest to Pos (canvas pixels) within Radius pixels, or -1.
    int RowNear(const QPointF& Pos, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                double Radius) const;

protected:
    void drawSeries(QPainter* Painter, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                    const QRectF& CanvasRect, int From, int To) const override;

private:
    QColor colourOf(TPointMark Mark) const;

    TPointList m_points;
    QColor m_colour, m_rejected, m_selected;
    QSize m_size;
};
