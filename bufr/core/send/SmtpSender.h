#pragma once
// Sending one mail by SMTP: the message is built (MimeMessage), the client connects, switches
// to TLS as configured (required when configured: no plain-text fall-back), logs in, announces
// the sender with the message size and every recipient, and sends the data. The mail goes out
// only after a successful authentication; the first refused address ends the sending. Server
// certificates are verified (CAFile, or the system's authorities) unless Insecure is set.

#include "send/SendCommon.h"
#include "send/SmtpTask.h"

#include <QStringList>

// The message description of Task (addresses, subject, body or attachment, settings).
MimeMessageParts MimePartsOf(const tSMTPTaskRecord& Task);

// The envelope recipients: ToList, CCList and BCCList, each item reduced to its address.
// False when the first item names no address (the sending then fails); later items without
// an address add nothing.
bool EnvelopeRecipients(const QString& ToList, const QString& CCList, const QString& BCCList,
                        QStringList& Addresses);

// Sends the mail of Task. Never throws.
SendResult SendMailBySmtp(const tSMTPTaskRecord& Task, const SendEvents& Events,
                          const CancelFlag& Cancel);
