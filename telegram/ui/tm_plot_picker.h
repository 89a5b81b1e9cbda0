#pragma once

#include <QPointF>
#include <QRectF>
#include <QVector>
#include <qwt_picker.h>
#include <qwt_text.h>

// A picker on a graph canvas that shows the value under the mouse as tracker text and reports
// picked points in graph units.
class TmPlotPicker : public QwtPicker {
    Q_OBJECT
public:
    TmPlotPicker(int xAxis, int yAxis, RubberBand rubberBand, DisplayMode trackerMode, QWidget* canvas);

    // 1: the x value is shown with one decimal; anything else: as a whole number.
    int decimal = 0;

    virtual void setAxes(int xAxis, int yAxis);
    virtual QwtText valueTrackerText(const QPointF& pos) const;
    QwtText trackerText(const QPoint& pos) const override;
    int xAxis() const { return xAxisId; }
    int yAxis() const { return yAxisId; }

signals:
    void selected(const QPointF& pos);
    void selected(const QRectF& rect);
    void selected(const QVector<QPointF>& points);
    void appended(const QPointF& pos);
    void moved(const QPointF& pos);


protected:
    void append(const QPoint& pos) override;
    void move(const QPoint& pos) override;
    bool end(bool ok = true) override;

private:
    class QwtPlot* plot() const;
    QPointF invTransform(const QPoint& pos) const;

    int xAxisId;
    int yAxisId;
};
