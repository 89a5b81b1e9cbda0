/*
 * Picks the per-user folder for locks and sockets; when none is set, it makes a fallback folder in
 * the temporary folder and then checks it.
 */
#include "RuntimeFolder.h"

#include "StationError.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString UserRuntimeFolder()
{
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!session.isEmpty())
        return session;

    const QString folder = QDir::temp().filePath(QStringLiteral("runtime-%1").arg(getuid()));
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST is accepted because the folder may already exist; the checks below decide whether it
    // can be used.
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw InOutError(QStringLiteral("Не удалось создать папку %1: %2")
                             .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    // lstat: a symbolic link planted under the name is refused, not followed.
    struct stat info;
    // The program stops on a folder owned by another user, on anything that is not a folder under
    // the name, and on any group or other permission bit (mask 077).
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0)
        throw InOutError(QStringLiteral("Папка %1 принадлежит другому пользователю или открыта "
                                        "для других: программа не может запуститься безопасно")
                             .arg(folder));
    return folder;
}
