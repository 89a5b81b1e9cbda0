// The send dialog driven offscreen: its result is the transfer's result whatever closes it,
// and the close box stops a running transfer before the dialog goes.

#include "support/send_dialog_driver.h"

#include <QPushButton>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// The phase text given here is the one the dialog must show after success.
SendResult sentResult()
{
    SendResult r;
    r.Outcome = SendOutcome::Sent;
    r.Phase = QStringLiteral("Загрузка завершена успешно");
    return r;
}

} // namespace

TEST(SendDialog, SuccessClosedByTheCloseBoxCountsAsSent)
{
    SendTestApplication();
    // The transfer reports a phase and a progress step, then returns Sent.
    TfrmSendProgress dialog(nullptr, [](const SendEvents& e, const CancelFlag&) {
        e.Phase(QStringLiteral("Загрузка бюллетеня"), false);
        e.Progress(QStringLiteral("5/5"));
        return sentResult();
    });
    dialog.setCaptions(QStringLiteral("Загрузка x"), QStringLiteral("Загружен x"),
                       QStringLiteral("Ошибка x"));
    WhileSendDialogModal([](TfrmSendProgress* d) {
        // The handler waits until OK is enabled, which happens once the transfer has returned;
        // Cancel is disabled by then.
        if (!d->okButton()->isEnabled())
            return false;
        EXPECT_FALSE(d->cancelButton()->isEnabled());
        // Closing by the frame after success must still count as sent.
        d->close();
        return true;
    });
    dialog.exec();
    EXPECT_TRUE(dialog.sent());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Загружен x"));
    // The phase shown comes from the returned result, not from the last Phase event.
    EXPECT_EQ(dialog.phaseText(), QStringLiteral("Загрузка завершена успешно"));
    EXPECT_EQ(dialog.progressText(), QStringLiteral("5/5"));
}

TEST(SendDialog, CloseBoxStopsTheTransferBeforeTheDialogGoes)
{
    SendTestApplication();
    std::atomic<bool> returned{false};
    // The transfer ends only when the stop flag is set, so only the dialog's close can end it.
    TfrmSendProgress dialog(nullptr, [&returned](const SendEvents&, const CancelFlag& stop) {
        while (!stop)
            QThread::msleep(5);
        SendResult r;
        r.Outcome = SendOutcome::Cancelled;
        r.Phase = QStringLiteral("Отмена загрузки бюллетеня");
        returned = true;
        return r;
    });
    bool stayedOpen = false;
    WhileSendDialogModal([&stayedOpen](TfrmSendProgress* d) {
        if (!d->running())
            return false;
        d->close();
        // This is read straight after close: the dialog is still shown because it waits for the
        // transfer to stop.
        stayedOpen = d->isVisible();
        return true;
    });
    dialog.exec();
    EXPECT_TRUE(stayedOpen);
    // The transfer returned before exec ended, so the dialog did not go while the transfer was
    // still running.
    EXPECT_TRUE(returned);
    EXPECT_FALSE(dialog.sent());
}
