// The check-and-edit view driven offscreen: journals offered on opening, reject actions from
// the keyboard, the questions of OK and Cancel, and what reaches the encoded message.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <qwt_plot.h>

#include "CheckCharts.h"
#include "CheckProfileList.h"
#include "fViewCheckData.h"
#include "message/BUFREncoder.h"
#include "support/bufr_dump.h"
#include "support/check_sounding.h"
#include "support/pelagor_test_support.h"

namespace {

namespace J = LevelReject;

// Messages and questions of a view; questions answered from Answers (1 when none is left).
struct Observer {
    // messages collects each text passed to ShowMessage. questions keeps only element 1 of each
    // AskMC list, which is empty when the list has fewer than two strings; the tests match it with
    // startsWith or equality.
    QStringList messages, questions;
    // Consumed front first, one answer per question. Hook sets taken earlier with hooks() read
    // this same queue, because every lambda captures this.
    QList<int> answers;
    // The lambdas capture this, so the Observer must outlive every view or call that holds the
    // returned hooks; the fixture member lives for the whole test.
    TCheckViewHooks hooks()
    {
        TCheckViewHooks h;
        h.ShowMessage = [this](const QString& t) { messages << t; };
        h.AskMC = [this](const QStringList& s, int, int, int) {
            questions << s.value(1);
            // With answers {3, 1} the first question gets 3, the second 1, and any later one 1
            // again.
            return answers.isEmpty() ? 1 : answers.takeFirst();
        };
        return h;
    }
};

// Press, one move and release of Button on Widget.
void MouseDrag(QWidget* widget, Qt::MouseButton button, QPoint from, QPoint to)
{
    QTest::mousePress(widget, button, Qt::NoModifier, from);
    // The button is passed both as the event's button and as the held-buttons mask, so the widget
    // sees a drag in progress; only this one move is sent between press and release.
    QMouseEvent move(QEvent::MouseMove, to, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, button, Qt::NoModifier, to);
}

class CheckViewTest : public ::testing::Test {
protected:
    void SetUp() override { pelagor_test::app(); }
    // Hooks are installed before OpenCheckView, so questions asked while opening, such as journal
    // offers, reach the observer. EXPECT rather than ASSERT lets the view be returned even when
    // opening fails.
    std::unique_ptr<TfrmViewCheckData> open(TUAMessage& m, bool readOnly = false)
    {
        // A null parent leaves ownership with the returned unique_ptr.
        auto view = std::make_unique<TfrmViewCheckData>(nullptr, m);
        view->Hooks = observer.hooks();
        EXPECT_TRUE(view->OpenCheckView(readOnly));
        // Shown so that key clicks reach the list and isVisible checks mean something.
        view->show();
        return view;
    }
    QTemporaryDir dir;
    Observer observer;
};

TEST_F(CheckViewTest, NineThousandLevelsRejectedWithKeysLeaveTheEncodedMessage)
{
    auto m = CheckSounding(dir.path(), MaxMsgLevels);
    auto view = open(*m);
    ASSERT_EQ(view->lbxProfile->model()->rowCount(), MaxMsgLevels);
    EXPECT_EQ(view->windowTitle(), "Проверка данных:20240501-1045");

    // Two Shift+Down presses then extend the one-level selection from 100 to 100–102 inclusive.
    view->SelectLevels(100, 100);
    QTest::keyClick(view->lbxProfile, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view->lbxProfile, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(view->SelFirst(), 100);
    ASSERT_EQ(view->SelLast(), 102);
    // Per the expectations below, rejecting temperature also sets the humidity bit.
    QTest::keyClick(view->lbxProfile, Qt::Key_F3, Qt::ShiftModifier); // reject temperature
    QTest::keyClick(view->lbxProfile, Qt::Key_F6, Qt::ShiftModifier); // and wind
    for (int i = 100; i <= 102; ++i)
        EXPECT_EQ(view->RejectSets()[i], J::Temperature | J::Humidity | J::Wind) << i;
    // The level just outside the selection is untouched.
    EXPECT_EQ(view->RejectSets()[99], 0);
    EXPECT_TRUE(view->windowTitle().endsWith("*"));
    // The view edits its own reject sets; the message's levels still hold 0 until OK.
    EXPECT_EQ(m->levels[101].reject, 0); // the message changes only on OK

    // OK on an edited view asks once; the default answer 1 lets it accept, copy the sets into the
    // message and write the full-message journal.
    view->btnSend->click();
    ASSERT_EQ(view->result(), QDialog::Accepted);
    ASSERT_EQ(observer.questions.size(), 1);
    EXPECT_TRUE(observer.questions[0].startsWith("Данные подвергались правке!\r20240501-1045"));
    EXPECT_EQ(m->levels[101].reject, J::Temperature | J::Humidity | J::Wind);
    EXPECT_TRUE(QFile::exists(m->JournalNameOf(false)));

    m->bufrFile = dir.filePath("check.bin");
    ASSERT_TRUE(WriteBUFRFile(*m));
    const BufrDump d = DumpBUFR(m->bufrFile);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    // Rejected levels are not dropped: the replication factor still counts every level, and only
    // their values become missing.
    ASSERT_EQ(d.at("extendedDelayedDescriptorReplicationFactor").toInt(), MaxMsgLevels);
    for (int i : {99, 103}) {
        EXPECT_TRUE(d.at("airTemperature", i).isDouble()) << i;
        EXPECT_TRUE(d.at("windSpeed", i).isDouble()) << i;
    }
    for (int i = 100; i <= 102; ++i) {
        EXPECT_TRUE(d.at("airTemperature", i).isNull()) << i;
        EXPECT_TRUE(d.at("dewpointTemperature", i).isNull()) << i;
        EXPECT_TRUE(d.at("windDirection", i).isNull()) << i;
        EXPECT_TRUE(d.at("windSpeed", i).isNull()) << i;
        // The encoded pressure is in Pa against hPa in the message, within 10 Pa; pressure and
        // height survive the reject.
        EXPECT_NEAR(d.at("pressure", i).toDouble(), m->levels[i].pressure * 100, 10) << i;
        EXPECT_TRUE(d.at("nonCoordinateGeopotentialHeight", i).isDouble()) << i;
    }
}

TEST_F(CheckViewTest, ModesModifiersSurfaceAndReadOnly)
{
    auto m = CheckSounding(dir.path(), 20);
    // Level 5 without a dew point is used below to show that no humidity bit is set for it.
    m->levels[5].dewPoint = float(MissingValue);
    auto view = open(*m);
    // the surface is never rejected
    view->SelectLevels(0, 3);
    // Shift+F2 rejects the whole level over 0–3, yet level 0 stays 0 while level 1 becomes All.
    QTest::keyClick(view->lbxProfile, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(view->RejectSets()[0], 0);
    EXPECT_EQ(view->RejectSets()[1], J::All);
    // Ctrl accepts
    view->SelectLevels(2, 2);
    // Ctrl accepts: only the height bit is cleared on level 2.
    QTest::keyClick(view->lbxProfile, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(view->RejectSets()[2], J::All & ~J::Height);
    // the mode box: "-" rejects and shows in the captions
    QTest::keyClick(view->lbxProfile, Qt::Key_F1, Qt::ShiftModifier);
    // Shift+F1 switches the mode box to "-", and the button captions take that sign.
    EXPECT_EQ(view->cmbToggleMode->currentText(), "-");
    EXPECT_EQ(view->btnLevRej->text(), "-Урвн(F&2)");
    EXPECT_EQ(view->btnXYRej->text(), "-XY(F&7)");
    view->SelectLevels(5, 5);
    view->btnLevRej->click();
    // Level 5 gets All without Humidity because it has no dew point; its row then starts with 'x'.
    EXPECT_EQ(view->RejectSets()[5], J::All & ~J::Humidity); // no dew point: no humidity bit
    EXPECT_EQ(view->lbxProfile->model()->index(5, 0).data().toString().at(0), 'x');
    // toggle mode: each level by its own state
    QTest::keyClick(view->lbxProfile, Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier);
    view->SelectLevels(1, 3);
    QTest::keyClick(view->lbxProfile, Qt::Key_F5);
    EXPECT_EQ(view->RejectSets()[1], J::All & ~J::Height);
    EXPECT_EQ(view->RejectSets()[2], J::All);
    EXPECT_EQ(view->RejectSets()[3], J::All & ~J::Height);

    // "Сброс" takes the message's sets again and keeps the view edited
    view->btnReset->click();
    EXPECT_EQ(view->RejectSets()[1], 0);
    EXPECT_TRUE(view->Edited());

    // read-only: no reject action, but the mark toggles change the message
    auto ro = open(*m, true);
    ro->SelectLevels(7, 7);
    // Read-only: Shift+F3 leaves the set at 0.
    QTest::keyClick(ro->lbxProfile, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(ro->RejectSets()[7], 0);
    // These three key presses write level flags straight into the message: tropopause, maximum
    // wind and both significant-wind flags. The row then ends with " RMW", and the view does not
    // count as edited.
    QTest::keyClick(ro->lbxProfile, Qt::Key_F2, Qt::ControlModifier);
    QTest::keyClick(ro->lbxProfile, Qt::Key_F6, Qt::AltModifier);
    QTest::keyClick(ro->lbxProfile, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(m->levels[7].flags,
              uint32_t(LevelFlags::Tropopause | LevelFlags::MaxWind | LevelFlags::SignificantWind1 |
                       LevelFlags::SignificantWind2));
    EXPECT_TRUE(ro->lbxProfile->model()->index(7, 0).data().toString().endsWith(" RMW"));
    EXPECT_FALSE(ro->Edited());
}

TEST_F(CheckViewTest, JournalsOfferedOnOpening)
{
    auto m = CheckSounding(dir.path(), 12);
    // an AB journal and a full one
    m->abMessage = true;
    m->levels[2].reject = J::Height;
    m->SaveEdits();
    m->abMessage = false;
    m->levels[2].reject = 0;
    // The second save, without AB, writes the full journal with level 4's wind reject.
    m->levels[4].reject = J::Wind;
    m->SaveEdits();
    // The message itself is cleared, so only the journals carry edits.
    m->levels[4].reject = 0;

    // Answer 2 loads the AB journal into the full message: level 2 gets Height and level 4 stays
    // 0.
    observer.answers = {2}; // the AB journal into the full message
    auto view = open(*m);
    ASSERT_EQ(observer.questions.size(), 1);
    EXPECT_TRUE(observer.questions[0].startsWith(
        "Обнаружены результаты правки данных выпуска: до 100 гПа и всего выпуска\r"));
    EXPECT_EQ(view->RejectSets()[2], J::Height);
    EXPECT_EQ(view->RejectSets()[4], 0);

    // shown modally: OK lets the message go
    observer.answers = {3, 1}; // ignore the journals; not edited, send
    // Answers 3 then 1: the journal offer is ignored, then the not-edited question is answered so
    // that sending proceeds.
    const TCheckViewHooks send = observer.hooks();
    // When CheckReleaseData shows the view modally, its OK button is clicked; true then means the
    // message may be sent.
    pelagor_test::OnModal<TfrmViewCheckData>([](TfrmViewCheckData* v) { v->btnSend->click(); });
    EXPECT_TRUE(CheckReleaseData(nullptr, *m, false, &send));

    // the last button cancels sending
    observer.answers = {4};
    // Answer 4 to the first question cancels; CheckReleaseData returns false and reports the
    // cancel as a message.
    const TCheckViewHooks hooks = observer.hooks();
    EXPECT_FALSE(CheckReleaseData(nullptr, *m, false, &hooks));
    EXPECT_EQ(observer.messages.last(), "Отправка BUFR отменена");
}

TEST_F(CheckViewTest, JournalOfChangedDataIsRefusedWithAMessage)
{
    auto m = CheckSounding(dir.path(), 12);
    // A full journal rejecting all of level 6 is saved for the first processing.
    m->levels[6].reject = J::All;
    m->SaveEdits();
    // the release was processed again: one level more in the middle
    auto changed = CheckSounding(dir.path(), 12);
    // The new message's level 3 pressure differs by 1 hPa, so the saved journal no longer matches
    // it.
    changed->levels[3].pressure -= 1;
    // Answer 1 accepts the offer; loading then fails with a message about the rjII file, and every
    // set stays 0.
    observer.answers = {1};
    auto view = open(*changed);
    ASSERT_EQ(observer.questions.size(), 1);
    EXPECT_TRUE(observer.questions[0].startsWith("Обнаружены результаты правки данных всего"));
    ASSERT_EQ(observer.messages.size(), 1);
    EXPECT_TRUE(observer.messages[0].startsWith("Ошибка загрузки файла rjII\r"));
    for (uint8_t s : view->RejectSets())
        EXPECT_EQ(s, 0);
}

TEST_F(CheckViewTest, OkWarnsOfImplausibleLevelsAndCancelAsksBeforeLosingEdits)
{
    auto m = CheckSounding(dir.path(), 12);
    // Level 8 is 10 m lower than level 7: a falling height.
    m->levels[8].height = m->levels[7].height - 10;
    auto view = open(*m);
    // Answer 1 to "not edited" goes on to the plausibility check; answer 2 to its warning keeps
    // the view open.
    observer.answers = {1, 2}; // not edited: send; then the plausibility warning: edit on
    view->btnSend->click();
    ASSERT_EQ(observer.questions.size(), 2);
    EXPECT_TRUE(observer.questions[0].startsWith("Правка не производилась!"));
    // The warning lists the height of level 8 formatted by QString::arg(double).
    EXPECT_EQ(observer.questions[1],
              QString("Имеются уровни:\r%1 с ошибками по высоте\rЭти уровни необходимо удалить!")
                  .arg(double(m->levels[8].height)));
    EXPECT_TRUE(view->isVisible());

    // rejecting the falling height's level and cancelling: back to the list, then save
    view->SelectLevels(8, 8);
    QTest::keyClick(view->lbxProfile, Qt::Key_F2, Qt::ShiftModifier);
    observer.questions.clear();
    // Answer 1 to the cancel question returns to the list; answer 2 below saves, so the view
    // closes as Rejected, yet the reject reaches the message and the journal.
    observer.answers = {1};
    view->btnCancel->click();
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(observer.questions[0].startsWith("Результаты правки данных выпуска\r"));
    observer.answers = {2};
    view->btnCancel->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->result(), QDialog::Rejected);
    EXPECT_EQ(m->levels[8].reject, J::All);
    EXPECT_TRUE(QFile::exists(m->JournalNameOf(false)));
}

TEST_F(CheckViewTest, ChartsFollowTheSelectionAndZoom)
{
    auto m = CheckSounding(dir.path(), 300);
    m->levels[0].pressure = 1050;
    // A 1050 hPa, 10 °C surface fixes the full pressure top at 1067.5 and puts warmer levels above
    // it.
    m->levels[0].temperature = 10; // the warmest levels are above the surface
    auto view = open(*m);
    TCheckCharts* c = view->charts;
    EXPECT_TRUE(c->trajectoryShown());
    EXPECT_NEAR(c->leftRange(c->ChrtTemp).max, 1067.5, 1e-3);
    // the band follows the list
    view->SelectLevels(40, 60);
    // The band runs from the first selected level's pressure (bottom) to the last one's (top).
    EXPECT_DOUBLE_EQ(c->bandBottom(), m->levels[40].pressure);
    EXPECT_DOUBLE_EQ(c->bandTop(), m->levels[60].pressure);
    // F8 on one level, F9 back
    view->SelectLevels(100, 100);
    // F8 on one level zooms the wind chart from 0.95875·P to 1.0420833·P, a span of about
    // 0.0833·P; the temperature axis spans 6.
    QTest::keyClick(view->lbxProfile, Qt::Key_F8);
    const double P = m->levels[100].pressure;
    EXPECT_NEAR(c->leftRange(c->ChrtWind).min, 0.95875 * P, 1e-3);
    EXPECT_NEAR(c->leftRange(c->ChrtWind).max, 1.0420833 * P, 1e-3);
    EXPECT_NEAR(c->bottomRange(c->ChrtTemp).span(), 5 + 1, 1e-9);
    // F9 restores the full pressure range.
    QTest::keyClick(view->lbxProfile, Qt::Key_F9);
    EXPECT_NEAR(c->leftRange(c->ChrtWind).max, 1067.5, 1e-3);
    // F12 pages
    QTest::keyClick(view->lbxProfile, Qt::Key_F12, Qt::AltModifier);
    EXPECT_EQ(c->currentWidget(), c->ChrtXY);
    QTest::keyClick(view->lbxProfile, Qt::Key_F11);
    EXPECT_EQ(c->currentWidget(), c->ChrtTemp);

    // with rejected-scaling, rejecting the warmest temperatures narrows the axis
    view->cbxRejScaling->setChecked(true);
    const double warmest = c->bottomRange(c->ChrtTemp).max;
    view->SelectLevels(1, 20);
    QTest::keyClick(view->lbxProfile, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_LT(c->bottomRange(c->ChrtTemp).max, warmest);

    // no displacement anywhere: no trajectory page
    auto flat = CheckSounding(dir.path(), 10);
    for (int i = 0; i < 10; ++i)
        flat->levels[i].dLat = MissingValue;
    auto view2 = open(*flat);
    EXPECT_FALSE(view2->charts->trajectoryShown());
}

TEST_F(CheckViewTest, DraggingABandEdgeSelectsTheLevelsInside)
{
    auto m = CheckSounding(dir.path(), 300);
    auto view = open(*m);
    view->resize(1200, 800);
    TCheckCharts* c = view->charts;
    c->showPage(c->ChrtTemp);
    // The short wait lets the resize and page change settle before canvas coordinates are taken.
    QTest::qWait(10);
    view->SelectLevels(100, 120);
    // Replotting makes canvasMap reflect the current scales.
    c->ChrtTemp->replot();
    QWidget* canvas = c->ChrtTemp->canvas();
    const QwtScaleMap y = c->ChrtTemp->canvasMap(QwtPlot::yLeft);
    // Pixel rows of the band edge at level 100 and of level 80, from the left-axis map.
    const int from = int(std::lround(y.transform(m->levels[100].pressure)));
    const int to = int(std::lround(y.transform(m->levels[80].pressure)));
    const int x = canvas->width() / 2;
    MouseDrag(canvas, Qt::LeftButton, QPoint(x, from), QPoint(x, to));
    // snapped to levels: the run starts near level 80 and still ends at 120
    EXPECT_NEAR(view->SelFirst(), 80, 1);
    EXPECT_EQ(view->SelLast(), 120);
    EXPECT_DOUBLE_EQ(c->bandBottom(), m->levels[view->SelFirst()].pressure);
}

TEST_F(CheckViewTest, MouseZoomKeepsFivePercentOfPressure)
{
    auto m = CheckSounding(dir.path(), 1200);
    auto view = open(*m);
    view->resize(1200, 800);
    TCheckCharts* c = view->charts;
    c->showPage(c->ChrtTemp);
    QTest::qWait(10);
    c->ChrtTemp->replot();
    QWidget* canvas = c->ChrtTemp->canvas();
    const QwtScaleMap y = c->ChrtTemp->canvasMap(QwtPlot::yLeft);
    const auto drag = [canvas](QPoint from, QPoint to) {
        MouseDrag(canvas, Qt::LeftButton, from, to);
    };
    // right and down zooms: 500-510 hPa is widened to 5 % around its middle
    const QPoint top(20, int(std::lround(y.transform(500))));
    // A drag from upper left to lower right zooms; here it covers 500–510 hPa.
    const QPoint bottom(canvas->width() - 20, int(std::lround(y.transform(510))));
    // Diagnostic output only; it checks nothing.
    fprintf(stderr, "top %d,%d bottom %d,%d canvas %dx%d\n", top.x(), top.y(), bottom.x(),
            bottom.y(), canvas->width(), canvas->height());
    drag(top, bottom);
    const TAxisRange p = c->leftRange(c->ChrtTemp);
    // (a pixel is about 0.7 hPa here)
    EXPECT_NEAR(p.min, 492.4, 0.7);
    EXPECT_NEAR(p.max, 517.6, 0.7);
    EXPECT_NEAR(p.span(), 0.05 * (p.min + p.max) / 2, 1e-6);
    // the horizontal axes fit the temperatures and dew points of that layer, with the margin
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < m->levelCount; ++i) {
        const tMsgLevel& l = m->levels[i];
        // The relative slack of 1e-4 keeps levels lying exactly on the zoom limits; the axis is
        // expected to hold their extremes plus 0.5 on each side.
        if (l.pressure >= p.min * (1 - 1e-4) && l.pressure <= p.max * (1 + 1e-4)) {
            lo = std::min({lo, double(l.temperature), double(l.dewPoint)});
            hi = std::max({hi, double(l.temperature), double(l.dewPoint)});
        }
    }
    EXPECT_NEAR(c->bottomRange(c->ChrtTemp).min, lo - 0.5, 1e-4);
    EXPECT_NEAR(c->bottomRange(c->ChrtTemp).max, hi + 0.5, 1e-4);
    // left and up: back to the full ranges
    drag(bottom, top);
    EXPECT_EQ(c->leftRange(c->ChrtTemp).max, c->fullRanges().p.max);
    EXPECT_EQ(c->bottomRange(c->ChrtTemp).min, c->fullRanges().t.min);

    // a right-button drag scrolls, but never past the full range
    const auto pan = [canvas](QPoint from, QPoint to) {
        MouseDrag(canvas, Qt::RightButton, from, to);
    };
    drag(top, bottom);
    const TAxisRange zoomed = c->leftRange(c->ChrtTemp);
    // A 40-pixel right-button drag shifts the window to lower pressures while keeping the span
    // within about 10 % (0.1 in log).
    pan(QPoint(100, 300), QPoint(100, 340)); // the profile moves down: lower pressures show
    EXPECT_LT(c->leftRange(c->ChrtTemp).max, zoomed.max);
    EXPECT_NEAR(std::log(c->leftRange(c->ChrtTemp).span()), std::log(zoomed.span()), 0.1);
    // A drag far past the canvas must not scroll below the full range's minimum.
    pan(QPoint(100, 100), QPoint(100, 2000)); // too far: nothing moves
    EXPECT_GE(c->leftRange(c->ChrtTemp).min, c->fullRanges().p.min);
}

TEST_F(CheckViewTest, NoLevelsOrNoPressureOpenWithoutHarm)
{
    // A message with no levels, only a release file name.
    TestUAMessage empty;
    empty.releaseFile = dir.filePath("empty.info");
    auto view = open(empty);
    // Keys on an empty list must do nothing: no selection (-1), not edited, and default full
    // ranges of 1150 to 3.3 hPa.
    QTest::keyClick(view->lbxProfile, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(view->lbxProfile, Qt::Key_F8);
    EXPECT_EQ(view->SelFirst(), -1);
    EXPECT_FALSE(view->Edited());
    EXPECT_DOUBLE_EQ(view->charts->fullRanges().p.max, 1150);
    EXPECT_DOUBLE_EQ(view->charts->fullRanges().p.min, 3.3);

    auto m = CheckSounding(dir.path(), 10);
    // Missing and zero pressures on levels 0 and 1 are skipped by the band, which then spans
    // levels 2 and 3.
    m->levels[0].pressure = float(MissingValue);
    m->levels[1].pressure = 0;
    auto v2 = open(*m);
    v2->SelectLevels(0, 3);
    EXPECT_DOUBLE_EQ(v2->charts->bandBottom(), m->levels[2].pressure);
    EXPECT_DOUBLE_EQ(v2->charts->bandTop(), m->levels[3].pressure);
    // The row of level 0 shows its index, then a dash where the pressure would be.
    EXPECT_TRUE(v2->lbxProfile->model()->index(0, 0).data().toString().startsWith("    0      -"));
}

} // namespace
