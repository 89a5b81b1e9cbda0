// The trajectory exports of the "Экспорт траектории" menu.
#include "MainWindow.h"

void TfmMainFrm::idGMStaticClick()
{
    exportTrajectory(false);
}

void TfmMainFrm::idKMLClick()
{
    exportTrajectory(true);
}

void TfmMainFrm::exportTrajectory(bool Kml)
{
    Q_UNUSED(Kml);
    message(QString::fromUtf8("Экспорт траектории пока недоступен"));
}
