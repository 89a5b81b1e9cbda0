#pragma once
// Pelagor as a station runs it, for the tests between processes: a station folder holding a
// release from a synthetic flight with the configuration beside it, and the pelagor program
// started there (its state file ASCVAR.CNF in that folder, its lock and socket in a runtime
// folder of the test's own).

#include "support/qevra_chain.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <memory>

namespace pelagor_test {

// The limit of a signal spy's wait that is none: however long a busy machine makes the wait
// take, the test's time-out guards a hang.
constexpr int kNoLimitMs = std::numeric_limits<int>::max();
// Waits, events running, until Done holds; likewise without a limit.
void WaitUntil(const std::function<bool()>& Done);
// Waits likewise until a Pelagor whose runtime folder is Runtime takes hand-overs on its socket,
// or Process has ended; whether it takes them.
bool WaitUntilListening(const QString& Runtime, const QProcess& Process);

// A release of station 27612 (system 5) launched at Hour:Minute on 23.11.2026, written into
// Folder with STATION.CNF and BUFRCODES.CNF; Pelagor.CNF without the check view and the telegram
// dialog; ZOLK.CNF with [SPOOLING] Spooling and the further Sections.
QevraChainRelease MakeStation(const QString& Folder, int Hour, int Minute = 40);
void WriteZolk(const QString& Folder, const QString& Spooling, const QString& Sections = {});
// An FTP task section for a server on 127.0.0.1.
QString FtpTask(const QString& Section, int Port);

// The switches that make Station the program folder (state file) and the configuration folder.
QStringList StationSwitches(const QString& Station);

// The pelagor program started in the working folder Folder with Arguments; its runtime folder
// (lock and socket) is Runtime, or, when Runtime is empty, the fallback in the temporary folder.
std::unique_ptr<QProcess> StartPelagor(const QString& Folder, const QString& Runtime,
                                       const QStringList& Arguments);
// Runs it to its end (at most TimeoutMs; by default however long a busy machine makes it take,
// the test's time-out guarding a hang); its exit status, -1 when it crashed or did not end.
// Errors: its error output.
int RunPelagor(const QString& Folder, const QString& Runtime, const QStringList& Arguments,
               QString& Errors, int TimeoutMs = -1);

} // namespace pelagor_test
