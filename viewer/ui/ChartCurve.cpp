#include "ChartCurve.h"

#include <QPainter>
#include <qwt_symbol.h>

TChartCurve::TChartCurve(const QString& Title, tCurveKind Kind, TExtraAxis* Axis)
    : TExtraAxisCurve(Title, Axis), m_kind(Kind)
{
    setRenderHint(QwtPlotItem::RenderAntialiased, false);
    setStyle(Kind == tCurveKind::Point ? QwtPlotCurve::NoCurve : QwtPlotCurve::Lines);
    // Long soundings: points that fall on one pixel are drawn once.
    if (Kind == tCurveKind::FastLine)
        setPaintAttribute(QwtPlotCurve::FilterPoints, true);
    setItemAttribute(QwtPlotItem::Legend, false);
}

void TChartCurve::SetColour(const QColor& Colour)
{
    m_colour = Colour;
    QPen p = pen();
    p.setColor(Colour);
    setPen(p);
    if (const QwtSymbol* old = symbol()) {
        auto* marks = new QwtSymbol(old->style(), old->brush(), old->pen(), old->size());
        if (old->brush().style() != Qt::NoBrush)
            marks->setBrush(Colour);
        if (old->pen().style() != Qt::NoPen)
            marks->setPen(Colour);
        setSymbol(marks);
    }
}

void TChartCurve::SetSeries(const tChartSeries& Series)
{
    const int n = Series.Count();
    setSamples(Series.XValues().data(), Series.YValues().data(), n);
    m_labels.clear();
    m_colours.clear();
    m_null.clear();
    for (int i = 0; i < n && Series.HasLabels(); ++i)
        m_labels.push_back(Series.Label(i));
    for (int i = 0; i < n && Series.HasColours(); ++i)
        m_colours.push_back(Series.Colour(i));
    for (int i = 0; i < n && Series.HasNulls(); ++i)
        m_null.push_back(Series.IsNull(i) ? 1 : 0);
    if (Series.SeriesColour != OwnColour)
        SetColour(QColor(QRgb(Series.SeriesColour)));
}

QString TChartCurve::Label(int Index) const
{
    return Index >= 0 && size_t(Index) < m_labels.size() ? m_labels[size_t(Index)] : QString();
}

void TChartCurve::drawSeries(QPainter* Painter, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                             const QRectF& CanvasRect, int From, int To) const
{
    if (To < 0)
        To = int(dataSize()) - 1;
    if (m_null.empty()) {
        QwtPlotCurve::drawSeries(Painter, XMap, YMap, CanvasRect, From, To);
        return;
    }
    // Each run of points between null points is a curve of its own.
    int start = -1;
    for (int i = From; i <= To + 1; ++i) {
        const bool gap = i > To || m_null[size_t(i)];
        if (!gap && start < 0)
            start = i;
        if (gap && start >= 0) {
            QwtPlotCurve::drawSeries(Painter, XMap, YMap, CanvasRect, start, i - 1);
            start = -1;
        }
    }
}

void TChartCurve::drawSymbols(QPainter* Painter, const QwtSymbol& Symbol, const QwtScaleMap& XMap,
                              const QwtScaleMap& YMap, const QRectF& CanvasRect, int From,
                              int To) const
{
    if (m_colours.empty()) {
        QwtPlotCurve::drawSymbols(Painter, Symbol, XMap, YMap, CanvasRect, From, To);
        return;
    }
    // Runs of points of one colour, each with the symbol in that colour.
    int start = From;
    for (int i = From + 1; i <= To + 1; ++i) {
        if (i <= To && m_colours[size_t(i)] == m_colours[size_t(start)])
            continue;
        const tChartColour colour = m_colours[size_t(start)];
        if (colour == OwnColour) {
            QwtPlotCurve::drawSymbols(Painter, Symbol, XMap, YMap, CanvasRect, start, i - 1);
        } else {
            QwtSymbol own(Symbol.style(), Symbol.brush(), Symbol.pen(), Symbol.size());
            const QColor c{QRgb(colour)};
            if (own.brush().style() != Qt::NoBrush)
                own.setBrush(c);
            if (own.pen().style() != Qt::NoPen)
                own.setPen(c);
            QwtPlotCurve::drawSymbols(Painter, own, XMap, YMap, CanvasRect, start, i - 1);
        }
        start = i;
    }
}
