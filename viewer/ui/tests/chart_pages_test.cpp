// The chart pages drawn offscreen from a synthetic launch and from a decoded BUFR message: each
// chart shows its curves (pixels checked), the curves hold the series, the extra axes of the
// coordinates chart follow its zoom, and a null point breaks a line.
#include "ViewerCharts.h"
#include "loaders/Archive.h"
#include "support/chart_test_support.h"
#include "support/decoded_message.h"
#include "support/pelagor_messages.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>

#include <cmath>
#include <memory>

using namespace chart_test;

namespace {

// Fixture that shares one synthetic launch across the suite and builds new charts for each test.
class ChartPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        app();
        // Written once, because every test reads the same launch. TearDownTestSuite frees it.
        launch = WriteLaunch(6, 16000, 2);
    }
    static void TearDownTestSuite()
    {
        delete launch;
        launch = nullptr;
    }

    // New charts for each test, so no series carries over from the test before.
    void SetUp() override { charts = std::make_unique<TViewerCharts>(); }

    // Each shown page laid out at a usual window size.
    void showPages()
    {
        // Lays out every page at 1000 by 700, so pixel counts and transforms are taken on real
        // canvases.
        for (TChartPage* page : charts->Pages())
            ShowAt(page, 1000, 700);
    }

    static SyntheticLaunch* launch;
    std::unique_ptr<TViewerCharts> charts;
};

// Null until SetUpTestSuite runs.
SyntheticLaunch* ChartPages::launch = nullptr;

} // namespace

TEST_F(ChartPages, EveryPageOfASyntheticLaunchShowsItsCurves)
{
    TArchive archive;
    // More than 100 profile rows are required, so every chart has enough to draw.
    LoadPrimary(archive, *launch);
    ASSERT_GT(archive.PrimProf.Count(), 100);
    TViewerSeries& s = charts->Series;
    // Cleared first, so only this launch's data is plotted.
    s.ClearPrimarySeries();
    s.PlotPrimaryTAE(archive);
    s.PlotPrimaryProfile(archive);
    // Telemetry periods with a drop-out.
    for (int t = 0; t < 600; t += 2)
        archive.PrimTD.Add(tTDRow{double(t), 500.f + float(t / 60),
                                  t > 200 && t < 260 ? 0.f : 700.f, 650, 600.f + float(t / 100)});
    // PrimTD now has 300 rows for t = 0 to 598 in steps of 2, with the third field at 0 for t =
    // 202 to 258. Plotting the profile again takes these rows into the period series.
    s.PlotPrimaryProfile(archive);
    // Each flag must hold, or some page would have nothing to show.
    EXPECT_TRUE(s.HasTemperature() && s.HasWind() && s.HasTelemetry() && s.HasPeriods() &&
                s.HasCoordinates() && s.HasTrack() && s.HasAscentRate());
    charts->Refresh();
    showPages();

    for (TChartPage* page : charts->Pages()) {
        for (TChartPlot* plot : page->Plots()) {
            SCOPED_TRACE(plot->objectName().toStdString());
            // More than 200 coloured pixels means curves were actually painted, not just axes.
            EXPECT_GT(ColouredPixels(plot), 200) << "the chart shows curves";
            // No curve may hold more than 20000 samples.
            for (TChartCurve* curve : plot->Curves())
                EXPECT_LE(curve->dataSize(), 20000u);
        }
    }
    // The curves hold the series.
    EXPECT_EQ(charts->TempPage->CurveOf(&TViewerSeries::rawTH)->dataSize(),
              size_t(s.rawTH.Count()));
    // The coordinate curve holds one sample for each point of rZ1.
    EXPECT_EQ(charts->CRDPage->CurveOf(&TViewerSeries::rZ1)->dataSize(), size_t(s.rZ1.Count()));
    // The period curve is drawn as steps, not as a line between samples.
    EXPECT_EQ(charts->TDPage->CurveOf(&TViewerSeries::Tr)->style(), QwtPlotCurve::Steps);
    // Point set 0 of the 3D page is the primary p3D series.
    EXPECT_EQ(charts->Page3D->Points(0).size(), s.p3D.Count());
    EXPECT_GT(s.p3D.Count(), 100);
    // The check charts keep their fixed ranges.
    const QwtScaleDiv dT = charts->TempPage->ChrtSigTemp->axisScaleDiv(QwtPlot::xBottom);
    EXPECT_EQ(dT.lowerBound(), -2);
    EXPECT_EQ(dT.upperBound(), 2);
    // The Va chart's left axis tops out at 15.
    const QwtScaleDiv va = charts->ZPage->ChrtZ->axisScaleDiv(QwtPlot::yLeft);
    EXPECT_EQ(va.upperBound(), 15);
    // The top axis of chrtSigWind ends at 10.
    EXPECT_EQ(charts->WindPage->chrtSigWind->axisScaleDiv(QwtPlot::xTop).upperBound(), 10);

    // Cleared, the charts are empty again.
    s.ClearPrimarySeries();
    // After clearing, Refresh must leave no coloured pixels, so old curves are not kept.
    charts->Refresh();
    EXPECT_EQ(ColouredPixels(charts->TempPage->ChrtTemp), 0);
    EXPECT_EQ(ColouredPixels(charts->CRDPage->ChrtCRD), 0);
}

TEST_F(ChartPages, ABUFRMessageDrawsProfileTrackAndAscentRate)
{
    PelagorOptions options;
    // With 25 levels, each level series must count 25.
    options.levels = 25;
    const auto decoded = DecodeMessage(PelagorMessage(options));
    // The message must decode to a single subset, which is the report used below.
    ASSERT_EQ(decoded->subsets.size(), 1u);
    const tUAInBound& report = *decoded->subsets[0];
    TViewerSeries& s = charts->Series;
    // The same report is plotted as primary and secondary, so T1 and T2 both get 25 points.
    s.PlotPrimaryBUFR(report);
    s.PlotSecondaryBUFR(report);
    EXPECT_EQ(s.T1.Count(), 25);
    EXPECT_EQ(s.T2.Count(), 25);
    EXPECT_EQ(s.XY.Count(), 25);
    // More than two ascent-rate points must come from the report's levels.
    EXPECT_GT(s.VAscSeries.Count(), 2);
    charts->Refresh();
    showPages();
    for (TChartPlot* plot : {charts->TempPage->ChrtTemp, charts->WindPage->ChrtWind,
                             charts->XYPage->ChrtXY, charts->ZPage->ChrtZ}) {
        SCOPED_TRACE(plot->objectName().toStdString());
        EXPECT_GT(ColouredPixels(plot), 100);
    }
    // Point set 1 of the 3D page holds the secondary's 25 levels.
    EXPECT_EQ(charts->Page3D->Points(1).size(), 25);
}

TEST_F(ChartPages, ExtraAxesOfTheCoordinatesChartFollowItsZoom)
{
    TArchive archive;
    LoadPrimary(archive, *launch);
    charts->Series.PlotPrimaryProfile(archive);
    charts->Refresh();
    TCoordinatesPage* page = charts->CRDPage;
    ShowAt(page, 1000, 700);
    // Replot and processEvents give the extra axes their intervals from a drawn chart before the
    // base intervals are read.
    page->ChrtCRD->replot();
    QApplication::processEvents();

    const QwtInterval zBase = page->HeightAxis->Interval();
    const QwtInterval elBase = page->ElevationAxis->Interval();
    ASSERT_GT(zBase.width(), 10) << "heights in km";
    // The base rectangle is in plot coordinates. The extra axes are scaled against its height.
    const QRectF base = page->ChrtCRD->Zoomer()->zoomBase();
    // The lower half of the chart's height, the middle half of its time.
    const QRectF rect(base.left() + base.width() / 4, base.top(), base.width() / 2,
                      base.height() / 2);
    // Zooming must carry the chart's y range over to the extra axes.
    page->ChrtCRD->Zoomer()->zoom(rect);
    // Maps a y of the zoom rectangle linearly onto an extra axis's base interval. rect.top equals
    // base.top, so it gives b's minimum. rect.bottom, at half the height, gives b's midpoint.
    auto expected = [&](const QwtInterval& b, double y) {
        return b.minValue() + (y - base.top()) / base.height() * b.width();
    };
    EXPECT_NEAR(page->HeightAxis->Interval().minValue(), expected(zBase, rect.top()), 1e-6);
    EXPECT_NEAR(page->HeightAxis->Interval().maxValue(), expected(zBase, rect.bottom()), 1e-6);
    EXPECT_NEAR(page->ElevationAxis->Interval().maxValue(), expected(elBase, rect.bottom()), 1e-6);
    // A zoom takes the extra axis off auto scale.
    EXPECT_FALSE(page->HeightAxis->IsAutoScale());

    // ResetZoom restores auto scale and the base range.
    page->ResetZoom();
    EXPECT_TRUE(page->HeightAxis->IsAutoScale());
    EXPECT_NEAR(page->HeightAxis->Interval().maxValue(), zBase.maxValue(), 1e-9);
}

TEST_F(ChartPages, ANullPointBreaksThePeriodLine)
{
    TArchive archive;
    // The 0 at index 2 is the null point, at t = 100. The samples lie at t = 0, 50, 100, 150 and
    // 200.
    const float tt1[] = {700, 710, 0, 720, 730};
    for (int i = 0; i < 5; ++i)
        archive.PrimTD.Add(tTDRow{50.0 * i, 500, tt1[i], 0, 0});
    // Tt1 keeps all five samples, the null one included.
    charts->Series.PlotPrimaryProfile(archive);
    ASSERT_EQ(charts->Series.Tt1.Count(), 5);
    charts->Refresh();
    TChartPlot* plot = charts->TDPage->ChrtTD;
    ShowAt(charts->TDPage, 800, 500);
    // Fixed scales keep the pixel columns of each time independent of auto scale.
    plot->setAxisScale(QwtPlot::xBottom, 0, 200);
    plot->setAxisScale(QwtPlot::yLeft, 690, 740);
    plot->replot();
    const QImage image = plot->canvas()->grab().toImage();
    // Counts pure red pixels in the columns between two times. This relies on the period line's
    // pen being exactly (255, 0, 0).
    auto redInColumns = [&](double from, double to) {
        int n = 0;
        const int x0 = int(plot->transform(QwtPlot::xBottom, from));
        const int x1 = int(plot->transform(QwtPlot::xBottom, to));
        for (int x = x0; x <= x1; ++x)
            for (int y = 0; y < image.height(); ++y)
                n += image.pixelColor(x, y) == QColor(255, 0, 0);
        return n;
    };
    // Columns 10 to 40 lie inside the 0 to 50 segment, and 160 to 190 inside the 150 to 200
    // segment.
    EXPECT_GT(redInColumns(10, 40), 10);
    EXPECT_GT(redInColumns(160, 190), 10);
    // Columns 60 to 140 cover both segments that touch the null point, and neither may be drawn.
    EXPECT_EQ(redInColumns(60, 140), 0) << "no line across the gap";

    // Times of day from a TD file are shown as clock times.
    charts->TDPage->SetClockTime(true);
    // In clock mode x is in days: 0.5 is 12 hours and 61/86400 is 61 seconds, so the label reads
    // 12:1:1 without zero padding.
    EXPECT_EQ(plot->axisScaleDraw(QwtPlot::xBottom)->label(0.5 + 61.0 / 86400).text(), "12:1:1");
    charts->TDPage->SetClockTime(false);
    // With clock mode off, x is plain seconds.
    EXPECT_EQ(plot->axisScaleDraw(QwtPlot::xBottom)->label(50).text(), "50");
}

TEST_F(ChartPages, RightClicksOnATemperaturePointSetTheGuides)
{
    TViewerSeries& s = charts->Series;
    // Makes 20 points at heights 0 to 9.5 in steps of 0.5.
    for (int i = 0; i < 20; ++i)
        s.rawTH.Add(15 - 6.5 * i * 0.5, i * 0.5);
    charts->Refresh();
    TTemperaturePage* page = charts->TempPage;
    // A click with no modifier sets nothing. A Ctrl click adds one guide point and a guide
    // interval of width 4.
    EXPECT_FALSE(page->TemperaturePointClicked(3, Qt::NoModifier));
    ASSERT_TRUE(page->TemperaturePointClicked(3, Qt::ControlModifier));
    EXPECT_EQ(page->RawTHSig1->dataSize(), 1u);
    EXPECT_EQ(page->RawTHSig2->sample(0).interval.width(), 4.0);
    // Index 5 is at 2.5 km and is refused. Index 6 is at 3.0 km and is accepted with Alt and
    // Shift.
    EXPECT_FALSE(page->TemperaturePointClicked(5, Qt::AltModifier)) << "below 3 km";
    ASSERT_TRUE(page->TemperaturePointClicked(6, Qt::AltModifier | Qt::ShiftModifier));
    // The tropopause curve gets two points and is drawn purple.
    EXPECT_EQ(page->CurveOf(&TViewerSeries::rawTHtrop)->dataSize(), 2u);
    EXPECT_EQ(page->CurveOf(&TViewerSeries::rawTHtrop)->Colour(), QColor(128, 0, 128));
}

TEST_F(ChartPages, TheTrackerNamesATrackPointByItsTime)
{
    // Makes 11 points for t = 0 to 600 in steps of 60, each labelled by its t. t = 120 lies at
    // (1.2, 2.4).
    for (int t = 0; t <= 600; t += 60)
        charts->Series.XY.Add(t * 0.01, t * 0.02, QString::number(t));
    charts->Refresh();
    ShowAt(charts->XYPage, 800, 600);
    TChartPlot* plot = charts->XYPage->ChrtXY;
    const QPoint onPoint(int(plot->transform(QwtPlot::xBottom, 1.2)),
                         int(plot->transform(QwtPlot::yLeft, 2.4)));
    // The chart's zoomer is the picker that supplies the tracker text.
    const QwtPicker* tracker = plot->Zoomer();
    // On a point, the tracker appends two spaces and that point's label.
    EXPECT_TRUE(tracker->trackerText(onPoint).text().endsWith("  120"));
    const QPoint away(onPoint.x() + 20, onPoint.y() + 20);
    // 20 pixels away, no label is appended, so the text has no double space.
    EXPECT_FALSE(tracker->trackerText(away).text().contains("  "));
}

// A telemetry line of three hours at one sample a second is drawn thinned to the pixels of the
// chart: the pixels are exactly those of the whole line drawn by the painter itself, and a
// one-sample spike is there.
TEST_F(ChartPages, ALongLineIsDrawnWithEveryPixelOfItsPoints)
{
    // Makes 10800 samples: a sine plus a small jitter of 0 to 1.2. t = 5400 is a single spike of
    // 60, far above the sine's peak of 36.2.
    tChartSeries& line = charts->Series.rT1;
    for (int t = 0; t < 10800; ++t)
        line.Add(t, t == 5400 ? 60 : 20 + 15 * std::sin(t / 900.0) + (t * 7919 % 13) / 10.0);
    charts->Refresh();
    ShowAt(charts->TLMPage, 1000, 700);
    TChartPlot* plot = charts->TLMPage->ChrtTLM;
    // Margins on both axes keep every sample inside the canvas.
    plot->setAxisScale(QwtPlot::xBottom, -100, 10900);
    plot->setAxisScale(QwtPlot::yLeft, 0, 70);
    plot->replot();
    const QImage drawn = plot->canvas()->grab().toImage();

    // The whole line, every point, as the chart places it.
    QImage whole(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    // The chart's own scale maps, rounded to whole pixels, place the reference polyline where the
    // curve would place its points.
    const QwtScaleMap x = plot->canvasMap(QwtPlot::xBottom), y = plot->canvasMap(QwtPlot::yLeft);
    QPolygonF points;
    for (int i = 0; i < line.Count(); ++i)
        points << QPointF(qRound(x.transform(line.X(i))), qRound(y.transform(line.Y(i))));
    QPainter painter(&whole);
    // The curve's pen, so width and colour match the drawn line.
    painter.setPen(charts->TLMPage->CurveOf(&TViewerSeries::rT1)->pen());
    painter.drawPolyline(points);
    painter.end();

    const QColor red(255, 0, 0);
    int same = 0, missing = 0, extra = 0;
    // Only pure red pixels count. missing catches pixels that thinning dropped, and extra catches
    // pixels drawn that the full line lacks.
    for (int row = 0; row < drawn.height(); ++row)
        for (int col = 0; col < drawn.width(); ++col) {
            const bool a = drawn.pixelColor(col, row) == red;
            const bool b = whole.pixelColor(col, row) == red;
            same += a && b;
            missing += b && !a;
            extra += a && !b;
        }
    // More than 2000 shared pixels shows the comparison covers a real line.
    EXPECT_GT(same, 2000);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(extra, 0);
    // The spike's column is red up to the spike.
    const int spikeColumn = qRound(x.transform(5400)), spikeRow = qRound(y.transform(60));
    EXPECT_EQ(drawn.pixelColor(spikeColumn, spikeRow), red);
    // Rows grow downward, so a row above that of 45 shows the spike kept its height.
    EXPECT_LT(spikeRow, qRound(y.transform(45)));
}

// Without OpenGL (the offscreen platform has none) the 3D page says so and keeps the points.
TEST_F(ChartPages, The3DPageSaysWhenThereIsNoOpenGL)
{
    // With no OpenGL there is no 3D chart, only a single label.
    EXPECT_EQ(charts->Page3D->Chrt3D, nullptr);
    const QList<QLabel*> labels = charts->Page3D->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "Трехмерный вид недоступен: нет OpenGL");
    // Points are still stored on the 3D page even though nothing draws them.
    charts->Series.p3D.Add(1, 2, 3);
    charts->Refresh();
    ShowAt(charts->Page3D, 600, 400);
    EXPECT_EQ(charts->Page3D->Points(0).size(), 1);
}
