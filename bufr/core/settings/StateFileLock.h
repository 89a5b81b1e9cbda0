#pragma once
// The lock that runs of Pelagor take on the state file ASCVAR.CNF before they read, use and
// write its sequence numbers: a lock file beside it (the state file's name followed by ".lock").
// Two runs at once - a window and a batch, or two batches - thus never take the same number.
//
// What locks is the system's lock on the open lock file (flock), which ends with the process
// that holds it, however that process ends. The file's content and age mean nothing: a file
// left by a run that was killed or cut off by a power failure - empty, unreadable or of an older
// format - is no lock and is taken at once. Only a live run that holds it is waited for.

#include "StationError.h"

#include <QString>

// The state file's lock could not be taken: no numbers were taken, nothing was sent.
class TStateFileLockError : public InOutError {
public:
    using InOutError::InOutError;
};

// The state file is held by a live run that did not let it go in time.
class TStateFileBusy : public TStateFileLockError {
public:
    using TStateFileLockError::TStateFileLockError;
};

class TStateFileLock {
public:
    // How long a run waits for the lock before it gives up.
    static constexpr int DefaultTimeoutMs = 5000;

    // Takes the lock of StateFile, waiting at most TimeoutMs (0: one attempt).
    // TStateFileBusy "Файл состояния ... занят другой копией Pelagor" when a live run holds it
    // all that time; TStateFileLockError "Не удалось создать файл блокировки ..." when the lock
    // file cannot be made, opened or locked.
    explicit TStateFileLock(const QString& StateFile, int TimeoutMs = DefaultTimeoutMs);
    ~TStateFileLock();
    TStateFileLock(const TStateFileLock&) = delete;
    TStateFileLock& operator=(const TStateFileLock&) = delete;

    // The lock file of StateFile.
    static QString LockFileOf(const QString& StateFile);

private:
    QByteArray path;
    int fd = -1;
};
