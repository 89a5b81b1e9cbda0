/*
 * Binds the send progress dialog to an FTP upload of the borrowed task, with FTP captions for each
 * state and the dialog kept open after a cancel. SendByFtp runs it modally and returns whether it
 * sent.
 */
#include "dlgSendFTP2.h"

#include "send/FtpSender.h"

TfrmSendFTP::TfrmSendFTP(QWidget* Owner, tFTPTaskRecord& Task)
    : TfrmSendProgress(Owner, [&Task](const SendEvents& e, const CancelFlag& c) {
          return UploadByFtp(Task, e, c);
      })
{
    setCaptions(FtpCaption(QStringLiteral("Загрузка "), Task),
                FtpCaption(QStringLiteral("Загружен "), Task),
                FtpCaption(QStringLiteral("Ошибка "), Task));
    setCloseWhenCancelled(false);
}

bool SendByFtp(QWidget* Owner, tFTPTaskRecord& Task)
{
    TfrmSendFTP dialog(Owner, Task);
    dialog.exec();
    return dialog.sent();
}
