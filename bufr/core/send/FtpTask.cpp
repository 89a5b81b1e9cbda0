#include "send/FtpTask.h"

#include "StationError.h"
#include "settings/uMyIni.h"

#include <cstdlib>

namespace {

// Absolute value of an integer key that must fit 16 bits.
quint16 readWord(const TMyIniFile& ini, const QString& section, const QString& key, int def)
{
    const long long v = std::llabs(static_cast<long long>(ini.ReadInteger(section, key, def)));
    if (v > 65535)
        throw RangeError(QStringLiteral("[%1] %2: значение вне диапазона").arg(section, key));
    return static_cast<quint16>(v);
}

quint32 readMs(const TMyIniFile& ini, const QString& section, const QString& key)
{
    return static_cast<quint32>(
        std::llabs(static_cast<long long>(ini.ReadInteger(section, key, 0))));
}

} // namespace

bool ReadFTPTask(const TMyIniFile& Ini, const QString& Section, tFTPTaskRecord& Task)
{
    Task = tFTPTaskRecord();
    const QString& s = Section;
    Task.WMOOld = Ini.ReadBool(s, QStringLiteral("FTPWMOOLD"), true);
    Task.Passive = Ini.ReadBool(s, QStringLiteral("PASV"), false);
    Task.CheckExisting = true;
    Task.CheckSize = Ini.ReadBool(s, QStringLiteral("CHECKSIZE"), true);
    Task.Host = Ini.ReadString(s, QStringLiteral("URL"), QString());
    Task.Path = Ini.ReadString(s, QStringLiteral("PATH"), QString()).trimmed();
    Task.User = Ini.ReadString(s, QStringLiteral("USER"), QString());
    Task.Password = Ini.ReadString(s, QStringLiteral("PWD"), QString());
    Task.Port = readWord(Ini, s, QStringLiteral("Port"), 21);
    Task.CCCC = Ini.ReadString(s, QStringLiteral("CCCC0"), QString()).left(4);
    Task.ForceConnect = Ini.ReadBool(s, QStringLiteral("FORCECONNECT"), false);
    Task.ForceDisconnect = Ini.ReadBool(s, QStringLiteral("FORCEDISCONNECT"), false);
    Task.ConnectTimeout = readMs(Ini, s, QStringLiteral("TOUT_CONNECT"));
    Task.ReceiveTimeout = readMs(Ini, s, QStringLiteral("TOUT_RECEIVE"));
    Task.SendTimeout = readMs(Ini, s, QStringLiteral("TOUT_SEND"));
    Task.Chunk = readWord(Ini, s, QStringLiteral("CHUNK"), 1024);
    if (Task.Chunk < 256 || Task.Chunk > 4096)
        Task.Chunk = 1024;
    Task.Encode = Ini.ReadBool(s, QStringLiteral("encode"), false);
    if (Task.Encode)
        Task.EnKey = Ini.ReadString(s, QStringLiteral("enkey"), QString());
    Task.Ftps = Ini.ReadBool(s, QStringLiteral("FTPS"), false);
    Task.CAFile = Ini.ReadString(s, QStringLiteral("CAFile"), QString());
    Task.Insecure = Ini.ReadBool(s, QStringLiteral("Insecure"), false);
    return !Task.Host.isEmpty() && !Task.User.isEmpty() && !Task.Password.isEmpty();
}
