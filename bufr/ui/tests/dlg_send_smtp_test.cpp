// The SMTP dialog: a failed mail keeps the dialog open with its subject in the caption.

#include "dlgSendSMTP.h"
#include "support/send_dialog_driver.h"

#include <QPushButton>
#include <gtest/gtest.h>

TEST(SendDialog, FailedMailStaysOpenWithItsSubjectInTheCaption)
{
    SendTestApplication();
    tSMTPTaskRecord task;
    // The port is given inside the host string; nothing listens on port 1.
    task.Host = QStringLiteral("127.0.0.1:1");
    task.Login = QStringLiteral("u");
    task.Password = QStringLiteral("secret");
    task.Subject = QStringLiteral("TTAA:20240512-06");
    task.From = QStringLiteral("station@example.org");
    task.ToList = QStringLiteral("gts@example.org");
    task.Body = QStringLiteral("TTAA=");
    // A one-second timeout makes the failure come quickly.
    task.Timeout = 1000;
    // The handler waits until the cancel caption appears, then checks the failed state and ends
    // the dialog by Cancel.
    WhileSendDialogModal([](TfrmSendProgress* d) {
        if (d->cancelButton()->text() != QStringLiteral("Отмена"))
            return false;
        EXPECT_EQ(d->phaseText(), QStringLiteral("Ошибка отправки.."));
        // The caption carries the task's subject.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Отправка:TTAA:20240512-06"));
        d->cancelButton()->click();
        return true;
    });
    // A failed mail that is cancelled makes SendBySmtp return false.
    EXPECT_FALSE(SendBySmtp(nullptr, task));
}
