/*
 * Holds the setting readers shared by the configuration files and two readers built on them. Every
 * reader goes through readSetting. It fetches the text and returns the default, or refuses, when
 * the text is absent or empty; otherwise it parses the text and checks its range. Every refusal is
 * a StationError from SettingError naming the file, section, key, value and allowed text.
 * ReadPelagorCnf and ReadStationCnf call these for fixed keys and fold a few values into their
 * ranges.
 */
#include "settings/PelagorCnf.h"

#include "BufrElements.h"
#include "MiscLib.h"
#include "StationError.h"
#include "settings/uMyIni.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

TSettingRange TSettingRange::Within(double lo, double hi) const
{
    // The intersection of the two ranges, e.g. {0, 10}.Within(0.05, 5) gives {0.05, 5}.
    return {std::max(Lo, lo), std::min(Hi, hi)};
}

QString TSettingRange::Text() const
{
    // Up to 10 significant digits, so whole bounds print without a decimal point, e.g.
    // "-65535..65535".
    return QString::number(Lo, 'g', 10) + QStringLiteral("..") + QString::number(Hi, 'g', 10);
}

TSettingRange ElementRange(const BufrElement& Element, int WidthChange)
{
    // Code and flag elements allow 0 up to their missing code; others run from the minimum to the
    // maximum for the changed width.
    if (Element.isCodeOrFlag())
        return {0, double(Element.missingCode())};
    return {Element.minimum(), Element.maximum(WidthChange)};
}

StationError SettingError(const QString& File, const QString& Section, const QString& Key,
                          const QString& Value, const QString& Allowed)
{
    // The line after the file path and a CR reads, e.g., "[FTPBIN] Port=70000: допустимо
    // -65535..65535".
    return StationError(QStringLiteral("Проверьте настройки в файле %1\r[%2] %3=%4: допустимо %5")
                            .arg(File, Section, Key, Value, Allowed));
}

namespace {

// The text of a setting; false when the key is absent or its value empty.
bool settingText(const TMyIniFile& Ini, const QString& Section, const QString& Key, QString& Text)
{
    Text = Ini.ReadString(Section, Key, QString());
    return !Text.isEmpty();
}

// A setting read by Parse: Default when it is absent or empty, and refused there when there is
// no Default; refused with Allowed named when Parse fails or the value lies outside Range.
template <class T>
T readSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
              const std::optional<T>& Default, const TSettingRange& Range, const QString& Allowed,
              bool (*Parse)(const QString&, T&))
{
    QString text;
    // An empty value counts as absent: it takes the default, or, when the key is required, is
    // refused with nothing after "=".
    if (!settingText(Ini, Section, Key, text)) {
        if (!Default)
            throw SettingError(Ini.FileName(), Section, Key, text, Allowed);
        return *Default;
    }
    T v = 0;
    // A parse failure and an out-of-range value share one message, which quotes the raw text.
    if (!Parse(text, v) || !Range.Holds(v))
        throw SettingError(Ini.FileName(), Section, Key, text, Allowed);
    return v;
}

// The full int range, so unranged integer reads can fail only on parsing; AnyReal spans ±HUGE_VAL.
const TSettingRange AnyInteger{double(INT32_MIN), double(INT32_MAX)};
const TSettingRange AnyReal{-HUGE_VAL, HUGE_VAL};

} // namespace

void CheckSetting(const QString& File, const QString& Section, const QString& Key, double Value,
                  const TSettingRange& Range)
{
    // For values already in hand: the value is printed with up to 10 significant digits, and the
    // range is given as the allowed text.
    if (!Range.Holds(Value))
        throw SettingError(File, Section, Key, QString::number(Value, 'g', 10), Range.Text());
}

int ReadIntegerSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                       int Default)
{
    // Unranged integers name "целое число" as allowed instead of a range.
    return readSetting<int>(Ini, Section, Key, Default, AnyInteger, QStringLiteral("целое число"),
                            &TMyIniFile::ParseInteger);
}

int ReadIntegerSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                       int Default, const TSettingRange& Range)
{
    return readSetting<int>(Ini, Section, Key, Default, Range, Range.Text(),
                            &TMyIniFile::ParseInteger);
}

bool ReadBoolSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                     bool Default)
{
    // Read as any integer with nonzero as true, so only a value that does not parse, such as "yes"
    // or "1.0", is refused.
    return readSetting<int>(Ini, Section, Key, Default ? 1 : 0, AnyInteger,
                            QStringLiteral("0 или 1"), &TMyIniFile::ParseInteger) != 0;
}

double ReadRealSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                       double Default)
{
    return readSetting<double>(Ini, Section, Key, Default, AnyReal, QStringLiteral("число"),
                               &StrToFloatOk);
}

double ReadRealSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                       double Default, const TSettingRange& Range)
{
    return readSetting<double>(Ini, Section, Key, Default, Range, Range.Text(), &StrToFloatOk);
}

int RequiredIntegerSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                           const TSettingRange& Range)
{
    return readSetting<int>(Ini, Section, Key, std::nullopt, Range, Range.Text(),
                            &TMyIniFile::ParseInteger);
}

double RequiredRealSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                           const TSettingRange& Range)
{
    return readSetting<double>(Ini, Section, Key, std::nullopt, Range, Range.Text(), &StrToFloatOk);
}

TPelagorCnf ReadPelagorCnf(const TMyIniFile& Ini, const QString& ConfigFolder)
{
    TPelagorCnf c;
    const QString o = QStringLiteral("OPTIONS");
    c.BUFRCNF = Ini.ReadString(o, QStringLiteral("BUFRCNF"), QString());
    // No separator is inserted, so ConfigFolder must end with one for the default path to land
    // inside it.
    if (c.BUFRCNF.isEmpty())
        c.BUFRCNF = ConfigFolder + QStringLiteral("BUFRCODES.CNF");
    c.silentMode = ReadBoolSetting(Ini, o, QStringLiteral("silentMode"), false);
    // Folded into 0..4 with the sign dropped: 12 gives 2, and -7 gives -2 and then 2.
    c.RaRaOn = std::abs(ReadIntegerSetting(Ini, o, QStringLiteral("RaRaOn"), 2) % 5);
    c.ObserverOn = ReadBoolSetting(Ini, o, QStringLiteral("ObserverOn"), true);
    c.Repeated = ReadBoolSetting(Ini, o, QStringLiteral("Repeated"), false);
    c.RRx = ReadBoolSetting(Ini, o, QStringLiteral("RRx"), false);
    c.FilterOn = ReadBoolSetting(Ini, o, QStringLiteral("FilterOn"), true);
    c.btnTTAA = ReadBoolSetting(Ini, o, QStringLiteral("btnTTAA"), true);
    c.btnTTBB = ReadBoolSetting(Ini, o, QStringLiteral("btnTTBB"), true);
    c.btnTTCC = ReadBoolSetting(Ini, o, QStringLiteral("btnTTCC"), true);
    c.btnTTDD = ReadBoolSetting(Ini, o, QStringLiteral("btnTTDD"), true);
    c.btnPriz = ReadBoolSetting(Ini, o, QStringLiteral("btnPriz"), true);
    c.btnLayer = ReadBoolSetting(Ini, o, QStringLiteral("btnLayer"), true);
    c.ViewDATA = ReadBoolSetting(Ini, QStringLiteral("BUFR"), QStringLiteral("ViewDATA"), true);
    c.EditDATA = ReadBoolSetting(Ini, QStringLiteral("BUFR"), QStringLiteral("EditDATA"), true);
    c.DisplayTLG = ReadBoolSetting(Ini, QStringLiteral("TLG"), QStringLiteral("DisplayTLG"), true);
    c.EditTLG = ReadBoolSetting(Ini, QStringLiteral("TLG"), QStringLiteral("EditTLG"), true);
    c.SaveTLG = ReadBoolSetting(Ini, QStringLiteral("TLG"), QStringLiteral("SaveTLG"), true);
    // The && short-circuits, so with RaRaOn 1 the key is not read at all and a bad value there
    // goes unreported.
    c.InjectRaRa = c.RaRaOn != 1 &&
                   ReadBoolSetting(Ini, QStringLiteral("FM35"), QStringLiteral("InjectRaRa"), true);
    c.Group61616 = ReadBoolSetting(Ini, QStringLiteral("FM35"), QStringLiteral("61616"), false);
    return c;
}

TStationCnf ReadStationCnf(const TMyIniFile& Ini)
{
    TStationCnf c;
    const QString st = QStringLiteral("Station");
    // Coordinates and heights take 0 when absent and get no range check here.
    c.StationLat = ReadRealSetting(Ini, st, QStringLiteral("StationLat"), 0);
    c.StationLon = ReadRealSetting(Ini, st, QStringLiteral("StationLon"), 0);
    c.StationBarometerHeight =
        ReadRealSetting(Ini, st, QStringLiteral("StationBarometerHeight"), 0);
    c.StationGroundHeight = ReadRealSetting(Ini, st, QStringLiteral("StationGroundHeight"), 0);
    c.StationRSReleaseHeight =
        ReadRealSetting(Ini, st, QStringLiteral("StationRSReleaseHeight"), 0);
    c.StationInd = ReadIntegerSetting(Ini, st, QStringLiteral("StationInd"), 0);

    const QString a = QStringLiteral("ARVK");
    // ValueExists is checked apart from the read because the reader returns the same 0 for an
    // absent key as for a written 0.
    c.HasARVK = Ini.ValueExists(a, QStringLiteral("ARVK"));
    // Folded into 0..254: 255 gives 0, and -3 gives 3.
    c.ARVK = std::abs(ReadIntegerSetting(Ini, a, QStringLiteral("ARVK"), 0) % 255);
    c.single = ReadBoolSetting(Ini, a, QStringLiteral("single"), true);
    c.ARVKnum = ReadIntegerSetting(Ini, a, QStringLiteral("ARVKnum"), -1);
    c.HasAntennaHeight = Ini.ValueExists(a, QStringLiteral("AntennaHeightAbove"));
    c.AntennaHeightAbove = ReadRealSetting(Ini, a, QStringLiteral("AntennaHeightAbove"), 0);
    c.HasCorrAz = Ini.ValueExists(a, QStringLiteral("CorrAz"));
    c.CorrAz = ReadRealSetting(Ini, a, QStringLiteral("CorrAz"), 0);
    c.HasCorrEl = Ini.ValueExists(a, QStringLiteral("CorrEl"));
    c.CorrEl = ReadRealSetting(Ini, a, QStringLiteral("CorrEl"), 0);
    c.HasRadome = Ini.ValueExists(a, QStringLiteral("Radome"));
    c.Radome = ReadIntegerSetting(Ini, a, QStringLiteral("Radome"), 0);
    // Read as plain text with no check, "?" when absent.
    c.SoftVer = Ini.ReadString(a, QStringLiteral("SoftVer"), QStringLiteral("?"));
    return c;
}
