#pragma once
// TfrmSendSMTP: sending one mail by SMTP in a modal progress dialog.

#include "dlgSendProgress.h"
#include "send/SmtpTask.h"

class TfrmSendSMTP : public TfrmSendProgress {
    Q_OBJECT
public:
    // The dialog borrows Task (the main window owns it) for its lifetime.
    TfrmSendSMTP(QWidget* Owner, const tSMTPTaskRecord& Task);
};

// Shows the SMTP dialog modally for Task; true when the mail was sent, however the dialog was
// closed afterwards. The caller reports "Ошибка отправки.." on false.
bool SendBySmtp(QWidget* Owner, const tSMTPTaskRecord& Task);
