/*
 * Builds three Qwt plots: temperature and humidity over time, height, range, azimuth and elevation
 * over time, and the X-Y track. Each plot holds an original and an edited TPointSeries for each
 * quantity. Refresh binds every series to a launch's rows through callbacks that hold references
 * to those rows, so the launch must stay alive until the next Refresh or Clear. Selection bands
 * mark a time range on the first two plots; the coordinate selection is also stored in
 * m_trackSelection, which the coordinate callbacks read at draw time. A left click that moves no
 * more than 3 pixels is mapped to the row of the nearest edited point and emitted as a signal.
 */
#include "CorrectorCharts.h"

#include "CorrectorLaunch.h"
#include "ExtraAxis.h"
#include "PointSeries.h"

#include <QEvent>
#include <QMouseEvent>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_plot_zoomer.h>

namespace {

const QColor kMaroon(128, 0, 0), kTeal(0, 128, 128), kGreen(0, 128, 0), kNavy(0, 0, 128),
    kOlive(128, 128, 0), kFuchsia(255, 0, 255), kAqua(0, 255, 255), kLime(0, 255, 0),
    kLightRed(255, 128, 128), kOrange(255, 128, 0);

// Point sizes as half-widths around the centre pixel.
QSize pointSize(int W, int H)
{
    // For example, pointSize(2, 1) gives a 5 by 3 pixel point.
    return QSize(2 * W + 1, 2 * H + 1);
}

void setAxis(QwtPlot* Plot, QwtPlot::Axis Axis, const QString& Title, const QColor& Colour)
{
    QwtText title(Title);
    title.setColor(Colour);
    Plot->setAxisTitle(Axis, title);
    // The axis must be enabled explicitly, because Qwt hides yRight by default.
    Plot->enableAxis(Axis);
}

QwtPlot* makePlot(const QString& Hint)
{
    auto* plot = new QwtPlot;
    plot->setCanvasBackground(Qt::white);
    // The legend goes below the canvas; the hint shows as a tooltip over the canvas.
    plot->insertLegend(new QwtLegend, QwtPlot::BottomLegend);
    plot->canvas()->setToolTip(Hint);
    plot->canvas()->setCursor(Qt::CrossCursor);
    return plot;
}

TPointSeries* series(QwtPlot* Plot, const QString& Title, const QColor& Colour,
                     const QColor& Rejected, QSize Size, QwtPlot::Axis YAxis = QwtPlot::yLeft,
                     TExtraAxis* Extra = nullptr)
{
    auto* s = new TPointSeries(Title, Colour, Rejected, Size, Extra);
    s->setYAxis(YAxis);
    // Once attached, the series is drawn by the plot, which by default deletes it along with its
    // other items.
    s->attach(Plot);
    return s;
}

// Shows or hides a series with its legend entry (Qwt leaves the legend as it is when only the
// item's legend attribute changes).
void showSeries(TPointSeries* Series, bool Shown)
{
    Series->setVisible(Shown);
    Series->setItemAttribute(QwtPlotItem::Legend, Shown);
    Series->plot()->updateLegend(Series);
}

QwtPlotZoomer* makeZoomer(QwtPlot* Plot)
{
    auto* zoomer = new QwtPlotZoomer(Plot->canvas());
    // Tracker mode is off, so no coordinate text follows the cursor while zooming.
    zoomer->setTrackerMode(QwtPicker::AlwaysOff);
    return zoomer;
}

} // namespace

TCorrectorCharts::TCorrectorCharts(QObject* Parent)
    : QObject(Parent), m_tlm(makePlot(QString::fromUtf8("Щелкни меня"))),
      m_crd(makePlot(QString::fromUtf8("Щелкни меня"))),
      m_xy(makePlot(QString::fromUtf8("Щелкни меня")))
{
    // These prefixes tell an original series from its edited counterpart in the legend.
    const QString org = QString::fromUtf8("Исх. "), ed = QString::fromUtf8("Ред. ");
    setAxis(m_tlm, QwtPlot::xBottom, QString::fromUtf8("Время, с"), Qt::black);
    setAxis(m_tlm, QwtPlot::yLeft, QString::fromUtf8("T, °C"), Qt::red);
    setAxis(m_tlm, QwtPlot::yRight, "U,%", kGreen);
    // Original series draw rejected points in their normal colour; edited series below mark them
    // in a second colour.
    m_orgT = series(m_tlm, org + "TRaw", kMaroon, kMaroon, pointSize(2, 2));
    m_orgU = series(m_tlm, org + "URaw", kTeal, kTeal, pointSize(2, 2), QwtPlot::yRight);
    m_t = series(m_tlm, ed + "TRaw", Qt::red, Qt::blue, pointSize(2, 2));
    m_u = series(m_tlm, ed + "URaw", kGreen, kFuchsia, pointSize(2, 2), QwtPlot::yRight);

    setAxis(m_crd, QwtPlot::xBottom, QString::fromUtf8("Время, с"), Qt::black);
    setAxis(m_crd, QwtPlot::yLeft, "D, km", kNavy);
    setAxis(m_crd, QwtPlot::yRight, QString::fromUtf8("A, °"), Qt::blue);
    // Height and elevation get extra axes besides the plot's own; each is passed to its series,
    // which is otherwise on yLeft.
    m_zAxis = new TExtraAxis(m_crd, TExtraAxis::Side::Right, "Z, km", kMaroon);
    m_elAxis = new TExtraAxis(m_crd, TExtraAxis::Side::Left, QString::fromUtf8("El,°"), kGreen);
    m_orgZ =
        series(m_crd, org + "ZRaw", Qt::red, Qt::red, pointSize(2, 1), QwtPlot::yLeft, m_zAxis);
    m_orgSR = series(m_crd, org + "SRRaw", kTeal, kTeal, pointSize(1, 1));
    m_orgAz = series(m_crd, org + "AzRaw", kAqua, kAqua, pointSize(1, 1), QwtPlot::yRight);
    m_orgEl = series(m_crd, org + "ElRaw", kLime, kLime, pointSize(1, 1), QwtPlot::yLeft, m_elAxis);
    m_z = series(m_crd, ed + "ZRaw", kMaroon, kLightRed, pointSize(2, 1), QwtPlot::yLeft, m_zAxis);
    m_sr = series(m_crd, ed + "SRRaw", kNavy, kFuchsia, pointSize(1, 1));
    m_az = series(m_crd, ed + "AzRaw", Qt::blue, kTeal, pointSize(1, 1), QwtPlot::yRight);
    m_el = series(m_crd, ed + "ElRaw", kGreen, kOlive, pointSize(1, 1), QwtPlot::yLeft, m_elAxis);

    setAxis(m_xy, QwtPlot::xBottom, QString::fromUtf8("X, км"), Qt::blue);
    setAxis(m_xy, QwtPlot::yLeft, QString::fromUtf8("Y, км"), kNavy);
    m_orgXY = series(m_xy, QString::fromUtf8("Исх."), Qt::blue, Qt::blue, pointSize(1, 1));
    m_xyEdited = series(m_xy, QString::fromUtf8("Ред."), kNavy, kFuchsia, pointSize(1, 1));
    // Only the edited track has a colour for selected points.
    m_xyEdited->SetSelectedColour(kOrange);

    // Clear and AllSeries work through this list: the originals first, then the edited series.
    m_series = {m_orgT, m_orgU, m_orgZ, m_orgSR, m_orgAz, m_orgEl, m_orgXY,
                m_t,    m_u,    m_z,    m_sr,    m_az,    m_el,    m_xyEdited};
    // Original series stay hidden, legend entries included, until Refresh finds a launch that has
    // originals.
    for (TPointSeries* s : {m_orgT, m_orgU, m_orgZ, m_orgSR, m_orgAz, m_orgEl, m_orgXY})
        showSeries(s, false);

    m_tlmBand = makeBand(m_tlm);
    m_crdBand = makeBand(m_crd);
    // Zoomers are pushed in the order telemetry, coordinates, track, and each canvas sends its
    // mouse events through eventFilter.
    for (QwtPlot* plot : {m_tlm, m_crd, m_xy}) {
        m_zoomers.push_back(makeZoomer(plot));
        plot->canvas()->installEventFilter(this);
    }
    // Index 1 is the coordinate plot's zoomer, because of the push order above; both extra axes
    // follow it, so they rescale on zoom.
    m_crdZoomer = m_zoomers[1];
    m_zAxis->FollowZoom(m_crdZoomer);
    m_elAxis->FollowZoom(m_crdZoomer);
}

TCorrectorCharts::Band TCorrectorCharts::makeBand(QwtPlot* Plot)
{
    Band b{new QwtPlotZoneItem, new QwtPlotMarker, new QwtPlotMarker};
    b.Zone->setOrientation(Qt::Vertical);
    b.Zone->setBrush(QBrush(kFuchsia, Qt::BDiagPattern));
    b.Zone->setPen(QPen(Qt::NoPen));
    b.Zone->attach(Plot);
    for (QwtPlotMarker* m : {b.First, b.Last}) {
        m->setLineStyle(QwtPlotMarker::VLine);
        m->setLinePen(QPen(kTeal, 1, Qt::DotLine));
        m->attach(Plot);
    }
    // An unset selection hides the new band until a selection is shown.
    showBand(b, {});
    return b;
}

void TCorrectorCharts::showBand(const Band& B, const TTimeSelection& Selection)
{
    // An unset selection hides the zone and both markers; their positions are only updated while
    // shown.
    const bool on = Selection.IsSet();
    B.Zone->setVisible(on);
    B.First->setVisible(on);
    B.Last->setVisible(on);
    if (on) {
        B.Zone->setInterval(Selection.FirstTime, Selection.LastTime);
        B.First->setXValue(Selection.FirstTime);
        B.Last->setXValue(Selection.LastTime);
    }
}

namespace {

TPointSeries::TPointOf telemetry(const std::vector<tTUItem>& Rows, TSeriesKind Kind, bool Edited)
{
    // Rows are captured by reference and read only at draw time, so edits to the rows show on the
    // next replot without calling SetRows again.
    return [&Rows, Kind, Edited](size_t Row, TSeriesPoint& Point) {
        return TelemetryPoint(Kind, Rows[Row], Edited, Point);
    };
}

TPointSeries::TPointOf coordinates(const std::vector<tCRDItem>& Rows, TSeriesKind Kind, bool Edited,
                                   const TTimeSelection& Selection)
{
    // Selection is also captured by reference; Refresh passes m_trackSelection, so
    // SetCoordinateSelection changes what CoordinatePoint receives at the next draw.
    return [&Rows, Kind, Edited, &Selection](size_t Row, TSeriesPoint& Point) {
        return CoordinatePoint(Kind, Rows[Row], Edited, Selection, Point);
    };
}

} // namespace

void TCorrectorCharts::Refresh(const TCorrectorLaunch& Launch)
{
    // The track selection is cleared before the series are bound again, so a range from the
    // previous launch is not applied.
    m_trackSelection = {};
    const auto& tu = Launch.TU.Rows;
    const auto& orgTU = Launch.OrgTU.Rows;
    const auto& crd = Launch.CRD.Rows;
    const auto& orgCRD = Launch.OrgCRD.Rows;
    using K = TSeriesKind;
    m_orgT->SetRows(orgTU.size(), telemetry(orgTU, K::Temperature, false));
    m_orgU->SetRows(orgTU.size(), telemetry(orgTU, K::Humidity, false));
    m_t->SetRows(tu.size(), telemetry(tu, K::Temperature, true));
    m_u->SetRows(tu.size(), telemetry(tu, K::Humidity, true));
    // The pairs are matched to kinds by index: pair i is drawn with kinds[i], so the two arrays
    // must keep the same order.
    const std::pair<TPointSeries*, TPointSeries*> coordinateSeries[] = {
        {m_orgZ, m_z}, {m_orgSR, m_sr}, {m_orgAz, m_az}, {m_orgEl, m_el}, {m_orgXY, m_xyEdited}};
    const K kinds[] = {K::Height, K::Range, K::Azimuth, K::Elevation, K::Track};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        coordinateSeries[i].first->SetRows(orgCRD.size(),
                                           coordinates(orgCRD, kinds[i], false, m_trackSelection));
        coordinateSeries[i].second->SetRows(crd.size(),
                                            coordinates(crd, kinds[i], true, m_trackSelection));
    }
    for (TPointSeries* s : {m_orgT, m_orgU})
        showSeries(s, Launch.HasOrgTU);
    for (TPointSeries* s : {m_orgZ, m_orgSR, m_orgAz, m_orgEl, m_orgXY})
        showSeries(s, Launch.HasOrgCRD);
    // The replot comes first so the axes take the new data's scale; only a plot that is not zoomed
    // in takes that scale as its zoom base, so the user's zoom stack survives a refresh.
    for (size_t i = 0; i < m_zoomers.size(); ++i) {
        QwtPlot* plot = m_zoomers[i]->plot();
        plot->replot();
        if (m_zoomers[i]->zoomRectIndex() == 0)
            m_zoomers[i]->setZoomBase(true);
    }
}

void TCorrectorCharts::Clear()
{
    // Zero rows with an empty callback leave every series with nothing to draw.
    for (TPointSeries* s : m_series)
        s->SetRows(0, {});
    showBand(m_tlmBand, {});
    showBand(m_crdBand, {});
    for (QwtPlot* plot : {m_tlm, m_crd, m_xy})
        plot->replot();
}

std::vector<const TPointSeries*> TCorrectorCharts::AllSeries() const
{
    // The pointers are copied into a vector of const pointers, so callers cannot change the
    // series.
    return {m_series.begin(), m_series.end()};
}

void TCorrectorCharts::ResetZoom()
{
    // zoom(0) goes back to the base; zoomers already at the base are skipped.
    for (QwtPlotZoomer* z : m_zoomers)
        if (z->zoomRectIndex() > 0)
            z->zoom(0);
}

void TCorrectorCharts::SetTelemetrySelection(const TTimeSelection& Selection)
{
    showBand(m_tlmBand, Selection);
    m_tlm->replot();
}

void TCorrectorCharts::SetCoordinateSelection(const TTimeSelection& Selection)
{
    showBand(m_crdBand, Selection);
    // An unset selection hides the band but keeps the last range in m_trackSelection, so the track
    // still uses it.
    if (Selection.IsSet())
        m_trackSelection = Selection;
    m_crd->replot();
    // The track plot is replotted as well, because its series read m_trackSelection too.
    m_xy->replot();
}

int TCorrectorCharts::clickedRow(QwtPlot* Plot, const std::vector<TPointSeries*>& Series,
                                 const QPoint& Pos)
{
    // The first series in the given order that has a point within 5 pixels wins; -1 means no point
    // was close enough.
    for (TPointSeries* s : Series) {
        const int row =
            s->RowNear(Pos, Plot->canvasMap(s->xAxis()), Plot->canvasMap(s->yAxis()), 5);
        if (row >= 0)
            return row;
    }
    return -1;
}

bool TCorrectorCharts::eventFilter(QObject* Watched, QEvent* Event)
{
    // The press position is stored so the release below can tell a click from a drag.
    if (Event->type() == QEvent::MouseButtonPress)
        m_pressed = static_cast<QMouseEvent*>(Event)->pos();
    if (Event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(Event);
    // Only a left-button release within 3 pixels (Manhattan distance) of the press counts, so a
    // zoom drag is never taken as a click.
    if (mouse->button() != Qt::LeftButton || (mouse->pos() - m_pressed).manhattanLength() > 3)
        return false;
    if (Watched == m_tlm->canvas()) {
        // Only the edited series are searched, so clicks on original points give no row.
        const int row = clickedRow(m_tlm, {m_t, m_u}, mouse->pos());
        if (row >= 0)
            emit TelemetryRowClicked(row);
    } else if (Watched == m_crd->canvas() || Watched == m_xy->canvas()) {
        const int row = Watched == m_xy->canvas()
                            ? clickedRow(m_xy, {m_xyEdited}, mouse->pos())
                            : clickedRow(m_crd, {m_z, m_sr, m_az, m_el}, mouse->pos());
        if (row >= 0)
            emit CoordinateRowClicked(row);
    }
    // The event is never consumed, so the zoomer still gets every press and release.
    return false;
}
