#pragma once
// tWindProfileSeries: the points of a wind-direction line (x = direction in degrees, y =
// pressure) that never strokes across the chart when the direction passes through north.
// Where two neighbours lie more than 180° apart, the line is cut at the chart edges: a point
// on the edge it leaves, a null point (a gap) and a point on the edge it enters. The chart
// draws the points in order and skips the nulls.

#include <QVector>

struct TWindProfilePoint {
    double X = 0;
    double Y = 0;
    bool Null = false;
};

class tWindProfileSeries {
public:
    void AddXY(double X, double Y);
    void Clear() { m_points.clear(); }
    const QVector<TWindProfilePoint>& Points() const { return m_points; }

private:
    QVector<TWindProfilePoint> m_points;
};
