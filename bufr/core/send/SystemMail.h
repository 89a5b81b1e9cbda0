#pragma once
// Mail through the desktop's own mail client, or through a sendmail-compatible command.
//
// Without a command, xdg-email is started with an argument list (never a shell): it opens the
// mail client's compose window with the subject, text, attachment and recipients, and the
// observer sends the mail there. xdg-email returns once the window is open, so its success
// means "handed to the mail client"; a client that keeps it waiting longer than WaitMs counts
// as open. With a command (ZOLK.CNF [SYSMAIL] Command, e.g. "/usr/sbin/sendmail -i --") the
// complete message goes to the command's standard input, the recipients' addresses follow its
// arguments, and its exit status says whether the mail was accepted; nothing is interactive.

#include <QString>
#include <QStringList>

class TMyIniFile;

struct SystemMailSettings {
    QString Command;    // empty: xdg-email
    int WaitMs = 10000; // how long xdg-email, or the command, may take
};

// ZOLK.CNF [SYSMAIL] Command (empty by default).
void ReadSystemMailSettings(const TMyIniFile& Ini, SystemMailSettings& Settings);

struct SystemMailMessage {
    QString Subject;
    QString Note;            // the text; empty for a BUFR part
    QStringList Attachments; // file paths; at most one is supported in command mode
    QStringList To, CC, BCC; // one address text per entry
    QString From;            // the sender: used in command mode only (the client knows its own)
};

// 0 when the mail was handed over (xdg-email) or accepted (command); -1 when the program is
// missing or cannot be started (xdg-email's status 3 too); otherwise the program's non-zero
// status, or 1 when it crashed, timed out (command) or the message could not be built (an
// address that the program would get as an argument beginning with '-', a header value with a
// line break, an unreadable attachment). The command runs in a process group of its own; when
// it times out the whole group is ended, so that no process it started delivers the mail later.
int SendSystemMail(const SystemMailMessage& Mail, const SystemMailSettings& Settings);
