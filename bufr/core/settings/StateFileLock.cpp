#include "settings/StateFileLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether Fd is still the file named Path: a run removes its lock file as it lets go, so a run
// that opened the file before then holds a file that no longer counts and opens the path anew.
bool isFileAt(int Fd, const QByteArray& Path)
{
    struct stat held, named;
    return fstat(Fd, &held) == 0 && stat(Path.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

int openLockFile(const QByteArray& Path)
{
    int fd = open(Path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock file of this user's that this user cannot open (its mode changed by hand) is held
    // by no run: its mode is put right. Another user's stays refused.
    if (fd < 0 && errno == EACCES) {
        if (chmod(Path.constData(), 0600) == 0)
            fd = open(Path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        else
            errno = EACCES;
    }
    return fd;
}

// The lock file at Path cannot be made, opened or locked (Error: errno).
TStateFileLockError unusable(const QByteArray& Path, int Error)
{
    return TStateFileLockError(QStringLiteral("Не удалось создать файл блокировки %1 (%2): номера "
                                              "бюллетеней не получены, сообщение не отправлено")
                                   .arg(QFileInfo(QFile::decodeName(Path)).absoluteFilePath(),
                                        QString::fromLocal8Bit(std::strerror(Error))));
}

} // namespace

TStateFileLock::TStateFileLock(const QString& StateFile, int TimeoutMs)
    : path(QFile::encodeName(LockFileOf(StateFile)))
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        fd = openLockFile(path);
        if (fd < 0)
            throw unusable(path, errno);
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (isFileAt(fd, path))
                return;
            // Removed by the run that let it go: the path is opened anew.
            close(fd);
            continue;
        }
        const int error = errno;
        close(fd);
        fd = -1;
        if (error != EWOULDBLOCK)
            throw unusable(path, error);
        // A live run holds it.
        if (clock.elapsed() >= TimeoutMs)
            throw TStateFileBusy(QStringLiteral("Файл состояния %1 занят другой копией Pelagor: "
                                                "номера бюллетеней не получены, сообщение не "
                                                "отправлено")
                                     .arg(QFileInfo(StateFile).absoluteFilePath()));
        QThread::msleep(50);
    }
}

TStateFileLock::~TStateFileLock()
{
    // Removed while still held, so that no run takes the lock on a file that is going away.
    unlink(path.constData());
    close(fd);
}

QString TStateFileLock::LockFileOf(const QString& StateFile)
{
    return StateFile + QStringLiteral(".lock");
}
