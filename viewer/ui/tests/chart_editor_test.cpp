// The chart editor: the page it opens on for each clicked part, a double click on a chart, and
// changes of a title and an axis range.
#include "ChartEditor.h"
#include "ViewerCharts.h"
#include "support/chart_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <qwt_plot_canvas.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

using namespace chart_test;

namespace {

// Fixture that builds a new chart set for each test. It fills T1 and U1, shows the temperature
// page, and keeps its main chart in plot, which every test edits.
class ChartEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any widget is made, because Qt widgets need an application object first.
        app();
        owned = std::make_unique<TViewerCharts>();
        // Makes 31 points with heights 0 to 15 in steps of 0.5. T1 falls 3.25 a step, so i = 10
        // gives -17.5 at height 5. U1 goes from 80 down to 50.
        for (int i = 0; i <= 30; ++i) {
            charts().Series.T1.Add(15 - 6.5 * i * 0.5, i * 0.5);
            charts().Series.U1.Add(80 - i, i * 0.5);
        }
        // Puts the series into the curves before the page is laid out.
        charts().Refresh();
        // A shown page of known size gives the scale maps real pixels, which transform() and the
        // click positions below depend on.
        ShowAt(charts().TempPage, 1000, 700);
        plot = charts().TempPage->ChrtTemp;
    }

    // Owns the charts and their pages, so every test starts from the same data.
    std::unique_ptr<TViewerCharts> owned;
    TViewerCharts& charts() { return *owned; }
    TChartPlot* plot = nullptr;
};

} // namespace

TEST_F(ChartEditorTest, OpensOnThePageOfTheClickedPart)
{
    TChartCurve* t1 = charts().TempPage->CurveOf(&TViewerSeries::T1);
    // Pairs each clicked part with the editor page it should open on.
    struct Case {
        tClickedPart part;
        int page;
    } cases[] = {
        {{tChartPart::General, -1, nullptr}, TChartEditor::General},
        {{tChartPart::Legend, -1, nullptr}, TChartEditor::Legend},
        {{tChartPart::Axis, QwtPlot::xTop, nullptr}, TChartEditor::Axes},
        {{tChartPart::Series, -1, t1}, TChartEditor::Series},
        {{tChartPart::Titles, -1, nullptr}, TChartEditor::Titles},
        {{tChartPart::Panel, -1, nullptr}, TChartEditor::Panel},
    };
    for (const Case& c : cases) {
        // A new editor for each case, so no case sees the page left by the one before. The third
        // argument becomes the tooltip.
        TChartEditor editor(nullptr, plot, c.part, "Редактор диаграмм", "caption");
        // Streaming c.page into the failure message names the failing case.
        EXPECT_EQ(editor.Pages()->currentIndex(), c.page) << c.page;
        EXPECT_EQ(editor.toolTip(), "Редактор диаграмм");
    }
    // A series click also selects that curve in the series list.
    TChartEditor onSeries(nullptr, plot, {tChartPart::Series, -1, t1}, "", "");
    auto* list = onSeries.findChild<QListWidget*>("seriesList");
    ASSERT_TRUE(list && list->currentItem());
    EXPECT_EQ(list->currentItem()->text(), "T1");
    // Opened on xTop, the axis page shows the title of that axis, "U, %", which carries U1.
    TChartEditor onAxis(nullptr, plot, {tChartPart::Axis, QwtPlot::xTop, nullptr}, "", "");
    EXPECT_EQ(onAxis.findChild<QLineEdit*>("axisTitle")->text(), "U, %");
}

TEST_F(ChartEditorTest, DoubleClickFindsThePartUnderTheMouse)
{
    // Each double click opens the editor modally; it is closed as soon as it shows, and its
    // caption kept.
    QString shownCaption;
    // The zero-delay timer is queued before the click. It then runs inside the editor's own modal
    // loop and rejects the editor there, which lets sendEvent return.
    auto closeEditorSoon = [&] {
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* editor = qobject_cast<TChartEditor*>(w); editor && editor->isVisible()) {
                    shownCaption = editor->windowTitle();
                    editor->reject();
                }
            }
        });
    };
    // Argument 1 of each EditRequested carries the clicked part.
    QSignalSpy spy(plot, &TChartPlot::EditRequested);
    // On a point of T1, then on empty canvas, then on the bottom axis.
    const QPoint onPoint(int(plot->transform(QwtPlot::xBottom, 15 - 6.5 * 5)),
                         int(plot->transform(QwtPlot::yLeft, 10 * 0.5)));
    // T1's point i = 10 lies at (-17.5, 5) in axis coordinates.
    QMouseEvent click(QEvent::MouseButtonDblClick, onPoint, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    closeEditorSoon();
    QApplication::sendEvent(plot->canvas(), &click);
    // One double click must emit exactly one request.
    ASSERT_EQ(spy.count(), 1);
    tClickedPart part = spy.at(0).at(1).value<tClickedPart>();
    EXPECT_EQ(int(part.Part), int(tChartPart::Series));
    ASSERT_TRUE(part.Curve);
    EXPECT_EQ(part.Curve->title().text(), "T1");

    // (14, 14) is far from T1, which is at -76 at height 14, so it is empty canvas.
    const QPoint empty(int(plot->transform(QwtPlot::xBottom, 14)),
                       int(plot->transform(QwtPlot::yLeft, 14)));
    // PartAt only classifies the point: nothing is emitted and no editor opens.
    EXPECT_EQ(int(plot->PartAt(plot->canvas(), empty).Part), int(tChartPart::General));
    const tClickedPart axis = plot->PartAt(plot->axisWidget(QwtPlot::xBottom), QPoint(5, 5));
    EXPECT_EQ(int(axis.Part), int(tChartPart::Axis));
    EXPECT_EQ(axis.Axis, int(QwtPlot::xBottom));
    // A point on the plot widget, outside the canvas and the axes, counts as the panel.
    EXPECT_EQ(int(plot->PartAt(plot, QPoint(1, 1)).Part), int(tChartPart::Panel));

    // The charts open the editor modally with the caption the window gives.
    charts().EditorCaption = [] { return QString("Архив Vestrel(ЮР-версия)-x:Температура"); };
    // Armed again, because the first timer has already run.
    closeEditorSoon();
    QApplication::sendEvent(plot->canvas(), &click);
    EXPECT_EQ(shownCaption, "Архив Vestrel(ЮР-версия)-x:Температура");
}

TEST_F(ChartEditorTest, ChangesTheTitleAndAnAxisRange)
{
    // Opened on xBottom, so the axis fields edit the bottom axis.
    TChartEditor editor(nullptr, plot, {tChartPart::Axis, QwtPlot::xBottom, nullptr}, "", "");
    editor.findChild<QLineEdit*>("title")->setText("Выпуск 23.11");
    editor.findChild<QLineEdit*>("axisTitle")->setText("T, K");
    editor.findChild<QCheckBox*>("axisAuto")->setChecked(false);
    editor.findChild<QDoubleSpinBox*>("axisMin")->setValue(-80);
    editor.findChild<QDoubleSpinBox*>("axisMax")->setValue(40);
    // The widgets hold the changes until Apply passes them to the plot.
    editor.Apply();
    EXPECT_EQ(plot->title().text(), "Выпуск 23.11");
    EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).text(), "T, K");
    // The bounds are compared exactly because the values set are whole numbers.
    const QwtScaleDiv div = plot->axisScaleDiv(QwtPlot::xBottom);
    EXPECT_EQ(div.lowerBound(), -80);
    EXPECT_EQ(div.upperBound(), 40);
    // The range stays when the data are drawn again, and the zoom returns to it.
    charts().Refresh();
    // Refresh redraws the data but leaves the bottom axis's upper bound at 40.
    EXPECT_EQ(plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), 40);

    // A hidden series.
    TChartEditor series(nullptr, plot, {tChartPart::Series, -1, nullptr}, "", "");
    // Entries are found by their text, which is the curve title.
    auto* list = series.findChild<QListWidget*>("seriesList");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == "U1")
            list->item(i)->setCheckState(Qt::Unchecked);
    series.Apply();
    // Only U1 is unticked, so T1 must stay visible.
    EXPECT_FALSE(charts().TempPage->CurveOf(&TViewerSeries::U1)->isVisible());
    EXPECT_TRUE(charts().TempPage->CurveOf(&TViewerSeries::T1)->isVisible());
}

TEST_F(ChartEditorTest, EditsTheExtraAxesOfTheCoordinatesChart)
{
    // Makes 61 points for t = 0 to 600. rZ1 rises from 0 to 3 and rE1 falls from 40 to 28.
    for (int t = 0; t <= 600; t += 10) {
        charts().Series.rZ1.Add(t, t * 0.005);
        charts().Series.rE1.Add(t, 40 - t * 0.02);
    }
    charts().Refresh();
    TCoordinatesPage* page = charts().CRDPage;
    ShowAt(page, 1000, 700);
    TChartPlot* crd = page->ChrtCRD;
    // Each of these curves is bound to its own extra axis, not to a Qwt axis.
    EXPECT_EQ(charts().CRDPage->CurveOf(&TViewerSeries::rZ1)->Axis(), page->HeightAxis);
    EXPECT_EQ(charts().CRDPage->CurveOf(&TViewerSeries::rE1)->Axis(), page->ElevationAxis);

    // A point on the extra axis's scale widget is reported as an axis, with ExtraAxis set and the
    // axis index left aside.
    const tClickedPart part = crd->PartAt(page->HeightAxis->ScaleWidget(), QPoint(5, 5));
    EXPECT_EQ(int(part.Part), int(tChartPart::Axis));
    EXPECT_EQ(part.ExtraAxis, page->HeightAxis);
    TChartEditor editor(nullptr, crd, part, "", "");
    // The editor takes the title from the extra axis, "Z, km".
    EXPECT_EQ(editor.findChild<QLineEdit*>("axisTitle")->text(), "Z, km");
    editor.findChild<QCheckBox*>("axisAuto")->setChecked(false);
    editor.findChild<QDoubleSpinBox*>("axisMin")->setValue(0);
    editor.findChild<QDoubleSpinBox*>("axisMax")->setValue(5);
    editor.Apply();
    // Only the edited axis leaves auto scale. The elevation axis keeps it.
    EXPECT_FALSE(page->HeightAxis->IsAutoScale());
    EXPECT_EQ(page->HeightAxis->Interval().maxValue(), 5);
    EXPECT_TRUE(page->ElevationAxis->IsAutoScale());
}
