/*
 * Reads one SMTP mail task from a settings section into tSMTPTaskRecord. ReadSMTPTask first resets
 * the record, so keys that are absent keep the struct's defaults. It folds the numeric codes into
 * their enum ranges with absMod and clamps Tick and Timeout. It splits host only to check its
 * port, and leaves Task.Host exactly as written. Its result says whether the three required keys
 * are present; values that are present but malformed throw instead.
 */
#include "send/SmtpTask.h"

#include "StationError.h"
#include "settings/PelagorCnf.h"
#include "settings/uMyIni.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A whole number reduced to 0..mod-1 by its absolute value.
int absMod(const TMyIniFile& ini, const QString& section, const QString& key, int def, int mod)
{
    // The sign is dropped after %, which keeps the dividend's sign: -7 with mod 4 gives -3, and
    // this returns 3.
    return std::abs(ReadIntegerSetting(ini, section, key, def) % mod);
}

} // namespace

bool ReadSMTPTask(const TMyIniFile& Ini, const QString& Section, tSMTPTaskRecord& Task)
{
    Task = tSMTPTaskRecord();
    const QString& s = Section;
    Task.Mixed = ReadBoolSetting(Ini, s, QStringLiteral("Mixed"), true);
    Task.ForceMixed = ReadBoolSetting(Ini, s, QStringLiteral("ForceMixed"), true);
    Task.TLS = ReadBoolSetting(Ini, s, QStringLiteral("TLS"), false);
    Task.SSL = ReadBoolSetting(Ini, s, QStringLiteral("SSL"), false);
    Task.Raw = ReadBoolSetting(Ini, s, QStringLiteral("Raw"), true);
    Task.Beat = ReadBoolSetting(Ini, s, QStringLiteral("Beat"), true);
    Task.Status = ReadBoolSetting(Ini, s, QStringLiteral("Status"), true);
    Task.Info = ReadBoolSetting(Ini, s, QStringLiteral("Info"), true);
    Task.Cancel = ReadBoolSetting(Ini, s, QStringLiteral("Cancel"), true);
    Task.HeadCharset = static_cast<MailCharset>(absMod(Ini, s, QStringLiteral("HeadKod"), 1, 4));
    Task.TextCharset = static_cast<MailCharset>(absMod(Ini, s, QStringLiteral("TextKod"), 1, 4));
    Task.Encoding = static_cast<MailEncoding>(absMod(Ini, s, QStringLiteral("mime"), 0, 6));
    // 16000 gives 1000. -100 gives 100, which is raised to 150. 15000 gives 0, which turns Beat
    // off.
    Task.Tick = absMod(Ini, s, QStringLiteral("Tick"), 1000, 15000);
    if (Task.Tick == 0)
        Task.Beat = false;
    else if (Task.Tick < 150)
        Task.Tick = 150;
    Task.Host = Ini.ReadString(s, QStringLiteral("host"), QString());
    QString name;
    int port;
    // The name and port are thrown away: only the check counts here. An empty host passes and is
    // caught by the return value.
    if (!SplitSmtpHost(Task.Host, 25, name, port))
        throw SettingError(Ini.FileName(), s, QStringLiteral("host"), Task.Host,
                           QStringLiteral("сервер[:порт 1..65535]"));
    Task.Receipt = ReadBoolSetting(Ini, s, QStringLiteral("receipt"), false);
    Task.Login = Ini.ReadString(s, QStringLiteral("login"), QString());
    Task.Password = Ini.ReadString(s, QStringLiteral("kenwort"), QString());
    Task.Cipher = ReadBoolSetting(Ini, s, QStringLiteral("cipher"), false);
    // Without Cipher, Key stays empty.
    if (Task.Cipher)
        Task.Key = Ini.ReadString(s, QStringLiteral("schlsl"), QString());
    Task.CAFile = Ini.ReadString(s, QStringLiteral("CAFile"), QString());
    Task.Insecure = ReadBoolSetting(Ini, s, QStringLiteral("Insecure"), false);
    // The cap keeps the int conversion from overflowing. -30000 gives 30000, and 0 falls back to
    // the default.
    Task.Timeout = int(std::min<long long>(
        std::llabs(ReadIntegerSetting(Ini, s, QStringLiteral("Timeout"), 60000)), INT32_MAX));
    if (Task.Timeout == 0)
        Task.Timeout = 60000;
    return !Task.Host.isEmpty() && !Task.Login.isEmpty() && !Task.Password.isEmpty();
}

bool SplitSmtpHost(const QString& Host, int DefaultPort, QString& Name, int& Port)
{
    // Without a colon, colon is -1 and left(-1) returns the whole string, so all of Host is the
    // name.
    const int colon = Host.indexOf(QLatin1Char(':'));
    Name = Host.left(colon).trimmed();
    const QString port = colon < 0 ? QString() : Host.mid(colon + 1).trimmed();
    // Port is set before the check, so a refused port leaves DefaultPort behind.
    Port = DefaultPort;
    if (port.isEmpty())
        return true;
    bool ok = false;
    // "a:1:2" gives the port text "1:2", which is not a whole number, so the call returns false.
    const int number = port.toInt(&ok);
    if (!ok || number < 1 || number > 65535)
        return false;
    Port = number;
    return true;
}
