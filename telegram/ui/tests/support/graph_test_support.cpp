#include "graph_test_support.h"

#include "launch/launch_info.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QProcess>
#include <QStackedWidget>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

namespace graph_test {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "graph_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

QString generate(const QString& folder, const QStringList& arguments)
{
    const QString program =
        qEnvironmentVariable("STATION_BINARY_DIR") + "/tools/flightgen/flightgen";
    QProcess p;
    p.start(program, QStringList{"--folder", folder, "--name", "launch"} + arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "flightgen failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    return folder + "/launch.info";
}

QwtPlotCurve* curveTitled(QwtPlot* plot, const QString& title)
{
    for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
        if (item->title().text() == title)
            return static_cast<QwtPlotCurve*>(item);
    return nullptr;
}

QPoint canvasPoint(QwtPlot* plot, QPointF p)
{
    return QPoint(qRound(plot->transform(QwtPlot::xBottom, p.x())),
                  qRound(plot->transform(QwtPlot::yLeft, p.y())));
}

void click(QwtPlot* plot, QPoint pos, Qt::MouseButton button)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, button, button, Qt::NoModifier);
    QApplication::sendEvent(plot->canvas(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot->canvas(), &release);
}

void bringToFront(QwtPlot* plot)
{
    for (QWidget* w = plot; w->parentWidget(); w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            stack->setCurrentWidget(w);
    QApplication::processEvents();
    plot->replot();
}

const profile_level* freeTemperatureLevel(QwtPlot* zoom, const launch_info& launch)
{
    QwtPlotCurve* special = curveTitled(zoom, "spxTempCurveZoom");
    if (!special)
        return nullptr;
    const QRect inside = zoom->canvas()->contentsRect().adjusted(20, 20, -20, -20);
    for (size_t i = 1; i + 1 < launch.levels.size(); ++i) {
        const profile_level& lv = launch.levels[i];
        const QPoint p = canvasPoint(zoom, QPointF(lv.temperature, lv.height / 1000.0));
        if (lv.sp_t || !inside.contains(p))
            continue;
        bool free = true;
        for (size_t k = 0; k < special->dataSize() && free; ++k)
            free = QLineF(p, canvasPoint(zoom, special->sample(k))).length() >= 40;
        if (free)
            return &lv;
    }
    return nullptr;
}

} // namespace graph_test
