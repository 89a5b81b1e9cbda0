#include "ChartCurve.h"

#include "series/PixelThinning.h"

#include <QPainter>
#include <qwt_clipper.h>
#include <qwt_painter.h>
#include <qwt_symbol.h>

#include <algorithm>

namespace {

// A canvas coordinate at the whole pixel the painter puts it on; far outside any canvas (or not
// a number) it is held at a bound, where the painter clips it anyway.
int32_t wholePixel(double V)
{
    const double r = (V > 1e9 ? 1e9 : V > -1e9 ? V : -1e9) + 0.5;
    const auto i = int32_t(r);
    return i - (r < i); // the floor of r
}

// Points From..To of Series placed on the canvas at whole pixels.
void place(const tChartSeries& Series, const QwtScaleMap& XMap, const QwtScaleMap& YMap, int From,
           int To, std::vector<int32_t>& X, std::vector<int32_t>& Y)
{
    X.resize(size_t(To - From + 1));
    Y.resize(size_t(To - From + 1));
    const double* x = Series.XValues().data();
    const double* y = Series.YValues().data();
    for (int i = From; i <= To; ++i) {
        X[size_t(i - From)] = wholePixel(XMap.transform(x[i]));
        Y[size_t(i - From)] = wholePixel(YMap.transform(y[i]));
    }
}

// The position at which the painter draws point Index: whole pixels on a raster, else exact.
QPointF drawnAt(const tChartSeries& Series, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                bool Whole, int Index, int32_t X, int32_t Y)
{
    if (Whole)
        return QPointF(X, Y);
    return QPointF(XMap.transform(Series.X(Index)), YMap.transform(Series.Y(Index)));
}

} // namespace

TChartCurve::TChartCurve(const QString& Title, tCurveKind Kind, TExtraAxis* Axis)
    : TExtraAxisCurve(Title, Axis), m_kind(Kind)
{
    setRenderHint(QwtPlotItem::RenderAntialiased, false);
    setStyle(Kind == tCurveKind::Point ? QwtPlotCurve::NoCurve : QwtPlotCurve::Lines);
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
    m_series = Series;
    setRawSamples(m_series.XValues().data(), m_series.YValues().data(), m_series.Count());
    if (Series.SeriesColour != OwnColour)
        SetColour(QColor(QRgb(Series.SeriesColour)));
}

QString TChartCurve::Label(int Index) const
{
    return Index >= 0 && Index < m_series.Count() ? m_series.Label(Index) : QString();
}

void TChartCurve::drawSeries(QPainter* Painter, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                             const QRectF& CanvasRect, int From, int To) const
{
    if (To < 0)
        To = int(dataSize()) - 1;
    if (!m_series.HasNulls()) {
        QwtPlotCurve::drawSeries(Painter, XMap, YMap, CanvasRect, From, To);
        return;
    }
    // Each run of points between null points is a curve of its own.
    int start = -1;
    for (int i = From; i <= To + 1; ++i) {
        const bool gap = i > To || m_series.IsNull(i);
        if (!gap && start < 0)
            start = i;
        if (gap && start >= 0) {
            QwtPlotCurve::drawSeries(Painter, XMap, YMap, CanvasRect, start, i - 1);
            start = -1;
        }
    }
}

void TChartCurve::drawLines(QPainter* Painter, const QwtScaleMap& XMap, const QwtScaleMap& YMap,
                            const QRectF& CanvasRect, int From, int To) const
{
    if (From > To)
        return;
    const bool whole = QwtPainter::roundingAlignment(Painter);
    std::vector<int32_t> x, y;
    place(m_series, XMap, YMap, From, To, x, y);
    QPolygonF line;
    const std::vector<int> kept = ThinPolyline(x, y);
    line.reserve(int(kept.size()));
    for (int i : kept)
        line << drawnAt(m_series, XMap, YMap, whole, From + i, x[size_t(i)], y[size_t(i)]);
    // Clipped just outside the canvas, so that no stroke ends inside it; drawn in one stroke
    // (the thinned line is short), which covers exactly the pixels of the whole line.
    const double width = std::max(1.0, Painter->pen().widthF());
    line = QwtClipper::clipPolygonF(CanvasRect.adjusted(-width, -width, width, width), line, false);
    Painter->drawPolyline(line);
}

void TChartCurve::drawSymbols(QPainter* Painter, const QwtSymbol& Symbol, const QwtScaleMap& XMap,
                              const QwtScaleMap& YMap, const QRectF& CanvasRect, int From,
                              int To) const
{
    const bool whole = QwtPainter::roundingAlignment(Painter);
    std::vector<int32_t> x, y;
    std::vector<int> index;
    // The marks of points From..To on the canvas, each pixel once.
    auto drawRun = [&](const QwtSymbol& RunSymbol, int RunFrom, int RunTo) {
        place(m_series, XMap, YMap, RunFrom, RunTo, x, y);
        index.clear();
        size_t shown = 0;
        for (size_t i = 0; i < x.size(); ++i)
            if (CanvasRect.contains(x[i], y[i])) {
                x[shown] = x[i];
                y[shown++] = y[i];
                index.push_back(RunFrom + int(i));
            }
        x.resize(shown);
        y.resize(shown);
        QPolygonF marks;
        for (int i : ThinMarks(x, y))
            marks << drawnAt(m_series, XMap, YMap, whole, index[size_t(i)], x[size_t(i)],
                             y[size_t(i)]);
        if (!marks.isEmpty())
            RunSymbol.drawSymbols(Painter, marks);
    };
    if (!m_series.HasColours()) {
        drawRun(Symbol, From, To);
        return;
    }
    // Runs of points of one colour, each with the symbol in that colour.
    int start = From;
    for (int i = From + 1; i <= To + 1; ++i) {
        if (i <= To && m_series.Colour(i) == m_series.Colour(start))
            continue;
        const tChartColour colour = m_series.Colour(start);
        if (colour == OwnColour) {
            drawRun(Symbol, start, i - 1);
        } else {
            QwtSymbol own(Symbol.style(), Symbol.brush(), Symbol.pen(), Symbol.size());
            const QColor c{QRgb(colour)};
            if (own.brush().style() != Qt::NoBrush)
                own.setBrush(c);
            if (own.pen().style() != Qt::NoPen)
                own.setPen(c);
            drawRun(own, start, i - 1);
        }
        start = i;
    }
}
