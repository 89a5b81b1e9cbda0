/*
 * Records, in the INI state file, the temporary names FTP uploads may have left on a server, so
 * that a later upload deletes them. ClaimFtpLeftovers runs before an upload: it reads the record,
 * decides which names this upload must delete into Server.Leftovers, and records the upload's own
 * temporary name under this process id. The upload then updates Server.Leftovers, and
 * SettleFtpLeftovers, given the names Claim returned, writes the outcome back. It leaves entries
 * that other runs added in the meantime untouched. Every read first checks that the stored server
 * key matches the task's server.
 */
#include "send/FtpLeftovers.h"

#include "send/FtpTask.h"
#include "settings/uMyIni.h"

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>
#include <signal.h>

namespace {

const QString kSection = QStringLiteral("FTPLEFT");

QString serverOf(const tFTPTaskRecord& t)
{
    // The key that ties the record to one server and folder, e.g. user u, host h, port 21, path
    // out gives "u@h:21/out".
    return QStringLiteral("%1@%2:%3/%4").arg(t.User, t.Host).arg(t.Port).arg(t.Path);
}

bool processAlive(qint64 pid)
{
    // Signal 0 only tests whether the process exists. EPERM means it exists but cannot be
    // signalled, so it still counts as alive. A pid of 0 or below is never alive.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

qint64 ownProcess()
{
    return QCoreApplication::applicationPid();
}

} // namespace

QVector<TFtpLeftover> ReadFtpLeftovers(const TMyIniFile& Ini, const QString& Task,
                                       const tFTPTaskRecord& Server)
{
    QVector<TFtpLeftover> entries;
    // When the record was made for another server, user, port or folder, nothing is returned, so
    // names on that server are never deleted through this task.
    if (Ini.ReadString(kSection, Task + QStringLiteral("Server"), QString()) != serverOf(Server))
        return entries;
    const QString list = Ini.ReadString(kSection, Task, QString());
    for (const QString& item : list.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // An item "1234:a.tmp" gives process 1234 and name a.tmp. Items with no colon, a colon in
        // first place, a non-numeric id or an empty name are dropped.
        const int colon = item.indexOf(QLatin1Char(':'));
        bool ok = false;
        TFtpLeftover e;
        e.Process = item.left(colon).toLongLong(&ok);
        e.Name = item.mid(colon + 1);
        if (colon > 0 && ok && !e.Name.isEmpty())
            entries << e;
    }
    return entries;
}

void WriteFtpLeftovers(TMyIniFile& Ini, const QString& Task, const tFTPTaskRecord& Server,
                       const QVector<TFtpLeftover>& Entries)
{
    QStringList items;
    for (const TFtpLeftover& e : Entries)
        if (!e.Name.contains(QLatin1Char('/')))
            items << QString::number(e.Process) + QLatin1Char(':') + e.Name;
    // With nothing to record, both keys go, and the section too once no other task has keys in it.
    if (items.isEmpty()) {
        Ini.DeleteKey(kSection, Task);
        Ini.DeleteKey(kSection, Task + QStringLiteral("Server"));
        if (Ini.SectionExists(kSection) && Ini.ReadSection(kSection).isEmpty())
            Ini.EraseSection(kSection);
        return;
    }
    Ini.WriteString(kSection, Task + QStringLiteral("Server"), serverOf(Server));
    Ini.WriteString(kSection, Task, items.join(QLatin1Char('/')));
}

QStringList ClaimFtpLeftovers(TMyIniFile& Ini, const QString& Task, tFTPTaskRecord& Server)
{
    QVector<TFtpLeftover> entries = ReadFtpLeftovers(Ini, Task, Server);
    Server.Leftovers.clear();
    QVector<TFtpLeftover> kept;
    for (TFtpLeftover e : entries) {
        // This upload's own name is skipped here and appended once at the end under this process,
        // so it is never recorded twice.
        if (e.Name == Server.TempName)
            continue; // this upload's own name: recorded below
        // An entry of another process that has exited is treated as an attempt that is over.
        // Entries of live runs are kept but not claimed, so this upload neither deletes nor
        // settles them.
        if (e.Process != 0 && e.Process != ownProcess() && !processAlive(e.Process))
            e.Process = 0; // a run that was killed while it uploaded
        if (e.Process == 0)
            Server.Leftovers << e.Name;
        kept << e;
    }
    kept << TFtpLeftover{Server.TempName, ownProcess()};
    WriteFtpLeftovers(Ini, Task, Server, kept);
    // The names this upload is answerable for: every over attempt it is to delete, plus its own
    // temporary name.
    return Server.Leftovers + QStringList{Server.TempName};
}

void SettleFtpLeftovers(TMyIniFile& Ini, const QString& Task, const tFTPTaskRecord& Server,
                        const QStringList& Claimed)
{
    QVector<TFtpLeftover> entries;
    // Claimed names are dropped from the fresh read, so entries written by other runs since the
    // claim survive.
    for (const TFtpLeftover& e : ReadFtpLeftovers(Ini, Task, Server))
        if (!Claimed.contains(e.Name))
            entries << e;
    // Whatever the upload could not delete, or left behind after a failure, is recorded again as
    // over (process 0). E.g. claimed {a, t.tmp} with Leftovers {t.tmp} leaves just "0:t.tmp".
    for (const QString& name : Server.Leftovers)
        entries << TFtpLeftover{name, 0};
    WriteFtpLeftovers(Ini, Task, Server, entries);
}
