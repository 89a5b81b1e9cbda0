/*
 * Builds the viewer's chart pages. Each page constructor makes its charts with addPlot, titles and
 * fixes their axes, then creates curves and binds each one to a member of TViewerSeries. A later
 * Refresh copies every bound member of a series set into its curve and rebases the page's charts.
 * While a page is hidden, Refresh keeps only a pointer to the latest set, and showEvent does the
 * copy when the page is shown. The temperature page also keeps two error-bar items outside the
 * bindings, fills them in its own refreshNow, and filters right clicks on its two canvases to set
 * guides in its series set.
 */
#include "ChartPages.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTime>
#include <qwt_interval_symbol.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

namespace {

// Colours by RGB, shared by the axis titles and curves of every page; Green, Navy, Maroon and Teal
// are the half-intensity variants.
const QColor Red(255, 0, 0), Green(0, 128, 0), Blue(0, 0, 255), Navy(0, 0, 128), Maroon(128, 0, 0),
    Fuchsia(255, 0, 255), Teal(0, 128, 128), Aqua(0, 255, 255), Lime(0, 255, 0), Black(0, 0, 0),
    Orange(255, 128, 0);

// The vertical axis title shared by the profile and check charts of the temperature and wind
// pages.
const char* const HeightTitle = "H/1000, гпм";

// Point marks: half-sizes in pixels; filled without outline, or an outline without fill.
void marks(TChartCurve* Curve, QwtSymbol::Style Shape, int HalfWidth, int HalfHeight,
           bool OutlineOnly = false)
{
    // The mark takes the curve's colour as it is at this call, so the curve must already have its
    // colour, as AddCurve gives it; for example half-sizes 1 and 2 give a 2 by 4 pixel rectangle.
    const QColor c = Curve->Colour();
    const QSize size(2 * HalfWidth, 2 * HalfHeight);
    // An outline mark uses the curve's colour as its pen with no brush; a filled mark uses it as
    // its brush with no pen.
    if (OutlineOnly)
        Curve->setSymbol(new QwtSymbol(Shape, Qt::NoBrush, QPen(c), size));
    else
        Curve->setSymbol(new QwtSymbol(Shape, QBrush(c), Qt::NoPen, size));
}

void dotted(TChartCurve* Curve)
{
    // The curve's current pen is copied so that its colour and width stay and only the line style
    // changes.
    QPen p = Curve->pen();
    p.setStyle(Qt::DotLine);
    Curve->setPen(p);
}

// A horizontal error bar series: bars of the given pen width with end ticks 20 pixels wide.
QwtPlotIntervalCurve* errorBars(TChartPlot* Plot, const QString& Title, int Width)
{
    // With horizontal orientation, each sample's value is a height and its interval runs along x.
    auto* bars = new QwtPlotIntervalCurve(Title);
    bars->setOrientation(Qt::Horizontal);
    // NoCurve draws only the interval symbols, with no line or area joining them.
    bars->setStyle(QwtPlotIntervalCurve::NoCurve);
    auto* symbol = new QwtIntervalSymbol(QwtIntervalSymbol::Bar);
    symbol->setWidth(20);
    // The two temperature bar sets use pen widths 2 and 1.
    symbol->setPen(QPen(Orange, Width));
    bars->setSymbol(symbol);
    // The bars never rescale the chart.
    bars->setItemAttribute(QwtPlotItem::AutoScale, false);
    // The bars are kept out of the legend as well as out of the autoscale.
    bars->setItemAttribute(QwtPlotItem::Legend, false);
    // The plot owns the attached item; the caller keeps the pointer to set its samples at each
    // refresh.
    bars->attach(Plot);
    return bars;
}

QVector<QwtIntervalSample> barSamples(const std::vector<tErrorBar>& Bars)
{
    // For example, a bar with Y 5, X 10 and HalfWidth 0.5 becomes a sample at height 5 spanning x
    // from 9.5 to 10.5; an empty vector yields no samples and so clears the bars.
    QVector<QwtIntervalSample> samples;
    for (const tErrorBar& b : Bars)
        samples << QwtIntervalSample(b.Y, b.X - b.HalfWidth, b.X + b.HalfWidth);
    return samples;
}

// Times of day, stored as fractions of a day, as "h:m:s".
class TClockScaleDraw : public QwtScaleDraw {
public:
    QwtText label(double Value) const override
    {
        // Whole days are dropped and only the fraction is kept: 1.25 gives 0.25, and -0.25 gives
        // 0.75 because floor(-0.25) is -1.
        const double day = Value - std::floor(Value);
        // For example, 0.25 of a day is 21600000 ms and shows as "6:0:0", since the format pads
        // nothing; addMSecs wraps at midnight, so a fraction rounding up to a full day shows
        // "0:0:0".
        return QTime(0, 0).addMSecs(int(std::lround(day * 86400000.0))).toString("h:m:s");
    }
};

} // namespace

void TChartPage::Refresh(const TViewerSeries& Series)
{
    // The pointer is stored before the visibility check, so a hidden page keeps only its latest
    // Refresh; refreshNow clears it, so a shown page leaves nothing pending.
    m_pending = &Series;
    if (isVisible())
        refreshNow(Series);
}

void TChartPage::refreshNow(const TViewerSeries& Series)
{
    m_pending = nullptr;
    // Each binding holds a pointer to a member, and Series.*series picks that member from
    // whichever series set is passed.
    for (const auto& [curve, series] : m_bindings)
        curve->SetSeries(Series.*series);
    // The charts are rebased only after all their curves have new data, so that autoscaled axes
    // fit every curve.
    for (TChartPlot* plot : m_plots)
        plot->Rebase();
}

void TChartPage::showEvent(QShowEvent* Event)
{
    // A show with nothing pending does no copy; the deferred copy runs before the base handler.
    if (m_pending)
        refreshNow(*m_pending);
    QWidget::showEvent(Event);
}

void TChartPage::ResetZoom()
{
    for (TChartPlot* plot : m_plots)
        plot->ResetZoom();
}

TChartCurve* TChartPage::CurveOf(const tChartSeries TViewerSeries::*Series) const
{
    // A linear search in binding order, in which the first match wins; a series bound on no curve
    // of this page gives null.
    for (const auto& [curve, series] : m_bindings)
        if (series == Series)
            return curve;
    return nullptr;
}

TChartPlot* TChartPage::addPlot(const QString& Name, const QString& Hint)
{
    // The chart is a child of the page, which deletes it; m_plots keeps creation order for Plots
    // and ResetZoom.
    auto* plot = new TChartPlot(Hint, this);
    plot->setObjectName(Name);
    m_plots << plot;
    return plot;
}

void TChartPage::layOut(std::initializer_list<std::pair<QWidget*, int>> Widgets)
{
    // The layout is set on the page itself with no margins; the stretch factors share the width,
    // so 4 and 1 on the temperature page give the profile chart four fifths of it.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [widget, stretch] : Widgets)
        layout->addWidget(widget, stretch);
}

TChartCurve* TChartPage::bind(TChartCurve* Curve, tChartSeries TViewerSeries::*Series)
{
    // Binding only records the pair: the curve gets data at the next refreshNow. It returns the
    // curve so that marks or dotted can wrap the call.
    m_bindings.emplace_back(Curve, Series);
    return Curve;
}

TTemperaturePage::TTemperaturePage(TViewerSeries& Series, QWidget* Parent)
    : TChartPage(Parent), m_series(Series)
{
    using Q = QwtPlot;
    // The profile chart has temperature on the bottom axis, humidity on the top axis and height on
    // the left axis.
    ChrtTemp = addPlot("ChrtTemp", "Обработанные температура и влажность");
    ChrtTemp->SetAxis(Q::xBottom, "T, °C", Red);
    ChrtTemp->SetAxis(Q::xTop, "U, %", Green);
    ChrtTemp->SetAxis(Q::yLeft, HeightTitle);
    ChrtSigTemp = addPlot("ChrtSigTemp", "Проверка выбора особых точек");
    ChrtSigTemp->SetAxis(Q::xBottom, "dT, °C");
    ChrtSigTemp->SetAxis(Q::xTop, "dU, %");
    ChrtSigTemp->SetAxis(Q::yLeft, HeightTitle);
    // The check chart's ranges are fixed: dT from -2 to 2 with labels every 1, and dU from -15 to
    // 15 with labels at -15, 0 and 15.
    ChrtSigTemp->FixAxis(Q::xBottom, -2, 2, 1);
    ChrtSigTemp->FixAxis(Q::xTop, -15, 15, 15);

    // The form's own series first, then the created ones in their order.
    marks(bind(ChrtTemp->AddCurve("rawTH", tCurveKind::Line, Red), &TViewerSeries::rawTH),
          QwtSymbol::Rect, 1, 1);
    // The error bars are interval curves, not TChartCurve, so they are neither bound nor listed by
    // Curves; refreshNow and TemperaturePointClicked fill them.
    RawTHSig1 = errorBars(ChrtTemp, "rawTHsig1", 2);
    RawTHSig2 = errorBars(ChrtTemp, "rawTHsig2", 1);
    TChartCurve* trop =
        bind(ChrtTemp->AddCurve("rawTHtrop", tCurveKind::Line, Maroon), &TViewerSeries::rawTHtrop);
    // This replaces the pen AddCurve gave, so the colour is given again, together with width 2 and
    // dashes.
    trop->setPen(QPen(Maroon, 2, Qt::DashLine));
    // Humidity curves pass xTop so they scale against the humidity axis, while the left height
    // axis is shared.
    bind(ChrtTemp->AddCurve("rawUH", tCurveKind::Line, Green, Q::xTop), &TViewerSeries::rawUH);
    marks(bind(ChrtTemp->AddCurve("T1", tCurveKind::Line, Red), &TViewerSeries::T1),
          QwtSymbol::Rect, 1, 2);
    // Special points are open circles 10 pixels across, with no joining line.
    marks(bind(ChrtTemp->AddCurve("Ts1", tCurveKind::Point, Red), &TViewerSeries::Ts1),
          QwtSymbol::Ellipse, 5, 5, true);
    marks(bind(ChrtTemp->AddCurve("U1", tCurveKind::Line, Green, Q::xTop), &TViewerSeries::U1),
          QwtSymbol::Rect, 1, 2);
    marks(bind(ChrtTemp->AddCurve("Us1", tCurveKind::Point, Green, Q::xTop), &TViewerSeries::Us1),
          QwtSymbol::Rect, 4, 4, true);
    TChartCurve* t2 = bind(ChrtTemp->AddCurve("T2", tCurveKind::Line, Red), &TViewerSeries::T2);
    dotted(t2);
    marks(t2, QwtSymbol::Rect, 2, 1);
    TChartCurve* u2 =
        bind(ChrtTemp->AddCurve("U2", tCurveKind::Line, Green, Q::xTop), &TViewerSeries::U2);
    dotted(u2);
    marks(u2, QwtSymbol::Rect, 2, 1);

    // Both check curves share the left height axis but use the fixed bottom and top ranges.
    bind(ChrtSigTemp->AddCurve("dTH", tCurveKind::Line, Red), &TViewerSeries::dTH);
    bind(ChrtSigTemp->AddCurve("dUH", tCurveKind::Line, Green, Q::xTop), &TViewerSeries::dUH);

    layOut({{ChrtTemp, 4}, {ChrtSigTemp, 1}});
    // Qt calls the filter installed last first, so this page sees canvas presses before the
    // zoomers the chart installed in its constructor.
    ChrtTemp->canvas()->installEventFilter(this);
    ChrtSigTemp->canvas()->installEventFilter(this);
}

void TTemperaturePage::refreshNow(const TViewerSeries& Series)
{
    // The bars are set here because they are not in the bindings; the base call then copies the
    // bound curves and rebases.
    RawTHSig1->setSamples(barSamples(Series.rawTHsig1));
    RawTHSig2->setSamples(barSamples(Series.rawTHsig2));
    TChartPage::refreshNow(Series);
}

bool TTemperaturePage::TemperaturePointClicked(int Index, Qt::KeyboardModifiers Keys)
{
    // Ctrl takes precedence over Alt, and Shift matters only with Alt; with neither key, nothing
    // is taken and false is returned.
    bool taken = false;
    if (Keys & Qt::ControlModifier)
        taken = m_series.SetTemperatureErrorBars(Index);
    else if (Keys & Qt::AltModifier)
        taken = m_series.SetTropopauseGuide(Index, Keys & Qt::ShiftModifier);
    // Only a taken click refreshes the bars and the tropopause curve from m_series, and only
    // ChrtTemp is replotted, not rebased.
    if (taken) {
        RawTHSig1->setSamples(barSamples(m_series.rawTHsig1));
        RawTHSig2->setSamples(barSamples(m_series.rawTHsig2));
        // rawTHtrop is bound in the constructor, so CurveOf never returns null here.
        CurveOf(&TViewerSeries::rawTHtrop)->SetSeries(m_series.rawTHtrop);
        ChrtTemp->replot();
    }
    return taken;
}

// A right click on a point of rawTH or dTH: the point's index is taken as an index of rawTH.
bool TTemperaturePage::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only presses are examined; releases and moves pass straight to the base filter.
    if (Event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        TChartCurve* curve = nullptr;
        if (Watched == ChrtTemp->canvas())
            curve = CurveOf(&TViewerSeries::rawTH);
        else if (Watched == ChrtSigTemp->canvas())
            curve = CurveOf(&TViewerSeries::dTH);
        // A curve with no points is skipped, and only the right button counts.
        if (curve && mouse->button() == Qt::RightButton && curve->dataSize() > 0) {
            double distance = 0;
            const int index = curve->closestPoint(mouse->pos(), &distance);
            // The distance is in pixels; a dTH point whose index is past rawTH's count is ignored,
            // and the press goes on to the chart.
            if (index >= 0 && distance <= 5 && index < m_series.rawTH.Count()) {
                // The press is consumed even when no key made the click taken, so a right click
                // near a point never reaches the zoomer.
                TemperaturePointClicked(index, mouse->modifiers());
                return true;
            }
        }
    }
    return TChartPage::eventFilter(Watched, Event);
}

TWindPage::TWindPage(QWidget* Parent) : TChartPage(Parent)
{
    using Q = QwtPlot;
    // The wind chart has speed on the bottom axis and direction on the top axis.
    ChrtWind = addPlot("ChrtWind", "Направление и скорость ветра");
    ChrtWind->SetAxis(Q::xBottom, "f, м/с", Blue);
    ChrtWind->SetAxis(Q::xTop, "D, °", Navy);
    ChrtWind->SetAxis(Q::yLeft, HeightTitle);
    chrtSigDV = addPlot("chrtSigDV", QString());
    chrtSigDV->SetAxis(Q::xBottom, "df, м/с");
    chrtSigDV->SetAxis(Q::xTop, "dD, °");
    chrtSigDV->SetAxis(Q::yLeft, HeightTitle);
    // The check ranges are fixed: df from -5 to 5 with labels every 5, and dD from -10 to 10 with
    // labels every 10.
    chrtSigDV->FixAxis(Q::xBottom, -5, 5, 5);
    chrtSigDV->FixAxis(Q::xTop, -10, 10, 10);
    chrtSigWind = addPlot("chrtSigWind", QString());
    chrtSigWind->SetAxis(Q::xBottom, "dfx|dfy, м/с");
    chrtSigWind->SetAxis(Q::xTop, "dVxy, m/s");
    chrtSigWind->SetAxis(Q::yLeft, HeightTitle);
    chrtSigWind->FixAxis(Q::xBottom, -5, 5, 5);
    // Only the maximum of dVxy is fixed at 10; at each rebase the minimum goes down to the lowest
    // data, so data reaching -3 give -3 to 10, and data that never go below 0 give 0 to 10.
    chrtSigWind->FixAxisMaximum(Q::xTop, 10, 10);

    bind(ChrtWind->AddCurve("rawDH", tCurveKind::Line, Navy, Q::xTop), &TViewerSeries::rawDH);
    bind(ChrtWind->AddCurve("rawVH", tCurveKind::Line, Blue), &TViewerSeries::rawVH);
    marks(bind(ChrtWind->AddCurve("D1", tCurveKind::Line, Navy, Q::xTop), &TViewerSeries::D1),
          QwtSymbol::Rect, 1, 2);
    marks(bind(ChrtWind->AddCurve("Ds1", tCurveKind::Point, Navy, Q::xTop), &TViewerSeries::Ds1),
          QwtSymbol::Rect, 4, 4, true);
    marks(bind(ChrtWind->AddCurve("V1", tCurveKind::Line, Blue), &TViewerSeries::V1),
          QwtSymbol::Rect, 1, 2);
    marks(bind(ChrtWind->AddCurve("Vs1", tCurveKind::Point, Blue), &TViewerSeries::Vs1),
          QwtSymbol::Ellipse, 5, 5, true);
    // D2 is dotted but, unlike V2, gets no point marks.
    dotted(bind(ChrtWind->AddCurve("D2", tCurveKind::Line, Navy, Q::xTop), &TViewerSeries::D2));
    TChartCurve* v2 = bind(ChrtWind->AddCurve("V2", tCurveKind::Line, Blue), &TViewerSeries::V2);
    dotted(v2);
    marks(v2, QwtSymbol::Rect, 2, 1);

    bind(chrtSigDV->AddCurve("dDH", tCurveKind::Line, Navy, Q::xTop), &TViewerSeries::dDH);
    bind(chrtSigDV->AddCurve("dVH", tCurveKind::Line, Blue), &TViewerSeries::dVH);
    bind(chrtSigWind->AddCurve("dVxy", tCurveKind::Line, Black, Q::xTop), &TViewerSeries::dVxy);
    bind(chrtSigWind->AddCurve("dfx", tCurveKind::Line, Red), &TViewerSeries::dfx);
    bind(chrtSigWind->AddCurve("dfy", tCurveKind::Line, Blue), &TViewerSeries::dfy);

    layOut({{ChrtWind, 3}, {chrtSigDV, 1}, {chrtSigWind, 1}});
}

TTelemetryPage::TTelemetryPage(QWidget* Parent) : TChartPage(Parent)
{
    using Q = QwtPlot;
    // Temperature is on the left axis and humidity on the right, so the humidity curves name
    // xBottom explicitly to reach yRight.
    ChrtTLM = addPlot("ChrtTLM", QString());
    ChrtTLM->SetAxis(Q::xBottom, "Время, с");
    ChrtTLM->SetAxis(Q::yLeft, "T, °C");
    ChrtTLM->SetAxis(Q::yRight, "U,%");
    marks(bind(ChrtTLM->AddCurve("T1", tCurveKind::Point, Red), &TViewerSeries::TlmT1),
          QwtSymbol::Rect, 1, 1);
    marks(bind(ChrtTLM->AddCurve("U1", tCurveKind::Point, Green, Q::xBottom, Q::yRight),
               &TViewerSeries::TlmU1),
          QwtSymbol::Rect, 1, 1);
    bind(ChrtTLM->AddCurve("rT1", tCurveKind::FastLine, Red), &TViewerSeries::rT1);
    bind(ChrtTLM->AddCurve("rU1", tCurveKind::FastLine, Green, Q::xBottom, Q::yRight),
         &TViewerSeries::rU1);
    marks(bind(ChrtTLM->AddCurve("T2", tCurveKind::Point, Maroon), &TViewerSeries::TlmT2),
          QwtSymbol::Rect, 1, 1);
    marks(bind(ChrtTLM->AddCurve("U2", tCurveKind::Point, Teal, Q::xBottom, Q::yRight),
               &TViewerSeries::TlmU2),
          QwtSymbol::Rect, 1, 1);
    layOut({{ChrtTLM, 1}});
}

TCoordinatesPage::TCoordinatesPage(QWidget* Parent) : TChartPage(Parent)
{
    using Q = QwtPlot;
    ChrtCRD = addPlot("ChrtCRD", "Угловые координаты");
    ChrtCRD->SetAxis(Q::xBottom, "Время, с");
    ChrtCRD->SetAxis(Q::yLeft, "D, km");
    ChrtCRD->SetAxis(Q::yRight, "A, °");
    // Two further scales beside the plot's four; curves reach them through the AddCurve overload
    // that takes a TExtraAxis.
    HeightAxis = new TExtraAxis(ChrtCRD, TExtraAxis::Side::Right, "Z, km", Maroon);
    ElevationAxis = new TExtraAxis(ChrtCRD, TExtraAxis::Side::Left, "El,°", Green);
    for (TExtraAxis* axis : {HeightAxis, ElevationAxis}) {
        // The extra scales follow the bottom/left zoomer, and the chart filters their widgets, so
        // a double click on one opens the editor on that axis.
        axis->FollowZoom(ChrtCRD->Zoomer());
        ChrtCRD->WatchWidget(axis->ScaleWidget());
    }
    bind(ChrtCRD->AddCurve("R1", tCurveKind::FastLine, Navy), &TViewerSeries::SRSeries);
    bind(ChrtCRD->AddCurve("A1", tCurveKind::FastLine, Blue, Q::xBottom, Q::yRight),
         &TViewerSeries::AzSeries);
    // Elevation and height curves are positioned by their extra axis rather than by the plot's own
    // left or right axis.
    bind(ChrtCRD->AddCurve("E1", tCurveKind::FastLine, Green, ElevationAxis),
         &TViewerSeries::ElSeries);
    bind(ChrtCRD->AddCurve("Z1", tCurveKind::FastLine, Maroon, HeightAxis),
         &TViewerSeries::ZSeries);
    bind(ChrtCRD->AddCurve("rD1", tCurveKind::FastLine, Navy), &TViewerSeries::rD1);
    bind(ChrtCRD->AddCurve("rZ1", tCurveKind::FastLine, Maroon, HeightAxis), &TViewerSeries::rZ1);
    bind(ChrtCRD->AddCurve("rA1", tCurveKind::FastLine, Blue, Q::xBottom, Q::yRight),
         &TViewerSeries::rA1);
    bind(ChrtCRD->AddCurve("rE1", tCurveKind::FastLine, Green, ElevationAxis), &TViewerSeries::rE1);
    marks(bind(ChrtCRD->AddCurve("Z2", tCurveKind::Point, Red, HeightAxis), &TViewerSeries::Z2),
          QwtSymbol::Rect, 2, 1);
    marks(bind(ChrtCRD->AddCurve("R2", tCurveKind::Point, Teal), &TViewerSeries::R2),
          QwtSymbol::Rect, 1, 1);
    marks(bind(ChrtCRD->AddCurve("A2", tCurveKind::Point, Aqua, Q::xBottom, Q::yRight),
               &TViewerSeries::A2),
          QwtSymbol::Rect, 1, 1);
    marks(bind(ChrtCRD->AddCurve("E2", tCurveKind::Point, Lime, ElevationAxis), &TViewerSeries::E2),
          QwtSymbol::Rect, 1, 1);
    layOut({{ChrtCRD, 1}});
}

TTrackPage::TTrackPage(QWidget* Parent) : TChartPage(Parent)
{
    using Q = QwtPlot;
    ChrtXY = addPlot("ChrtXY", "Горизонтальная траектория полета щара");
    ChrtXY->SetAxis(Q::xBottom, "X, км");
    ChrtXY->SetAxis(Q::yLeft, "Y, км");
    marks(bind(ChrtXY->AddCurve("XY2", tCurveKind::Point, Teal), &TViewerSeries::XYSeries2),
          QwtSymbol::Rect, 1, 1);
    marks(bind(ChrtXY->AddCurve("XY", tCurveKind::Point, Navy), &TViewerSeries::XY),
          QwtSymbol::Rect, 2, 1);
    bind(ChrtXY->AddCurve("rXY1", tCurveKind::FastLine, Blue), &TViewerSeries::rXY1);
    layOut({{ChrtXY, 1}});
}

TAscentRatePage::TAscentRatePage(QWidget* Parent) : TChartPage(Parent)
{
    using Q = QwtPlot;
    ChrtZ = addPlot("ChrtZ", QString());
    ChrtZ->SetAxis(Q::xBottom, "Время, с");
    ChrtZ->SetAxis(Q::yLeft, "Va, м/c");
    ChrtZ->SetAxis(Q::yRight, "rms(dVa), м/c");
    // Step 0 lets Qwt choose the label step within the fixed range of 0 to 15.
    ChrtZ->FixAxis(Q::yLeft, 0, 15, 0);
    marks(bind(ChrtZ->AddCurve("Va1", tCurveKind::Line, Navy), &TViewerSeries::VAscSeries),
          QwtSymbol::Rect, 1, 1);
    bind(ChrtZ->AddCurve("rVa1", tCurveKind::FastLine, Blue), &TViewerSeries::rVa1);
    layOut({{ChrtZ, 1}});
}

TPeriodsPage::TPeriodsPage(QWidget* Parent) : TChartPage(Parent)
{
    using Q = QwtPlot;
    ChrtTD = addPlot("ChrtTD", "Периоды телеметрии");
    // An empty title still enables the bottom axis, since SetAxis always enables it.
    ChrtTD->SetAxis(Q::xBottom, QString());
    ChrtTD->SetAxis(Q::yLeft, "мкс");
    ChrtTD->SetAxis(Q::yRight, "мкс'");
    TChartCurve* tr =
        bind(ChrtTD->AddCurve("Tr", tCurveKind::FastLine, Navy, Q::xBottom, Q::yRight),
             &TViewerSeries::Tr);
    // Tr, on the right axis, is drawn as steps rather than as joined points.
    tr->setStyle(QwtPlotCurve::Steps);
    bind(ChrtTD->AddCurve("Tt1", tCurveKind::FastLine, Red), &TViewerSeries::Tt1);
    bind(ChrtTD->AddCurve("Tu", tCurveKind::FastLine, Green), &TViewerSeries::Tu);
    bind(ChrtTD->AddCurve("Tt2", tCurveKind::FastLine, Fuchsia), &TViewerSeries::Tt2);
    layOut({{ChrtTD, 1}});
}

void TPeriodsPage::SetClockTime(bool ClockTime)
{
    // The plot takes ownership of the new scale draw and deletes the one it replaces.
    ChrtTD->setAxisScaleDraw(QwtPlot::xBottom, ClockTime ? new TClockScaleDraw : new QwtScaleDraw);
}
