#pragma once
// The viewer's About box: the shared box with the viewer's caption and product line.

#include "AboutBox.h"

TAboutInfo ViewerAboutInfo();
// Shows the box modally over Owner and frees it when it closes.
void ShowViewerAbout(QWidget* Owner);
