/*
 * Gives the send dialog tests one QApplication and a self-deleting 10 ms timer that hands the
 * active modal TfrmSendProgress to a step function until it reports done. The timer is started
 * before exec, so its ticks run inside the dialog's modal loop.
 */
#include "support/send_dialog_driver.h"

#include <QApplication>
#include <QTimer>

QApplication& SendTestApplication()
{
    static int argc = 1;
    static char name[] = "send_dialog_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

void WhileSendDialogModal(const std::function<bool(TfrmSendProgress*)>& Step)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, Step] {
        auto* dialog = qobject_cast<TfrmSendProgress*>(QApplication::activeModalWidget());
        if (dialog && Step(dialog)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}
