#pragma once
// What the FTP and SMTP senders share: the result of one transfer, the events a transfer
// reports while it runs (phase, status and progress texts), the cancel flag, and the checks
// that keep outside text out of protocol lines and remote paths.
//
// A sender runs synchronously on the caller's thread (the dialogs run it on a worker thread);
// events are called on that thread. Cancelling is setting the flag from any thread: the
// transfer stops at its next network wait and reports Cancelled.

#include <QString>
#include <atomic>
#include <functional>

enum class SendOutcome {
    Sent,
    Failed,
    Cancelled
};

struct SendResult {
    SendOutcome Outcome = SendOutcome::Failed;
    QString Phase;  // the last phase text (the failure's text on failure)
    QString Detail; // the server's last answer or the library's error text
    bool sent() const { return Outcome == SendOutcome::Sent; }
};

struct SendEvents {
    // Phase line; Alarm asks for the red colour of a failed server-side step.
    std::function<void(const QString& Text, bool Alarm)> Phase;
    // Status area: connection events and server answers (secrets removed).
    std::function<void(const QString& Text)> Status;
    // Progress line.
    std::function<void(const QString& Text)> Progress;
};

using CancelFlag = std::atomic<bool>;

// Calls curl_global_init once per process.
void InitNetworkLibrary();

// A protocol or debug line with its secrets replaced by "****": the argument of PASS and of
// AUTH, and the lines a client sends in answer to a 334 challenge. Answer334 tells that the
// previous server line was a 334 challenge.
QString RedactProtocolLine(const QString& Line, bool Answer334);

// True when Value may stand in a mail header or a protocol line: no CR, LF or NUL.
bool IsSafeHeaderValue(const QString& Value);

// True when Name is a plain remote file name: not empty, not "." or "..", without '/', '\\',
// ".." and control characters.
bool IsSafeRemoteName(const QString& Name);
