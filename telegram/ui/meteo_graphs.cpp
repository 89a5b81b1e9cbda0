#include "meteo_graphs.h"

#include "base/logger.h"
#include "form_main_ui.h"
#include "launch/launch_info.h"
#include "settings/settings.h"
#include "tm_plot_picker.h"
#include "zoomer.h"

#include <QAction>
#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

namespace {

const QColor redHalf(255, 0, 0, 127);

QwtSymbol* makeSymbol(const QColor& fill, int size, const QColor& outline = Qt::black)
{
    return new QwtSymbol(QwtSymbol::Ellipse, QBrush(fill, Qt::SolidPattern), QPen(outline),
                         QSize(size, size));
}

// One curve attached to `plot`, in the order of the calls. A null pen keeps Qwt's default.
QwtPlotCurve* addCurve(QwtPlot* plot, const char* title, const QPen* pen, QwtSymbol* symbol,
                       const Series& s)
{
    auto* curve = new QwtPlotCurve(QwtText(""));
    curve->attach(plot);
    if (title)
        curve->setTitle(title);
    if (pen)
        curve->setPen(*pen);
    if (symbol)
        curve->setSymbol(symbol);
    curve->setSamples(s.x.data(), s.y.data(), s.size());
    return curve;
}

void setAxisTitles(QwtPlot* main, QwtPlot* zoom, const QString* xTitle)
{
    for (QwtPlot* p : {main, zoom}) {
        if (xTitle)
            p->setAxisTitle(QwtPlot::xBottom, *xTitle);
        p->setAxisTitle(QwtPlot::yLeft, axis_titles::titleHeightKm);
    }
}

} // namespace

MeteoGraphs::MeteoGraphs(Ui_FormMain& form, QWidget* mainWindow, const GraphSlots& zoomerPlaces,
                         QObject* parent)
    : QObject(parent), ui(form), window(mainWindow), places(zoomerPlaces)
{
}

QwtPlot* MeteoGraphs::mainPlot(int tab) const
{
    const bool merged = settings::instance()->m_mergeTU;
    switch (tab) {
    case tabTemp:
        return ui.qwtPlotTermo;
    case tabHumid:
        return merged ? ui.qwtPlotTermo : ui.qwtPlotWater;
    case tabDir:
        return ui.qwtPlotWindDir;
    default:
        return ui.qwtPlotWindSpeed;
    }
}

QwtPlot* MeteoGraphs::zoomPlot(int tab) const
{
    const bool merged = settings::instance()->m_mergeTU;
    switch (tab) {
    case tabTemp:
        return ui.qwtPlotTermoZoom;
    case tabHumid:
        return merged ? ui.qwtPlotTermoZoom : ui.qwtPlotWaterZoom;
    case tabDir:
        return ui.qwtPlotWindDirZoom;
    default:
        return ui.qwtPlotWindSpeedZoom;
    }
}

// A zoomer or picker may be on the call stack (an edit that ends in a redraw): it is switched
// off at once and deleted when control is back in the event loop.
void MeteoGraphs::retireZoomersOn(QwtPlot* plot)
{
    for (int tab = 0; tab < 4; ++tab) {
        for (Zoomer** place : {places.mainZoomers[tab], places.zoomZoomers[tab]}) {
            if (*place && (*place)->plot() == plot) {
                (*place)->setEnabled(false);
                (*place)->deleteLater();
                *place = nullptr;
            }
        }
        if (pickers[tab] && pickers[tab]->parentWidget() == plot->canvas()) {
            pickers[tab]->setEnabled(false);
            pickers[tab]->deleteLater();
            pickers[tab] = nullptr;
        }
    }
}

void MeteoGraphs::clearPlot(QwtPlot* plot)
{
    retireZoomersOn(plot);
    plot->detachItems(QwtPlotItem::Rtti_PlotItem, true);
}

void MeteoGraphs::setUpZoomers(int tab, int kind, QwtPlotCurve* mainSp, QwtPlotCurve* zoomSp,
                               bool showWindow, bool decimal)
{
    QwtPlot* main = mainPlot(tab);
    QwtPlot* zoom = zoomPlot(tab);
    retireZoomersOn(main);
    retireZoomersOn(zoom);
    const bool allowAdd = ui.mAllowAddPoints->isChecked();

    auto* mainZoomer = new Zoomer(main->canvas());
    mainZoomer->zoom(0);
    mainZoomer->setAllowAdd(allowAdd);
    mainZoomer->setKind(kind);
    mainZoomer->setCurrentCurve(mainSp);

    auto* zoomZoomer = new Zoomer(zoom->canvas());
    zoomZoomer->zoom(0);
    zoomZoomer->setAllowAdd(allowAdd);
    zoomZoomer->setKind(kind);
    zoomZoomer->setCurrentCurve(zoomSp);
    zoomZoomer->setOtherPlot(main);
    zoomZoomer->setTwinCurve(mainSp);

    ScrollZoomer::addGrid(main);
    ScrollZoomer::addGrid(zoom);

    auto* picker = new TmPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
                                    QwtPicker::AlwaysOn, zoom->canvas());
    picker->setRubberBandPen(QPen(Qt::red));
    picker->setTrackerPen(QPen(Qt::black));
    picker->setStateMachine(new QwtPickerTrackerMachine);
    picker->decimal = decimal ? 1 : 0;
    pickers[tab] = picker;

    mainZoomer->setOtherPlot(zoom);
    mainZoomer->setTwinCurve(zoomSp);
    mainZoomer->setWindowPlot(main);
    // The tab's drag window is kept for the next drawing (a reload reopens it where it was).
    connect(mainZoomer, &ScrollZoomer::windowMoved, this, [this, tab](QPointF centre, QSizeF size) {
        places.zoomOrigin[tab] = centre;
        places.zoomSize[tab] = size;
    });
    if (showWindow)
        mainZoomer->createWindow(places.zoomOrigin[tab], places.zoomSize[tab]);

    *places.mainZoomers[tab] = mainZoomer;
    *places.zoomZoomers[tab] = zoomZoomer;
}

void MeteoGraphs::giveCorridors(int tab, QwtPlotCurve* const (&curves)[4])
{
    if (!corridorOn || !*places.zoomZoomers[tab])
        return;
    (*places.zoomZoomers[tab])->setCorridorCurves(curves[0], curves[1], curves[2], curves[3]);
    Logger::instance()->log("Set corridor Curves to %p %p\n", static_cast<void*>(curves[0]),
                            static_cast<void*>(curves[1]));
}

// Replots a tab and records the main plot's scales on its navigator.
static void finishTab(QwtPlot* main, QwtPlot* zoom, Zoomer* mainZoomer, Zoomer* zoomZoomer)
{
    main->replot();
    zoom->replot();
    if (mainZoomer) {
        mainZoomer->setEditor(false);
        mainZoomer->saveFullScale();
    }
    if (zoomZoomer)
        zoomZoomer->setEditor(true);
}

void MeteoGraphs::redrawTemperature()
{
    const bool merged = settings::instance()->m_mergeTU;
    zeroLineX[0] = 0;
    zeroLineX[1] = 0.000001;
    zeroLineY[0] = zeroLineY[1] = 0;
    QwtPlot* main = ui.qwtPlotTermo;
    QwtPlot* zoom = ui.qwtPlotTermoZoom;
    clearPlot(main);
    clearPlot(zoom);

    const Series profile = graph_series::profile(*launch, graph_temperature);
    const SpecialSeries sp = graph_series::special(*launch, graph_temperature, corridorOn);
    zeroLineY[1] = graph_series::greatestHeightKm(*launch);
    tempErr = graph_series::rejected(launch->rejected_t);
    humidErr = graph_series::rejected(launch->rejected_u);

    const QPen black(Qt::black), red(Qt::red), green(Qt::green), half(redHalf);
    addCurve(main, nullptr, &black, nullptr, profile);
    tempSpMain = addCurve(main, "spxTempCurve", &red, makeSymbol(Qt::blue, 11), sp.points);
    QwtPlotCurve* c[4];
    c[0] = addCurve(main, nullptr, &half, makeSymbol(Qt::red, 2), sp.lower);
    c[1] = addCurve(main, nullptr, &green, makeSymbol(Qt::green, 2), sp.upper);
    tempSpZoom = addCurve(zoom, "spxTempCurveZoom", &red, makeSymbol(Qt::blue, 11), sp.points);
    addCurve(zoom, "mainTempCurveZoom", &black, nullptr, profile);
    c[2] = addCurve(zoom, "cr1", &half, makeSymbol(Qt::red, 2), sp.lower);
    c[3] = addCurve(zoom, "cr2", &green, makeSymbol(Qt::green, 2), sp.upper);

    const QString& xTitle = merged ? axis_titles::titleTempHumid : axis_titles::qualityTitles.at(0);
    setAxisTitles(main, zoom, &xTitle);

    if (!merged) {
        setUpZoomers(tabTemp, graph_temperature, tempSpMain, tempSpZoom, true, true);
        giveCorridors(tabTemp, c);
    }
    finishTab(main, zoom, *places.mainZoomers[tabTemp], *places.zoomZoomers[tabTemp]);
}

void MeteoGraphs::redrawHumidity()
{
    const bool merged = settings::instance()->m_mergeTU;
    QwtPlot* main = mainPlot(tabHumid);
    QwtPlot* zoom = zoomPlot(tabHumid);
    if (!merged) {
        clearPlot(main);
        clearPlot(zoom);
    }
    const Series profile = graph_series::profile(*launch, graph_humidity);
    const SpecialSeries sp = graph_series::special(*launch, graph_humidity, corridorOn);

    const QPen blue(Qt::blue), green(Qt::green), half(redHalf);
    QwtPlotCurve* c[4];
    QwtPlotCurve* spMain =
        addCurve(main, "spxWaterCurve", &blue, makeSymbol(Qt::blue, 11), sp.points);
    c[0] = addCurve(main, nullptr, &half, makeSymbol(Qt::red, 2), sp.lower);
    c[1] = addCurve(main, nullptr, &green, makeSymbol(Qt::green, 2), sp.upper);
    QwtPlotCurve* spZoom =
        addCurve(zoom, "spxWaterCurveZoom", &blue, makeSymbol(Qt::blue, 11), sp.points);
    addCurve(main, nullptr, &blue, nullptr, profile);
    addCurve(zoom, "mainWaterCurveZoom", &blue, nullptr, profile);
    c[2] = addCurve(zoom, "cr1", &half, makeSymbol(Qt::red, 2), sp.lower);
    c[3] = addCurve(zoom, "cr2", &green, makeSymbol(Qt::green, 2), sp.upper);

    if (!merged)
        setAxisTitles(main, zoom, &axis_titles::qualityTitles.at(1));

    setUpZoomers(tabHumid, merged ? graph_merged : graph_humidity, spMain, spZoom, true, merged);
    if (merged)
        (*places.zoomZoomers[tabHumid])->setMergedTemperatureCurves(tempSpZoom, tempSpMain);
    giveCorridors(tabHumid, c);
    finishTab(main, zoom, *places.mainZoomers[tabHumid], *places.zoomZoomers[tabHumid]);
}

void MeteoGraphs::redrawWindDir()
{
    QwtPlot* main = ui.qwtPlotWindDir;
    QwtPlot* zoom = ui.qwtPlotWindDirZoom;
    clearPlot(main);
    clearPlot(zoom);
    const Series profile = graph_series::profile(*launch, graph_wind_direction);
    const SpecialSeries sp = graph_series::special(*launch, graph_wind_direction, corridorOn);

    for (const Series& segment : graph_series::directionSegments(profile)) {
        addCurve(main, "cr1", nullptr, nullptr, segment);
        addCurve(zoom, "cr1", nullptr, nullptr, segment);
    }
    const QPen blue(Qt::blue), red(Qt::red), green(Qt::green), clear(Qt::transparent);
    QVector<QwtPlotCurve*> mainSegments, zoomSegments;
    for (const Series& segment : graph_series::directionSegments(sp.points)) {
        mainSegments.push_back(addCurve(main, "cr1", &blue, nullptr, segment));
        zoomSegments.push_back(addCurve(zoom, "cr1", &blue, nullptr, segment));
    }
    QwtPlotCurve* c[4];
    c[0] = addCurve(main, nullptr, &red, makeSymbol(Qt::red, 2), sp.lower);
    c[1] = addCurve(main, nullptr, &green, makeSymbol(Qt::green, 2), sp.upper);
    c[2] = addCurve(zoom, "cr1", &red, makeSymbol(Qt::red, 2), sp.lower);
    c[3] = addCurve(zoom, "cr2", &green, makeSymbol(Qt::green, 2), sp.upper);
    QwtPlotCurve* spMain =
        addCurve(main, "spxWindCurve", &clear, makeSymbol(Qt::red, 11), sp.points);
    QwtPlotCurve* spZoom =
        addCurve(zoom, "spxWindCurveZoom", &clear, makeSymbol(Qt::red, 11), sp.points);
    addCurve(zoom, "mainWindCurveZoom", &clear, nullptr, profile);

    setAxisTitles(main, zoom, &axis_titles::titleWindDir);
    setUpZoomers(tabDir, graph_wind_direction, spMain, spZoom, !settings::instance()->m_mergeDV,
                 true);
    Zoomer* mainZoomer = *places.mainZoomers[tabDir];
    Zoomer* zoomZoomer = *places.zoomZoomers[tabDir];
    mainZoomer->setSegmentPlot(zoom);
    zoomZoomer->setSegmentPlot(zoom);
    // The editor redraws the segments on its own (zoom) plot and on the other (main) one.
    zoomZoomer->setSegmentCurves(zoomSegments, mainSegments);
    giveCorridors(tabDir, c);
    main->replot();
    zoom->replot();
    main->setAxisScale(QwtPlot::xBottom, -5, 365);
    main->replot();
    mainZoomer->setEditor(false);
    mainZoomer->saveFullScale();
    zoomZoomer->setEditor(true);
}

void MeteoGraphs::redrawWindSpeed()
{
    QwtPlot* main = ui.qwtPlotWindSpeed;
    QwtPlot* zoom = ui.qwtPlotWindSpeedZoom;
    clearPlot(main);
    clearPlot(zoom);
    const Series profile = graph_series::profile(*launch, graph_wind_speed);
    const SpecialSeries sp = graph_series::special(*launch, graph_wind_speed, corridorOn);

    const QPen blue(Qt::blue), red(Qt::red), green(Qt::green), black(Qt::black);
    QwtPlotCurve* c[4];
    QwtPlotCurve* spMain =
        addCurve(main, "spxWindVelCurve", &blue, makeSymbol(Qt::red, 11), sp.points);
    c[0] = addCurve(main, nullptr, &red, makeSymbol(Qt::red, 2), sp.lower);
    c[1] = addCurve(main, nullptr, &green, makeSymbol(Qt::green, 2), sp.upper);
    QwtPlotCurve* spZoom =
        addCurve(zoom, "spxWindVelCurveZoom", &blue, makeSymbol(Qt::red, 11), sp.points);
    addCurve(main, "mainWindVelCurve", &black, nullptr, profile);
    addCurve(zoom, "mainWindVelCurveZoom", &black, nullptr, profile);
    c[2] = addCurve(zoom, "cr1", &red, makeSymbol(Qt::red, 2), sp.lower);
    c[3] = addCurve(zoom, "cr2", &green, makeSymbol(Qt::green, 2), sp.upper);

    setAxisTitles(main, zoom, &axis_titles::titleWindSpeed);
    setUpZoomers(tabSpeed, graph_wind_speed, spMain, spZoom, true, true);
    giveCorridors(tabSpeed, c);
    finishTab(main, zoom, *places.mainZoomers[tabSpeed], *places.zoomZoomers[tabSpeed]);
    for (QwtPlot* p : {ui.qwtPlotTermo, ui.qwtPlotWater, ui.qwtPlotWindDir, ui.qwtPlotWindSpeed}) {
        p->setAxisAutoScale(QwtPlot::xBottom, false);
        p->setAxisAutoScale(QwtPlot::yLeft, false);
    }
}

void MeteoGraphs::needRepaint()
{
    if (noLaunch || !launch || launch->levels.empty())
        return;
    if (window)
        window->setEnabled(false);
    redrawTemperature();
    redrawHumidity();
    redrawWindDir();
    redrawWindSpeed();

    QwtPlot* const mains[4] = {ui.qwtPlotTermo, ui.qwtPlotWater, ui.qwtPlotWindDir,
                               ui.qwtPlotWindSpeed};
    for (QwtPlot* p : {ui.qwtPlotTermo, ui.qwtPlotWater, ui.qwtPlotWindSpeed}) {
        p->setAxisAutoScale(QwtPlot::xBottom, true);
        p->setAxisAutoScale(QwtPlot::yLeft, true);
    }
    ui.qwtPlotWindDir->setAxisAutoScale(QwtPlot::yLeft, true);
    ui.qwtPlotWindDir->setAxisAutoScale(QwtPlot::xBottom, false);
    for (QwtPlot* p : mains)
        p->replot();
    for (int tab = 0; tab < 4; ++tab) {
        if (Zoomer* z = *places.mainZoomers[tab]) {
            z->setEditor(false);
            z->saveFullScale();
        }
    }
    for (QwtPlot* p : mains) {
        p->setAxisAutoScale(QwtPlot::xBottom, false);
        p->setAxisAutoScale(QwtPlot::yLeft, false);
    }
    redrawZeroCurve();
    redrawTropopauseCurves();
    redraw100mbCurve();
    redraw500mbCurve();
    redrawMaxWindCurve();
    redrawErrorCurves();
    if (window)
        window->setEnabled(true);
}

void MeteoGraphs::addMarkerLine(QwtPlot* plot, double x0, double x1, double y0, double y1,
                                const QPen& pen)
{
    Series s;
    s.add(x0, y0);
    s.add(x1, y1);
    addCurve(plot, "cr1", &pen, nullptr, s);
}

void MeteoGraphs::redrawZeroCurve()
{
    zeroLineY[1] *= 1.5;
    zeroLineY[0] = -100;
    if (!settings::instance()->m_mergeTU)
        return;
    const QPen pen(Qt::red, 1.5, Qt::SolidLine);
    for (QwtPlot* p : {ui.qwtPlotTermo, ui.qwtPlotTermoZoom})
        addMarkerLine(p, zeroLineX[0], zeroLineX[1], zeroLineY[0], zeroLineY[1], pen);
}

static QList<QwtPlot*> allPlots(Ui_FormMain& ui)
{
    return {ui.qwtPlotTermo,   ui.qwtPlotTermoZoom,   ui.qwtPlotWater,     ui.qwtPlotWaterZoom,
            ui.qwtPlotWindDir, ui.qwtPlotWindDirZoom, ui.qwtPlotWindSpeed, ui.qwtPlotWindSpeedZoom};
}

void MeteoGraphs::addHeightLine(double km, const QPen& pen)
{
    for (QwtPlot* p : allPlots(ui))
        addMarkerLine(p, -1000, 1000, km, km + 0.000001, pen);
}

void MeteoGraphs::redrawTropopauseCurves()
{
    const QPen pen(QColor(Qt::green).lighter(150), 1.5, Qt::DashLine);
    for (double h : graph_series::tropopauseHeightsKm(*launch))
        addHeightLine(h, pen);
}

void MeteoGraphs::redraw100mbCurve()
{
    addHeightLine(graph_series::isobarHeightKm(*launch, 100),
                  QPen(QColor(Qt::blue).lighter(180), 1.5, Qt::DashLine));
}

void MeteoGraphs::redraw500mbCurve()
{
    addHeightLine(graph_series::isobarHeightKm(*launch, 500),
                  QPen(QColor(Qt::blue).lighter(180), 1.5, Qt::DashLine));
}

void MeteoGraphs::redrawMaxWindCurve()
{
    const QPen pen(Qt::red, 1.5, Qt::SolidLine);
    for (QwtPlot* p : {ui.qwtPlotWindSpeed, ui.qwtPlotWindSpeedZoom})
        addMarkerLine(p, 30, 30.000001, -1000, 1000, pen);
}

void MeteoGraphs::redrawErrorCurves()
{
    const QPen clear(Qt::transparent);
    for (QwtPlot* p : {ui.qwtPlotTermo, ui.qwtPlotTermoZoom})
        addCurve(p, nullptr, &clear, makeSymbol(Qt::red, 5), tempErr);
    for (QwtPlot* p : {mainPlot(tabHumid), zoomPlot(tabHumid)})
        addCurve(p, nullptr, &clear, makeSymbol(Qt::red, 5), humidErr);
}

void MeteoGraphs::drawQualityGraph(QwtPlot* plot, const launch_info* launch, int index)
{
    plot->detachItems(QwtPlotItem::Rtti_PlotItem, true);
    if (!launch || launch->raw_crd_points.empty() || launch->raw_tu_points.empty()) {
        plot->replot();
        return;
    }
    const graph_series::QualitySeries q = graph_series::quality(*launch, index);
    const QPen good(Qt::blue, 2, Qt::SolidLine), suspicious(Qt::transparent, 2);
    addCurve(plot, nullptr, &good, makeSymbol(Qt::gray, 4, Qt::blue), q.good);
    addCurve(plot, nullptr, &suspicious, makeSymbol(Qt::gray, 4, Qt::red), q.suspicious);
    ScrollZoomer::addGrid(plot);
    if (index >= 0 && index < axis_titles::qualityTitles.size())
        plot->setAxisTitle(QwtPlot::xBottom, axis_titles::qualityTitles.at(index));
    plot->setAxisTitle(QwtPlot::yLeft, QString::fromUtf8("t, <i>с</i>"));
    plot->replot();
}
