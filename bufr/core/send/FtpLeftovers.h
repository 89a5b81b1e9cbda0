#pragma once
// Temporary files that FTP uploads left on a server, kept in the state file ASCVAR.CNF so that
// the next upload deletes them first, whichever run made them and even after a run was killed
// half-way. Section [FTPLEFT]: per task (TXT for texts, BIN for BUFR messages) the server they
// lie on ("<task>Server": user@host:port/folder) and the names ("<task>": entries
// "<process id>:<name>" separated by '/', which no remote name holds). An entry names the
// process that is still uploading it, or 0 once the attempt has ended without renaming it.
//
// Read and write them under the state file's lock (TStateFileLock).

#include <QString>
#include <QVector>

class TMyIniFile;
struct tFTPTaskRecord;

struct TFtpLeftover {
    QString Name;
    qint64 Process = 0; // the run still uploading it; 0 when its attempt is over
};

// The entries of Task ("TXT" or "BIN") left on the server of Server; none when the stored
// ones lie on another server or folder.
QVector<TFtpLeftover> ReadFtpLeftovers(const TMyIniFile& Ini, const QString& Task,
                                       const tFTPTaskRecord& Server);
void WriteFtpLeftovers(TMyIniFile& Ini, const QString& Task, const tFTPTaskRecord& Server,
                       const QVector<TFtpLeftover>& Entries);

// Before an upload of Task (Server with its TempName): the names it is to delete first - the
// attempts that are over and those of runs that are gone - go into Server.Leftovers, and the
// upload's own temporary name is recorded as being uploaded by this process. Returns the names
// the upload deals with (those and its temporary name), for SettleFtpLeftovers.
QStringList ClaimFtpLeftovers(TMyIniFile& Ini, const QString& Task, tFTPTaskRecord& Server);
// After the upload: of the names it dealt with (Claimed), those it left on the server
// (Server.Leftovers) stay recorded as over, the others are gone; entries that other runs made
// meanwhile stay as they are.
void SettleFtpLeftovers(TMyIniFile& Ini, const QString& Task, const tFTPTaskRecord& Server,
                        const QStringList& Claimed);
