#pragma once
// tSMTPTaskRecord: one mail, read from a task section of ZOLK.CNF ([SMTPTXT] for text parts,
// [SMTPBIN] for BUFR messages); the send path fills the addresses, subject and body.

#include "send/MimeMessage.h"

#include <QString>

class TMyIniFile;

struct tSMTPTaskRecord {
    bool Mixed = true;      // Mixed: multipart/mixed root
    bool ForceMixed = true; // ForceMixed: empty text part before the attachment
    bool TLS = false;       // TLS: STARTTLS after connecting, required (no plain fall-back)
    bool SSL = false;       // SSL: TLS from the start of the connection
    bool TextMode = true;   // set by the caller: Body is the text (true) or a file path
    bool Raw = true;        // Raw: no charset conversion of the text
    bool Beat = true;       // Beat: read; a stop request is seen within a second anyway
    bool Status = true;     // Status: protocol steps in the progress line
    bool Info = true;       // Info: the server's answers in the status area
    bool Cancel = true;     // Cancel: read; errors and a stop always end the sending here
    MailCharset HeadCharset = MailCharset::KOI8R;   // HeadKod, absolute value modulo 4
    MailCharset TextCharset = MailCharset::KOI8R;   // TextKod, absolute value modulo 4
    MailEncoding Encoding = MailEncoding::SevenBit; // mime, absolute value modulo 6
    int Tick = 1000;       // Tick, ms: absolute value modulo 15000; 0 turns Beat off; at least 150
    QString Host;          // host: name, optionally ":" and port (required)
    QString Subject;       // set by the caller
    QString ToList;        // MailTo
    QString CCList;        // CCTo
    QString BCCList;       // BCCTo
    QString From;          // MailFrom
    QString Body;          // the text, or the path of the file to attach
    QByteArray Attachment; // the octets of that file when the caller read them (set by the caller)
    bool Receipt = false;  // receipt: Return-Receipt-To and Disposition-Notification-To name From
    QString Login;         // login (required)
    QString Password;      // kenwort (required); scrambled when Cipher is set
    bool Cipher = false;   // cipher
    QString Key;           // schlsl, read only with Cipher
    // Keys of our own: the certificate authority of the server's certificate (else the
    // system's), skipping the certificate check (logged), and the network time-out.
    QString CAFile;        // CAFile
    bool Insecure = false; // Insecure
    int Timeout = 60000;   // Timeout, ms: connection and each server answer
};

// Resets Task and reads Section. True when host, login and kenwort are all non-empty. A number
// or switch that is not a whole number, or a port in host that SplitSmtpHost refuses, raises the
// StationError "Проверьте настройки в файле …" of the settings' typed reads (PelagorCnf.h).
bool ReadSMTPTask(const TMyIniFile& Ini, const QString& Section, tSMTPTaskRecord& Task);

// Server name and port of Host: the text up to the first ':' and the text after it, both
// trimmed; DefaultPort when there is no port or it is empty. False, Port being DefaultPort, when
// the port is not a whole number 1..65535.
bool SplitSmtpHost(const QString& Host, int DefaultPort, QString& Name, int& Port);
