// The main window with its graphs: a launch processed by the window, a special point added by a
// click on its temperature zoom graph, the TEMP report on its tab, and the auto-update reload.
#include "base/user_prompts.h"
#include "form_main.h"
#include "launch/launch_info.h"
#include "support/graph_test_support.h"
#include "zoomer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <cmath>

namespace {

using namespace graph_test;

// Answers every question with yes and keeps the warnings.
struct YesPrompts : UserPrompts {
    QStringList warnings;
    bool question(const QString&, const QString&) override { return true; }
    void warning(const QString&, const QString& text) override { warnings << text; }
    void progress(int) override {}
};

TEST(FormMainGraphs, ClickAddsASpecialPointTheTempTabFollowsAndAReloadKeepsIt)
{
    app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = generate(dir.path(), {"--burst-height", "12000"});
    ASSERT_FALSE(path.isEmpty());

    FormMain w;
    w.prompts = std::make_unique<YesPrompts>();
    w.resize(1200, 900);
    w.show();
    currentLaunchPath = path.left(path.size() - 4); // the launch path ends in the '.' before "info"
    w.process_data(currentLaunchPath);
    ASSERT_TRUE(w.launch && w.launch->profile_ok);
    w.noLaunch = false;
    w.needRepaint();
    ASSERT_TRUE(w.zoomZoomerTermo && w.zoomerTermo);

    QwtPlot* zoom = w.ui->qwtPlotTermoZoom;
    bringToFront(zoom);
    const profile_level* free = freeTemperatureLevel(zoom, *w.launch);
    ASSERT_TRUE(free);
    const float height = free->height;
    const QString tempBefore = w.ui->text_kn04->toPlainText();
    QwtPlotCurve* special = curveTitled(zoom, "spxTempCurveZoom");
    const size_t before = special->dataSize();

    click(zoom, canvasPoint(zoom, QPointF(free->temperature, height / 1000.0)), Qt::LeftButton);
    EXPECT_EQ(special->dataSize(), before + 1);
    const profile_level* marked = nullptr;
    for (const auto& lv : w.launch->levels)
        if (lv.added_t)
            marked = &lv;
    ASSERT_TRUE(marked);
    EXPECT_LT(std::fabs(marked->height - height), 10.0f);
    const float time = marked->time;
    EXPECT_NE(w.ui->text_kn04->toPlainText(), tempBefore);
    const QString tempAfter = w.ui->text_kn04->toPlainText();

    // The auto-update reload: the zoomers in use go away only once back in the event loop, the
    // drag window stays where it was, and the saved edit is read back.
    QPointer<Zoomer> oldEditor = w.zoomZoomerTermo;
    const QPointF window = w.zoomerTermo->windowCentre();
    w.update_launch();
    EXPECT_TRUE(oldEditor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(oldEditor);
    ASSERT_TRUE(w.zoomZoomerTermo && w.launch);
    EXPECT_EQ(w.zoomerTermo->windowCentre(), window);
    bool kept = false;
    for (const auto& lv : w.launch->levels)
        if (std::fabs(lv.time - time) < 0.5f)
            kept = lv.sp_t;
    EXPECT_TRUE(kept);
    EXPECT_EQ(w.ui->text_kn04->toPlainText(), tempAfter);
}

} // namespace
