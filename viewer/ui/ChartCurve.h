#pragma once
// A chart curve drawn from one of the viewer's point lists: null points break the line and
// are not marked, points with a colour of their own are marked in it, and the labels stay with
// the points (the value tracker shows them). A curve given an extra axis is drawn against it.
// The curve keeps every point; what it draws is thinned to what the canvas pixels show (each
// pixel column's extremes of a line, one mark per pixel), so long soundings draw quickly.

#include "ExtraAxis.h"
#include "series/ChartSeries.h"

#include <QString>

// How a series draws its points.
enum class tCurveKind {
    Line,     // a line through the points, with point marks
    Point,    // point marks only
    FastLine, // a plain polyline
};

class TChartCurve : public TExtraAxisCurve {
public:
    TChartCurve(const QString& Title, tCurveKind Kind, TExtraAxis* Axis = nullptr);

    tCurveKind Kind() const { return m_kind; }
    // The series' colour: line, and the marks unless they were given their own.
    void SetColour(const QColor& Colour);
    QColor Colour() const { return m_colour; }

    // Takes a copy of the series' points, labels, colours and gaps.
    void SetSeries(const tChartSeries& Series);
    QString Label(int Index) const;

    void drawSeries(QPainter* Painter, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                    const QRectF& CanvasRect, int From, int To) const override;

protected:
    void drawLines(QPainter* Painter, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                   const QRectF& CanvasRect, int From, int To) const override;
    void drawSymbols(QPainter* Painter, const QwtSymbol& Symbol, const QwtScaleMap& XMap,
                     const QwtScaleMap& YMap, const QRectF& CanvasRect, int From,
                     int To) const override;

private:
    tCurveKind m_kind;
    QColor m_colour;
    // The points drawn: the curve's samples are this copy's values.
    tChartSeries m_series;
};
