/*
 * Reads one FTP task section of the settings into a tFTPTaskRecord. Numeric keys go through two
 * local helpers that turn signed settings into unsigned fields, and the chunk size is then
 * range-checked against fixed limits.
 */
#include "send/FtpTask.h"

#include "settings/PelagorCnf.h"
#include "settings/uMyIni.h"

#include <cstdlib>

namespace {

// A whole number that must fit 16 bits, taken by its absolute value; one that is not a whole
// number or lies beyond 65535 either way is refused, naming the file, the key and the value.
quint16 readWord(const TMyIniFile& ini, const QString& section, const QString& key, int def)
{
    // ReadIntegerSetting refuses anything outside ±65535, so the absolute value always fits the
    // 16-bit cast: Port=-2121 gives 2121.
    return static_cast<quint16>(
        std::abs(ReadIntegerSetting(ini, section, key, def, TSettingRange{-65535, 65535})));
}

// A time-out in ms, any whole number, taken by its absolute value.
quint32 readMs(const TMyIniFile& ini, const QString& section, const QString& key)
{
    // The value is widened to long long before the absolute value is taken, so even the most
    // negative int has a positive counterpart that fits 32 bits.
    return static_cast<quint32>(
        std::llabs(static_cast<long long>(ReadIntegerSetting(ini, section, key, 0))));
}

} // namespace

bool ReadFTPTask(const TMyIniFile& Ini, const QString& Section, tFTPTaskRecord& Task)
{
    // Starting from a fresh record means that EnKey stays empty when Encode is off and that no
    // field keeps a value from an earlier section.
    Task = tFTPTaskRecord();
    const QString& s = Section;
    Task.WMOOld = ReadBoolSetting(Ini, s, QStringLiteral("FTPWMOOLD"), true);
    Task.Passive = ReadBoolSetting(Ini, s, QStringLiteral("PASV"), false);
    // CheckExisting is set here regardless of the section's contents.
    Task.CheckExisting = true;
    Task.CheckSize = ReadBoolSetting(Ini, s, QStringLiteral("CHECKSIZE"), true);
    Task.Host = Ini.ReadString(s, QStringLiteral("URL"), QString());
    Task.Path = Ini.ReadString(s, QStringLiteral("PATH"), QString()).trimmed();
    Task.User = Ini.ReadString(s, QStringLiteral("USER"), QString());
    Task.Password = Ini.ReadString(s, QStringLiteral("PWD"), QString());
    Task.Port = readWord(Ini, s, QStringLiteral("Port"), 21);
    Task.CCCC = Ini.ReadString(s, QStringLiteral("CCCC0"), QString()).left(4);
    Task.ForceConnect = ReadBoolSetting(Ini, s, QStringLiteral("FORCECONNECT"), false);
    Task.ForceDisconnect = ReadBoolSetting(Ini, s, QStringLiteral("FORCEDISCONNECT"), false);
    Task.ConnectTimeout = readMs(Ini, s, QStringLiteral("TOUT_CONNECT"));
    Task.ReceiveTimeout = readMs(Ini, s, QStringLiteral("TOUT_RECEIVE"));
    Task.SendTimeout = readMs(Ini, s, QStringLiteral("TOUT_SEND"));
    Task.Chunk = readWord(Ini, s, QStringLiteral("CHUNK"), 1024);
    // Chunk is checked after the absolute value is taken: CHUNK=-512 gives 512 and is kept, while
    // CHUNK=8192 falls back to 1024.
    if (Task.Chunk < 256 || Task.Chunk > 4096)
        Task.Chunk = 1024;
    Task.Encode = ReadBoolSetting(Ini, s, QStringLiteral("encode"), false);
    if (Task.Encode)
        Task.EnKey = Ini.ReadString(s, QStringLiteral("enkey"), QString());
    Task.Ftps = ReadBoolSetting(Ini, s, QStringLiteral("FTPS"), false);
    Task.CAFile = Ini.ReadString(s, QStringLiteral("CAFile"), QString());
    Task.Insecure = ReadBoolSetting(Ini, s, QStringLiteral("Insecure"), false);
    // Only URL, USER and PWD decide success; an empty PATH or a defaulted port still counts as a
    // complete task.
    return !Task.Host.isEmpty() && !Task.User.isEmpty() && !Task.Password.isEmpty();
}
