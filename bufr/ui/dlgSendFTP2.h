#pragma once
// TfrmSendFTP: the FTP upload of one bulletin in a modal progress dialog.

#include "dlgSendProgress.h"
#include "send/FtpTask.h"

class TfrmSendFTP : public TfrmSendProgress {
    Q_OBJECT
public:
    // The dialog borrows Task (the main window owns it) for its lifetime.
    TfrmSendFTP(QWidget* Owner, tFTPTaskRecord& Task);
};

// Shows the FTP dialog modally for Task; true when the upload succeeded, however the dialog
// was closed afterwards. The caller reports "Ошибка отправки.." on false.
bool SendByFtp(QWidget* Owner, tFTPTaskRecord& Task);
