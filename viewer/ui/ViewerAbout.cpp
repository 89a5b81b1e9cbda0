/*
 * Fills the shared About box with the viewer's caption and product line, and shows it modally.
 */
#include "ViewerAbout.h"

TAboutInfo ViewerAboutInfo()
{
    TAboutInfo info;
    info.Caption = QString::fromUtf8("Архив Vestrel");
    info.Product = QString::fromUtf8("Vestrel - просмотр архива выпусков");
    return info;
}

void ShowViewerAbout(QWidget* Owner)
{
    TAboutBox box(ViewerAboutInfo(), Owner);
    box.exec();
}
