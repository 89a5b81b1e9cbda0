#pragma once
// tFTPTaskRecord: one FTP upload, read from a task section of ZOLK.CNF ([FTPTXT] for text
// parts, [FTPBIN] for BUFR messages); the send path fills the per-upload fields.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TMyIniFile;

struct tFTPTaskRecord {
    bool WMOOld = true;           // FTPWMOOLD: the caller frames and names after the WMO "old" rule
    bool Passive = false;         // PASV
    bool CheckExisting = true;    // always set: look for the temporary and the final name first
    bool CheckSize = true;        // CHECKSIZE: compare the stored size with the size sent
    QString Host;                 // URL (required)
    QString Path;                 // PATH, blanks trimmed; empty: the login folder
    QString User;                 // USER (required)
    QString Password;             // PWD as stored (required); scrambled when Encode is set
    quint16 Port = 21;            // Port, absolute value
    QString CCCC;                 // CCCC0, at most 4 characters
    bool ForceConnect = false;    // FORCECONNECT: dial-up, not supported here (kept, logged)
    bool ForceDisconnect = false; // FORCEDISCONNECT: the same
    quint32 ConnectTimeout = 0;   // TOUT_CONNECT, ms; 0: 30 s
    quint32 ReceiveTimeout = 0;   // TOUT_RECEIVE, ms, waiting for a server answer; 0: 60 s
    quint32 SendTimeout = 0;      // TOUT_SEND, ms without progress while sending; 0: 60 s
    quint16 Chunk = 1024;         // CHUNK: octets handed over per write, 256..4096
    bool Encode = false;          // encode: Password is scrambled
    QString EnKey;                // enkey, read only with Encode
    // Transport security, keys of our own: FTPS asks for explicit TLS (AUTH TLS) and requires
    // it; CAFile names the certificate authority of the server's certificate (else the
    // system's); Insecure skips the certificate check (logged at every upload).
    bool Ftps = false;     // FTPS, off by default
    QString CAFile;        // CAFile
    bool Insecure = false; // Insecure

    // Per upload, set by the caller.
    QByteArray Data;    // the octets to upload (Size is Data.size())
    QString SourceName; // what is sent: part name or BUFR file path (caption)
    QString TempName;   // remote name written first (FinalName + ".tmp")
    QString FinalName;  // remote name after the rename

    // Before an upload: temporary names that earlier attempts left on the server, which it
    // deletes before it goes on (the caller keeps them in the state file, FtpLeftovers). After
    // it: what may still lie there of those and of the upload's own temporary name.
    QStringList Leftovers;
};

// Resets Task and reads Section. True when URL, USER and PWD are all non-empty. A number or
// switch typed wrong (not a whole number; Port or CHUNK beyond 65535) raises the StationError
// "Проверьте настройки в файле …" of the settings' typed reads (PelagorCnf.h).
bool ReadFTPTask(const TMyIniFile& Ini, const QString& Section, tFTPTaskRecord& Task);
