#pragma once
// The send tasks of ZOLK.CNF: which FTP and SMTP task sections the channels of [SPOOLING] use,
// read into their task records together with the system-mail settings.

#include "send/FtpTask.h"
#include "send/SmtpTask.h"
#include "send/SystemMail.h"
#include "settings/ZolkCnf.h"

class TMyIniFile;

// The task records of the send channels: [FTPTXT] (text channel 2), [SMTPTXT] (text channel 4),
// [FTPBIN] (BUFR channel 2), [SMTPBIN] (BUFR channel 4), and [SYSMAIL] for system mail.
struct TSendTasks {
    tFTPTaskRecord FtpTxt, FtpBin;
    tSMTPTaskRecord SmtpTxt, SmtpBin;
    SystemMailSettings SysMail;
};

// Reads the task sections that the channels of Spooling use. A section that fails its
// reader's check raises StationError "Ошибка загрузки FTPTXT!", "Ошибка загрузки FTPBIN!" or
// the section name followed by "-ошибка загрузки настроек!". SMTP tasks get their addresses
// from TextMail ([MAILTXT]) and BinMail ([MAILBIN]) and their TextMode.
void ReadSendTasks(const TMyIniFile& Ini, const TSpooling& Spooling, const TMailLayout& TextMail,
                   const TMailLayout& BinMail, TSendTasks& Tasks);
