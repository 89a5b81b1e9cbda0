// The FTP dialog: a failed upload keeps the dialog open with the failed step's text.

#include "dlgSendFTP2.h"
#include "support/send_dialog_driver.h"

#include <QPushButton>
#include <gtest/gtest.h>

TEST(SendDialog, FailedUploadStaysOpenUntilCancelled)
{
    SendTestApplication();
    tFTPTaskRecord task;
    task.Host = QStringLiteral("127.0.0.1");
    task.Port = 1; // nothing listens there
    task.User = QStringLiteral("u");
    task.Password = QStringLiteral("secret");
    // A one-second connect timeout lets the refused connection fail quickly.
    task.ConnectTimeout = 1000;
    task.Data = "bulletin";
    task.SourceName = QStringLiteral("/spool/TTAA");
    task.FinalName = QStringLiteral("RUMS00000001.a");
    task.TempName = task.FinalName + QStringLiteral(".tmp");
    // The handler keeps returning false until the cancel button shows this caption. Then it checks
    // the failed state and ends the dialog by Cancel.
    WhileSendDialogModal([](TfrmSendProgress* d) {
        if (d->cancelButton()->text() != QStringLiteral("Отмена"))
            return false;
        EXPECT_EQ(d->phaseText(), QStringLiteral("Ошибка подключения к серверу"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ошибка TTAA/RUMS00000001.a"));
        // The status text must not show the password.
        EXPECT_FALSE(d->statusText().contains(QStringLiteral("secret")));
        EXPECT_FALSE(d->okButton()->isEnabled());
        d->cancelButton()->click();
        return true;
    });
    // A failed upload that is cancelled makes SendByFtp return false.
    EXPECT_FALSE(SendByFtp(nullptr, task));
}
