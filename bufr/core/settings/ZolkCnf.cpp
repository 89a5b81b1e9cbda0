/*
 * Fills the ZOLK.CNF layout structs from an open ini, one reader per section. Framing strings go
 * through decoded, which runs DecodeHexEscapes over the stored value or the default. Mail
 * addresses, subjects, CCCC and YYGGChar are taken as written. SecHead and TEMPSep fall back to
 * fields read just before them, so that order must be kept. ReadSpooling also turns the folders
 * into full paths and reports missing ones through Warnings rather than throwing.
 */
#include "settings/ZolkCnf.h"

#include "base/UAuxUtils.h"
#include "settings/PelagorCnf.h"
#include "settings/uMyIni.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

namespace {

// The default passes through DecodeHexEscapes as well, so a default written in escaped form comes
// out exactly as the same text stored in the file would.
QString decoded(const TMyIniFile& ini, const QString& section, const QString& key,
                const QString& def)
{
    return DecodeHexEscapes(ini.ReadString(section, key, def));
}

// Sender and recipients of a mail section.
void readAddresses(const TMyIniFile& ini, const QString& section, TMailLayout& L)
{
    // Missing keys give empty strings. Both mail readers fill these four fields, so calling both
    // on one TMailLayout leaves the addresses of whichever section was read last.
    L.MailFrom = ini.ReadString(section, QStringLiteral("MailFrom"), QString());
    L.MailTo = ini.ReadString(section, QStringLiteral("MailTo"), QString());
    L.CCTo = ini.ReadString(section, QStringLiteral("CCTo"), QString());
    L.BCCTo = ini.ReadString(section, QStringLiteral("BCCTo"), QString());
}

} // namespace

void ReadFM35(const TMyIniFile& Ini, TFM35Layout& L)
{
    const QString s = QStringLiteral("FM35");
    // Index i maps to part letter parts[i], and every key is that letter plus a suffix, e.g. index
    // 1 reads "BHead", "BOrgSecHead" and "BSecHead".
    static const char parts[4] = {'A', 'B', 'C', 'D'};
    for (int i = 0; i < 4; ++i) {
        const QString x{QLatin1Char(parts[i])};
        L.Head[i] = decoded(Ini, s, x + QStringLiteral("Head"), QString());
        // The default doubles the letter after "TT", e.g. part C gives "TTCC".
        L.OrgSecHead[i] =
            decoded(Ini, s, x + QStringLiteral("OrgSecHead"), QStringLiteral("TT") + x + x);
        L.SecHead[i] = decoded(Ini, s, x + QStringLiteral("SecHead"), QString());
        // A SecHead that is absent or stored empty becomes OrgSecHead plus a space, e.g. "TTAA "
        // for part A. This is why OrgSecHead must be read first.
        if (L.SecHead[i].isEmpty())
            L.SecHead[i] = L.OrgSecHead[i] + QLatin1Char(' ');
    }
    L.TEMPOrgSep = decoded(Ini, s, QStringLiteral("TEMPOrgSep"), QStringLiteral("="));
    L.TEMPSep = decoded(Ini, s, QStringLiteral("TEMPSep"), QString());
    // Same fallback for the separator: an empty TEMPSep takes TEMPOrgSep, which was read on the
    // line above.
    if (L.TEMPSep.isEmpty())
        L.TEMPSep = L.TEMPOrgSep;
    L.CRLF = decoded(Ini, s, QStringLiteral("CRLF"), QStringLiteral("\r\n"));
    L.TEMPTail = decoded(Ini, s, QStringLiteral("TEMPTail"), QStringLiteral("\r\nNNNN"));
    L.TEMPBBBHead = decoded(Ini, s, QStringLiteral("TEMPBBBHead"), QStringLiteral(" "));
    L.TEMPBBBTail = decoded(Ini, s, QStringLiteral("TEMPBBBTail"), QStringLiteral(" "));
    // These two SLOY values are read from the [FM35] section, not [SLOY].
    L.SLOYBBBHead = decoded(Ini, s, QStringLiteral("SLOYBBBHead"), QStringLiteral("#$20"));
    L.SLOYBBBTail = decoded(Ini, s, QStringLiteral("SLOYBBBTail"), QStringLiteral("#$20"));
}

void ReadPriz(const TMyIniFile& Ini, TPrizLayout& L)
{
    const QString s = QStringLiteral("Priz");
    L.PrizHead = decoded(Ini, s, QStringLiteral("PrizHead"), QString());
    L.PrizSecHead = decoded(Ini, s, QStringLiteral("PrizSecHead"), QString());
    L.CRLF = decoded(Ini, s, QStringLiteral("CRLF"), QStringLiteral("\r\n"));
    L.PrizOrgSep = decoded(Ini, s, QStringLiteral("PrizOrgSep"), QString());
    L.PrizSep = decoded(Ini, s, QStringLiteral("PrizSep"), QString());
    L.PrizTail = decoded(Ini, s, QStringLiteral("PrizTail"), QString());
    // Present: its value; absent: nothing around the indicator.
    L.PrizBBBHead = decoded(Ini, s, QStringLiteral("PrizBBBHead"), QString());
    L.PrizBBBTail = decoded(Ini, s, QStringLiteral("PrizBBBTail"), QString());
}

void ReadSLOY(const TMyIniFile& Ini, TSLOYLayout& L)
{
    const QString s = QStringLiteral("SLOY");
    L.SLOYHead = decoded(Ini, s, QStringLiteral("SLOYHead"), QString());
    L.SLOYOrgSecHead = decoded(Ini, s, QStringLiteral("SLOYOrgSecHead"), QStringLiteral("СЛОЙ"));
    L.SLOYSecHead = decoded(Ini, s, QStringLiteral("SLOYSecHead"), QString());
    L.SLOYSep = decoded(Ini, s, QStringLiteral("SLOYSep"), QString());
    L.SLOYOrgSep = decoded(Ini, s, QStringLiteral("SLOYOrgSep"), QString());
    L.SLOYTail = decoded(Ini, s, QStringLiteral("SLOYTail"), QString());
    L.SLOYAsIs = ReadBoolSetting(Ini, s, QStringLiteral("SLOYAsIs"), false);
    L.SLOYLoc = ReadBoolSetting(Ini, s, QStringLiteral("SLOYLoc"), false);
    L.SLOYYYGG = ReadBoolSetting(Ini, s, QStringLiteral("SLOYYYGG"), false);
    L.SLOYYYGG1st = ReadBoolSetting(Ini, s, QStringLiteral("SLOYYYGG1st"), false);
    L.SLOYNoIndex = ReadBoolSetting(Ini, s, QStringLiteral("SLOYNoIndex"), false);
    L.SLOYmph = ReadBoolSetting(Ini, s, QStringLiteral("SLOYmph"), false);
    // Only the first character is kept; a value stored empty stays empty.
    L.YYGGChar = Ini.ReadString(s, QStringLiteral("YYGGChar"), QStringLiteral("0")).left(1);
    // C++ remainder keeps the sign, so 15 gives 2, -15 gives -2 and 13 gives 0, which keeps the
    // result within -12..12.
    L.UTCBias = ReadIntegerSetting(Ini, s, QStringLiteral("UTCBias"), 0) % 13;
}

void ReadMailTxt(const TMyIniFile& Ini, TMailLayout& L)
{
    const QString s = QStringLiteral("MAILTXT");
    readAddresses(Ini, s, L);
    // The braces in the subject templates are kept as written; nothing in this file expands them.
    L.SubjA = Ini.ReadString(s, QStringLiteral("SubjA"), QStringLiteral("TTAA:{yyyymmdd-hh}"));
    L.SubjB = Ini.ReadString(s, QStringLiteral("SubjB"), QStringLiteral("TTBB:{yyyymmdd-hh}"));
    L.SubjC = Ini.ReadString(s, QStringLiteral("SubjC"), QStringLiteral("TTCC:{yyyymmdd-hh}"));
    L.SubjD = Ini.ReadString(s, QStringLiteral("SubjD"), QStringLiteral("TTDD:{yyyymmdd-hh}"));
    L.SubjSLOY =
        Ini.ReadString(s, QStringLiteral("SubjSLOY"), QStringLiteral("SLOY:{yyyymmdd-hh}"));
    L.SubjPriz =
        Ini.ReadString(s, QStringLiteral("SubjPriz"), QStringLiteral("PRIZ:{yyyymmdd-hh}"));
}

void ReadMailBin(const TMyIniFile& Ini, TMailLayout& L)
{
    const QString s = QStringLiteral("MAILBIN");
    readAddresses(Ini, s, L);
    // Only the addresses and the two BUFR subjects are set here; the text subjects of the struct
    // are left as they were.
    L.Subj2AB = Ini.ReadString(s, QStringLiteral("Subj2AB"), QStringLiteral("IUK:{yyyymmdd-hh}"));
    L.Subj2ABCD =
        Ini.ReadString(s, QStringLiteral("Subj2ABCD"), QStringLiteral("IUS:{yyyymmdd-hh}"));
}

void ReadBUFRLayout(const TMyIniFile& Ini, TBUFRLayout& L)
{
    const QString s = QStringLiteral("BUFR");
    // Section 1 carries them in 16 bits, the message as 16-bit signed numbers.
    const TSettingRange centre{0, INT16_MAX};
    L.Center = ReadIntegerSetting(Ini, s, QStringLiteral("Center"), 4, centre);
    L.SubCenter = ReadIntegerSetting(Ini, s, QStringLiteral("SubCenter"), 0, centre);
    L.IUKHead = decoded(Ini, s, QStringLiteral("IUKHead"),
                        QStringLiteral("IUKD90#$20RUMS#$20{ddhh}00<BBB>"));
    L.IUSHead = decoded(Ini, s, QStringLiteral("IUSHead"),
                        QStringLiteral("IUSD90#$20RUMS#$20{ddhh}00<BBB>"));
    // Unlike the headings, CCCC is not run through DecodeHexEscapes.
    L.CCCC = Ini.ReadString(s, QStringLiteral("CCCC"), QStringLiteral("RUMS"));
    L.ShortName = ReadBoolSetting(Ini, s, QStringLiteral("ShortName"), false);
    L.WMOMssgFmt = ReadBoolSetting(Ini, s, QStringLiteral("WMOMssgFmt"), true);
    L.BUFRBBBHead = decoded(Ini, s, QStringLiteral("BUFRBBBHead"), QStringLiteral("#$20"));
    L.BUFRBBBTail = decoded(Ini, s, QStringLiteral("BUFRBBBTail"), QString());
}

void ReadSpooling(const TMyIniFile& Ini, TSpooling& S, QStringList& Warnings)
{
    const QString s = QStringLiteral("SPOOLING");
    // Remainder first, then absolute value, so any integer lands in 0..4: 7 gives 2 and -7 gives
    // abs(-2), which is 2.
    S.TLG = std::abs(ReadIntegerSetting(Ini, s, QStringLiteral("TLG"), 1) % 5);
    // Trimmed so that spaces around the value do not become part of the path.
    S.TLGSave = Ini.ReadString(s, QStringLiteral("TLGSave"), QString()).trimmed();
    S.BUFR = std::abs(ReadIntegerSetting(Ini, s, QStringLiteral("BUFR"), 1) % 5);
    S.BUFRSave = Ini.ReadString(s, QStringLiteral("BUFRSave"), QString()).trimmed();
    // Full paths ending in the separator; the BUFR folder matters only for channel 1.
    auto check = [&Warnings](QString& folder, bool used) {
        // An empty folder stays empty and draws no warning.
        if (folder.isEmpty())
            return;
        // A relative value is resolved against the current directory. cleanPath drops any trailing
        // separator, so exactly one "/" ends the result.
        folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
        // A folder whose channel is not in use is still normalised but never checked or cleared.
        if (used && !QFileInfo(folder).isDir()) {
            Warnings << folder + QStringLiteral(" папка не найдена!");
            folder.clear();
        }
    };
    check(S.TLGSave, true);
    // S.BUFR was read above, so the channel test sees this file's value; BUFRSave is checked only
    // for channel 1.
    check(S.BUFRSave, S.BUFR == 1);
}
