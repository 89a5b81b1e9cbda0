#pragma once
// Helpers of the chart tests: the application, a synthetic launch loaded through the
// archive's loaders, and pixel counts of what a chart shows.

#include <QColor>
#include <QString>
#include <QTemporaryDir>

class QApplication;
class QWidget;
class TArchive;
class TChartPlot;

namespace chart_test {

// Never destroyed: a shown widget's platform window must not outlive the thread data at exit.
QApplication& app();

// A launch of the flight generator with the telegram generator's tables beside it.
struct SyntheticLaunch {
    QTemporaryDir folder;
    QString base; // folder and base name of the launch files
};
// Rising at AscentRate m/s to BurstHeight, samples every Interval s.
SyntheticLaunch* WriteLaunch(double AscentRate, double BurstHeight, double Interval);

// Loads the primary ТАЭ-3 table (LastPrimFile set to it), the profile table, the telemetry and
// the coordinates of the launch.
void LoadPrimary(TArchive& Archive, const SyntheticLaunch& Launch);

// Shows the widget at the given size and lets it lay out and paint.
void ShowAt(QWidget* Widget, int Width, int Height);
// Pixels of the chart's drawing area in a clear colour (curves; not the white background, the
// grey grid or black).
int ColouredPixels(TChartPlot* Plot);
// Pixels of exactly that colour.
int PixelsOf(TChartPlot* Plot, const QColor& Colour);

} // namespace chart_test
