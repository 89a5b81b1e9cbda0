// The flight-quality graph slot of the main window.
#include "form_main.h"
#include "meteo_graphs.h"

#include <QComboBox>

void FormMain::qualityRepaint()
{
    MeteoGraphs::drawQualityGraph(ui->qualityPlot, launch.get(), ui->cb_qualityTermo->currentIndex());
}
