/*
 * Runs one mail send inside the shared progress dialog. The lambda captures Task by reference and
 * calls SendMailBySmtp on the dialog's worker. SendBySmtp shows the dialog modally and reports
 * sent().
 */
#include "dlgSendSMTP.h"

#include "send/SmtpSender.h"

TfrmSendSMTP::TfrmSendSMTP(QWidget* Owner, const tSMTPTaskRecord& Task)
    : TfrmSendProgress(Owner, [&Task](const SendEvents& e, const CancelFlag& c) {
          return SendMailBySmtp(Task, e, c);
      })
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setCaptions(QStringLiteral("Отправка:") + Task.Subject,
                QStringLiteral("Отправлено:") + Task.Subject, QString());
    setWindowTitle(QStringLiteral("Отправка:") + Task.Subject);
    setCancelCaption(QStringLiteral("&Прервать"));
    // A cancelled send closes the window at once rather than leaving it open with its final texts.
    setCloseWhenCancelled(true);
}

bool SendBySmtp(QWidget* Owner, const tSMTPTaskRecord& Task)
{
    TfrmSendSMTP dialog(Owner, Task);
    dialog.exec();
    return dialog.sent();
}
