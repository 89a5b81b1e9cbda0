#include "settings/StateFileLock.h"

#include "StationError.h"

#include <QFileInfo>
#include <QLockFile>

TStateFileLock::TStateFileLock(const QString& StateFile, int TimeoutMs)
    : m_lock(std::make_unique<QLockFile>(LockFileOf(StateFile)))
{
    // Only a lock whose process is gone counts as stale, however long it has been held.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(TimeoutMs))
        return;
    const QString path = QFileInfo(StateFile).absoluteFilePath();
    if (m_lock->error() == QLockFile::LockFailedError)
        throw InOutError(QStringLiteral("Файл состояния %1 занят другой копией Pelagor: номера "
                                        "бюллетеней не получены, сообщение не отправлено")
                             .arg(path));
    throw InOutError(QStringLiteral("Не удалось создать файл блокировки %1: номера бюллетеней не "
                                    "получены, сообщение не отправлено")
                         .arg(LockFileOf(path)));
}

TStateFileLock::~TStateFileLock() = default;

QString TStateFileLock::LockFileOf(const QString& StateFile)
{
    return StateFile + QStringLiteral(".lock");
}
