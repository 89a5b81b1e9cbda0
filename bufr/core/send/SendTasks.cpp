/*
 * Reads into TSendTasks only the FTP or SMTP sections that the text and BUFR spooling channels
 * select. The mail layout's addresses are laid over the SMTP tasks, and the system-mail settings
 * are read in every case.
 */
#include "send/SendTasks.h"

#include "StationError.h"

namespace {

void readSmtp(const TMyIniFile& ini, const QString& section, const TMailLayout& mail, bool text,
              tSMTPTaskRecord& task)
{
    if (!ReadSMTPTask(ini, section, task))
        throw StationError(section + QStringLiteral("-ошибка загрузки настроек!"));
    // Each layout address replaces the section's own only when it is non-empty, so an empty layout
    // key keeps the section's value.
    if (!mail.MailTo.isEmpty())
        task.ToList = mail.MailTo;
    if (!mail.MailFrom.isEmpty())
        task.From = mail.MailFrom;
    if (!mail.CCTo.isEmpty())
        task.CCList = mail.CCTo;
    if (!mail.BCCTo.isEmpty())
        task.BCCList = mail.BCCTo;
    task.TextMode = text;
}

} // namespace

void ReadSendTasks(const TMyIniFile& Ini, const TSpooling& Spooling, const TMailLayout& TextMail,
                   const TMailLayout& BinMail, TSendTasks& Tasks)
{
    // Channel value 2 selects FTP and 4 selects SMTP. Any other value reads nothing for that
    // channel and leaves its records in Tasks untouched.
    if (Spooling.TLG == 2 && !ReadFTPTask(Ini, QStringLiteral("FTPTXT"), Tasks.FtpTxt))
        throw StationError(QStringLiteral("Ошибка загрузки FTPTXT!"));
    if (Spooling.TLG == 4)
        readSmtp(Ini, QStringLiteral("SMTPTXT"), TextMail, true, Tasks.SmtpTxt);
    if (Spooling.BUFR == 2 && !ReadFTPTask(Ini, QStringLiteral("FTPBIN"), Tasks.FtpBin))
        throw StationError(QStringLiteral("Ошибка загрузки FTPBIN!"));
    if (Spooling.BUFR == 4)
        readSmtp(Ini, QStringLiteral("SMTPBIN"), BinMail, false, Tasks.SmtpBin);
    // The system-mail settings are read whatever the channels are.
    ReadSystemMailSettings(Ini, Tasks.SysMail);
}
