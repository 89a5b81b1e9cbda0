#pragma once
// A point series of the check view's charts: point i is level i (a null point where the value
// is missing), each point has its own colour, and the line through the points breaks at nulls.

#include <qwt_plot_item.h>

#include <QColor>
#include <QPen>
#include <QVector>

class TCheckPlotSeries : public QwtPlotItem {
public:
    // Points (symbol size 0 draws none) and/or a line in Colour.
    TCheckPlotSeries(const QString& title, const QColor& colour, int pointSize, bool line);

    int rtti() const override { return QwtPlotItem::Rtti_PlotUserItem + 1; }
    void draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
              const QRectF& canvasRect) const override;
    QRectF boundingRect() const override;

    // x or y NaN makes a null point.
    void setPoints(const QVector<double>& x, const QVector<double>& y);
    int size() const { return xs.size(); }
    double x(int i) const { return xs[i]; }
    double y(int i) const { return ys[i]; }
    bool isNull(int i) const;
    QColor colour() const { return seriesColour; }

    // Point i takes Colour; an invalid colour brings back the series colour.
    void setPointColour(int i, const QColor& colour);
    QColor pointColour(int i) const;
    void setPointSize(int size) { pointSize = size; }

    // The point nearest to Pos on the canvas within Tolerance pixels, -1 when none.
    int closestPoint(const QPointF& pos, double tolerance) const;

private:
    QVector<double> xs, ys;
    QVector<QRgb> colours; // 0: the series colour
    QColor seriesColour;
    int pointSize;
    bool line;
};
