#pragma once
// Extra vertical axes for a Qwt plot. Qwt 6.1 has only the four classic axes; a chart that
// needs more (the coordinates chart's "Z, km" and "El,°") adds a TExtraAxis: a scale drawn
// beside the plot, outside its own axis on that side, and curves of the class TExtraAxisCurve
// whose y values are in the extra axis's units.
//
//   auto* z = new TExtraAxis(plot, TExtraAxis::Side::Right, "Z, km", Qt::darkRed);
//   auto* curve = new TExtraAxisCurve("ZRaw", z);  // attach it to the plot as usual
//   curve->setSamples(...); curve->attach(plot);
//   z->FollowZoom(zoomer);  // the axis zooms with the zoomer's y axis; zoom base: automatic
//
// The axis scales itself to its curves (automatic, the default) or keeps a range set with
// SetScale. It shares the canvas height with the plot's own vertical axes: a point is drawn at
// the height its value has on the extra scale. The plot reserves room for the axes through its
// contents margins; the axis follows every resize of the canvas. The axis belongs to the plot
// (a child QObject); deleting it leaves its curves drawn on the plot's left axis.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qwt_interval.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

class QwtPlot;
class QwtPlotZoomer;
class QwtScaleWidget;
class QWidget;
class TExtraAxisCurve;

class TExtraAxis : public QObject {
    Q_OBJECT
public:
    enum class Side {
        Left,
        Right
    };

    TExtraAxis(QwtPlot* Plot, Side AxisSide, const QString& Title, const QColor& Color);
    ~TExtraAxis() override;

    QwtPlot* Plot() const { return m_plot; }
    QwtScaleWidget* ScaleWidget() const { return m_scale; }
    Side AxisSide() const { return m_side; }

    // The range shown now.
    QwtInterval Interval() const { return m_interval; }
    bool IsAutoScale() const { return m_auto; }
    // A fixed range, until SetAutoScale.
    void SetScale(double Min, double Max);
    // The range of the attached, visible curves, rounded by Qwt's linear scale engine; updated
    // whenever the canvas is drawn.
    void SetAutoScale();

    // Zooming with Zoomer (whose y axis is the plot's axis the zoom rectangle is in) sets the
    // range to the values at the rectangle's lower and upper edge; returning to the zoom base
    // makes the axis automatic again.
    void FollowZoom(QwtPlotZoomer* Zoomer);

    // The map of a curve on this axis: the plot's vertical map (pixel range) with this axis's
    // range.
    QwtScaleMap Map(const QwtScaleMap& PlotMap) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TExtraAxisCurve;
    void add(TExtraAxisCurve* Curve);
    void remove(TExtraAxisCurve* Curve);
    void zoomed(QwtPlotZoomer* Zoomer, const QRectF& Rect);
    QwtInterval curvesRange() const;
    void setInterval(const QwtInterval& Interval);
    void layoutAxes() const;

    QwtPlot* m_plot;
    QPointer<QWidget> m_canvas; // the plot's canvas, watched for its painting
    Side m_side;
    QwtScaleWidget* m_scale;
    QList<TExtraAxisCurve*> m_curves;
    QwtInterval m_interval{0, 1};
    QwtInterval m_autoInterval{0, 1};
    bool m_auto = true;
};

// A curve drawn against an extra axis (or, with a null axis, against the plot's own axes).
// Apart from its vertical map it is a plain QwtPlotCurve.
class TExtraAxisCurve : public QwtPlotCurve {
public:
    TExtraAxisCurve(const QString& Title, TExtraAxis* Axis);
    ~TExtraAxisCurve() override;
    TExtraAxis* Axis() const { return m_axis; }

    void draw(QPainter* Painter, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
              const QRectF& CanvasRect) const override;

private:
    QPointer<TExtraAxis> m_axis;
};
