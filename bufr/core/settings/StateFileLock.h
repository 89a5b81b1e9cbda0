#pragma once
// The lock that runs of Pelagor take on the state file ASCVAR.CNF before they read, use and
// write its sequence numbers: a lock file beside it (the state file's name followed by ".lock").
// Two runs at once - a window and a batch, or two batches - thus never take the same number.
// A lock left by a process that is gone is taken over at once; a live one is waited for.

#include <QString>
#include <memory>

class QLockFile;

class TStateFileLock {
public:
    // How long a run waits for the lock before it gives up.
    static constexpr int DefaultTimeoutMs = 5000;

    // Takes the lock of StateFile, waiting at most TimeoutMs. InOutError "Файл состояния ...
    // занят другой копией Pelagor" when it does not come.
    explicit TStateFileLock(const QString& StateFile, int TimeoutMs = DefaultTimeoutMs);
    ~TStateFileLock();
    TStateFileLock(const TStateFileLock&) = delete;
    TStateFileLock& operator=(const TStateFileLock&) = delete;

    // The lock file of StateFile.
    static QString LockFileOf(const QString& StateFile);

private:
    std::unique_ptr<QLockFile> m_lock;
};
