// The send dialogs driven offscreen: the dialog's result is the transfer's result whatever
// closes it, the close box stops a running transfer before the dialog goes, and failures keep
// the dialog open with the failed step's text.

#include "dlgSendFTP2.h"
#include "dlgSendSMTP.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One QApplication for the test program, made on the first call. argc and argv are static because
// QApplication keeps references to them for its lifetime.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "send_dialogs_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Calls Step every 10 ms while a modal dialog runs, until it returns true.
void whileModal(const std::function<bool(TfrmSendProgress*)>& Step)
{
    // The timer is made on the heap and deletes itself once Step returns true, so it outlives this
    // function and keeps ticking inside the dialog's exec. Until the dialog is shown,
    // activeModalWidget is null or not a TfrmSendProgress, and the tick does nothing.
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

SendResult sentResult()
{
    SendResult r;
    r.Outcome = SendOutcome::Sent;
    r.Phase = QStringLiteral("Загрузка завершена успешно");
    return r;
}

} // namespace

// The transfer reports a phase and a progress, then returns Sent. Step waits for OK to turn on,
// checks that cancel is off, then closes through the close box. The expectations show that the
// final phase is the result's Phase, while the progress keeps the last reported text.
TEST(SendDialog, SuccessClosedByTheCloseBoxCountsAsSent)
{
    application();
    TfrmSendProgress dialog(nullptr, [](const SendEvents& e, const CancelFlag&) {
        e.Phase(QStringLiteral("Загрузка бюллетеня"), false);
        e.Progress(QStringLiteral("5/5"));
        return sentResult();
    });
    dialog.setCaptions(QStringLiteral("Загрузка x"), QStringLiteral("Загружен x"),
                       QStringLiteral("Ошибка x"));
    whileModal([](TfrmSendProgress* d) {
        if (!d->okButton()->isEnabled())
            return false;
        EXPECT_FALSE(d->cancelButton()->isEnabled());
        d->close();
        return true;
    });
    dialog.exec();
    EXPECT_TRUE(dialog.sent());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Загружен x"));
    EXPECT_EQ(dialog.phaseText(), QStringLiteral("Загрузка завершена успешно"));
    EXPECT_EQ(dialog.progressText(), QStringLiteral("5/5"));
}

// The transfer spins until its cancel flag is set, so only the dialog's close can end it.
// stayedOpen is read right after close() and shows the dialog did not hide at once; returned being
// true after exec shows the transfer function had ended by then.
TEST(SendDialog, CloseBoxStopsTheTransferBeforeTheDialogGoes)
{
    application();
    std::atomic<bool> returned{false};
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
    whileModal([&stayedOpen](TfrmSendProgress* d) {
        if (!d->running())
            return false;
        d->close();
        stayedOpen = d->isVisible();
        return true;
    });
    dialog.exec();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(returned);
    EXPECT_FALSE(dialog.sent());
}

// Port 1 on the loopback address with a one-second connect timeout makes the connection fail fast.
// Step waits for the cancel button's failed-state caption, then checks the phase, the caption made
// of the source's base name and the final name ("/spool/TTAA" gives TTAA), that the password is
// absent from the status and that OK stays off. Clicking cancel ends the dialog, and the send
// reports false.
TEST(SendDialog, FailedUploadStaysOpenUntilCancelled)
{
    application();
    tFTPTaskRecord task;
    task.Host = QStringLiteral("127.0.0.1");
    task.Port = 1; // nothing listens there
    task.User = QStringLiteral("u");
    task.Password = QStringLiteral("secret");
    task.ConnectTimeout = 1000;
    task.Data = "bulletin";
    task.SourceName = QStringLiteral("/spool/TTAA");
    task.FinalName = QStringLiteral("RUMS00000001.a");
    task.TempName = task.FinalName + QStringLiteral(".tmp");
    whileModal([](TfrmSendProgress* d) {
        if (d->cancelButton()->text() != QStringLiteral("Отмена"))
            return false;
        EXPECT_EQ(d->phaseText(), QStringLiteral("Ошибка подключения к серверу"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ошибка TTAA/RUMS00000001.a"));
        EXPECT_FALSE(d->statusText().contains(QStringLiteral("secret")));
        EXPECT_FALSE(d->okButton()->isEnabled());
        d->cancelButton()->click();
        return true;
    });
    EXPECT_FALSE(SendByFtp(nullptr, task));
}

// The port is given after a colon in Host. After the failure the caption holds the subject, and
// the send reports false once cancel is clicked.
TEST(SendDialog, FailedMailStaysOpenWithItsSubjectInTheCaption)
{
    application();
    tSMTPTaskRecord task;
    task.Host = QStringLiteral("127.0.0.1:1");
    task.Login = QStringLiteral("u");
    task.Password = QStringLiteral("secret");
    task.Subject = QStringLiteral("TTAA:20240512-06");
    task.From = QStringLiteral("station@example.org");
    task.ToList = QStringLiteral("gts@example.org");
    task.Body = QStringLiteral("TTAA=");
    task.Timeout = 1000;
    whileModal([](TfrmSendProgress* d) {
        if (d->cancelButton()->text() != QStringLiteral("Отмена"))
            return false;
        EXPECT_EQ(d->phaseText(), QStringLiteral("Ошибка отправки.."));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Отправка:TTAA:20240512-06"));
        d->cancelButton()->click();
        return true;
    });
    EXPECT_FALSE(SendBySmtp(nullptr, task));
}
