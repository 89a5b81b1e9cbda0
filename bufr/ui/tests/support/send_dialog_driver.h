#pragma once
// Driving the modal send dialogs offscreen: one application for the test program, and a
// timer that acts on the dialog while it runs modally.

#include "dlgSendProgress.h"

#include <functional>

class QApplication;

QApplication& SendTestApplication();

// Calls Step every 10 ms while a modal send dialog runs, until it returns true.
void WhileSendDialogModal(const std::function<bool(TfrmSendProgress*)>& Step);
