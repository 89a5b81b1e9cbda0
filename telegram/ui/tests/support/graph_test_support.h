#pragma once
// Helpers of the graph tests: the application, synthetic launches and clicks placed through a
// plot's own coordinate mapping.
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

class QApplication;
class QwtPlot;
class QwtPlotCurve;
class launch_info;
struct profile_level;

namespace graph_test {

// Never destroyed: a shown widget's platform window must not outlive the thread data at exit.
QApplication& app();

// Writes <folder>/launch.info, .crd, .tu with the flight generator; returns the .info path.
QString generate(const QString& folder, const QStringList& arguments);

QwtPlotCurve* curveTitled(QwtPlot* plot, const QString& title);
QPoint canvasPoint(QwtPlot* plot, QPointF p);
void click(QwtPlot* plot, QPoint pos, Qt::MouseButton button);
// Puts the plot's page in front, so that it has its real size on the screen.
void bringToFront(QwtPlot* plot);

// A level of the temperature profile shown well inside the zoom plot and at least 40 pixels
// from every point of its special-point curve; null when there is none.
const profile_level* freeTemperatureLevel(QwtPlot* zoom, const launch_info& launch);

}  // namespace graph_test
