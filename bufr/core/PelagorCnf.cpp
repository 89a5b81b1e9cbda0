#include "PelagorCnf.h"

#include "BufrElements.h"
#include "StationError.h"
#include "uMyIni.h"

#include <algorithm>
#include <cstdlib>

TSettingRange TSettingRange::Within(double lo, double hi) const
{
    return {std::max(Lo, lo), std::min(Hi, hi)};
}

QString TSettingRange::Text() const
{
    return QString::number(Lo, 'g', 10) + QStringLiteral("..") + QString::number(Hi, 'g', 10);
}

TSettingRange ElementRange(const BufrElement& Element, int WidthChange)
{
    if (Element.isCodeOrFlag())
        return {0, double(Element.missingCode())};
    return {Element.minimum(), Element.maximum(WidthChange)};
}

void CheckSetting(const QString& File, const QString& Section, const QString& Key, double Value,
                  const TSettingRange& Range)
{
    if (!Range.Holds(Value))
        throw StationError(
            QStringLiteral("Проверьте настройки в файле %1\r[%2] %3=%4: допустимо %5")
                .arg(File, Section, Key, QString::number(Value, 'g', 10), Range.Text()));
}

TPelagorCnf ReadPelagorCnf(const TMyIniFile& Ini, const QString& ConfigFolder)
{
    TPelagorCnf c;
    const QString o = QStringLiteral("OPTIONS");
    c.BUFRCNF = Ini.ReadString(o, QStringLiteral("BUFRCNF"), QString());
    if (c.BUFRCNF.isEmpty())
        c.BUFRCNF = ConfigFolder + QStringLiteral("BUFRCODES.CNF");
    c.silentMode = Ini.ReadBool(o, QStringLiteral("silentMode"), false);
    c.RaRaOn = std::abs(Ini.ReadInteger(o, QStringLiteral("RaRaOn"), 2) % 5);
    c.ObserverOn = Ini.ReadBool(o, QStringLiteral("ObserverOn"), true);
    c.Repeated = Ini.ReadBool(o, QStringLiteral("Repeated"), false);
    c.RRx = Ini.ReadBool(o, QStringLiteral("RRx"), false);
    c.FilterOn = Ini.ReadBool(o, QStringLiteral("FilterOn"), true);
    c.btnTTAA = Ini.ReadBool(o, QStringLiteral("btnTTAA"), true);
    c.btnTTBB = Ini.ReadBool(o, QStringLiteral("btnTTBB"), true);
    c.btnTTCC = Ini.ReadBool(o, QStringLiteral("btnTTCC"), true);
    c.btnTTDD = Ini.ReadBool(o, QStringLiteral("btnTTDD"), true);
    c.btnPriz = Ini.ReadBool(o, QStringLiteral("btnPriz"), true);
    c.btnLayer = Ini.ReadBool(o, QStringLiteral("btnLayer"), true);
    c.ViewDATA = Ini.ReadBool(QStringLiteral("BUFR"), QStringLiteral("ViewDATA"), true);
    c.EditDATA = Ini.ReadBool(QStringLiteral("BUFR"), QStringLiteral("EditDATA"), true);
    c.DisplayTLG = Ini.ReadBool(QStringLiteral("TLG"), QStringLiteral("DisplayTLG"), true);
    c.EditTLG = Ini.ReadBool(QStringLiteral("TLG"), QStringLiteral("EditTLG"), true);
    c.SaveTLG = Ini.ReadBool(QStringLiteral("TLG"), QStringLiteral("SaveTLG"), true);
    c.InjectRaRa =
        c.RaRaOn != 1 && Ini.ReadBool(QStringLiteral("FM35"), QStringLiteral("InjectRaRa"), true);
    c.Group61616 = Ini.ReadBool(QStringLiteral("FM35"), QStringLiteral("61616"), false);
    return c;
}

TStationCnf ReadStationCnf(const TMyIniFile& Ini)
{
    TStationCnf c;
    const QString st = QStringLiteral("Station");
    c.StationLat = Ini.ReadFloat(st, QStringLiteral("StationLat"), 0);
    c.StationLon = Ini.ReadFloat(st, QStringLiteral("StationLon"), 0);
    c.StationBarometerHeight = Ini.ReadFloat(st, QStringLiteral("StationBarometerHeight"), 0);
    c.StationGroundHeight = Ini.ReadFloat(st, QStringLiteral("StationGroundHeight"), 0);
    c.StationRSReleaseHeight = Ini.ReadFloat(st, QStringLiteral("StationRSReleaseHeight"), 0);
    c.StationInd = Ini.ReadInteger(st, QStringLiteral("StationInd"), 0);

    const QString a = QStringLiteral("ARVK");
    c.HasARVK = Ini.ValueExists(a, QStringLiteral("ARVK"));
    c.ARVK = std::abs(Ini.ReadInteger(a, QStringLiteral("ARVK"), 0) % 255);
    c.single = Ini.ReadBool(a, QStringLiteral("single"), true);
    c.ARVKnum = Ini.ReadInteger(a, QStringLiteral("ARVKnum"), -1);
    c.HasAntennaHeight = Ini.ValueExists(a, QStringLiteral("AntennaHeightAbove"));
    c.AntennaHeightAbove = Ini.ReadFloat(a, QStringLiteral("AntennaHeightAbove"), 0);
    c.HasCorrAz = Ini.ValueExists(a, QStringLiteral("CorrAz"));
    c.CorrAz = Ini.ReadFloat(a, QStringLiteral("CorrAz"), 0);
    c.HasCorrEl = Ini.ValueExists(a, QStringLiteral("CorrEl"));
    c.CorrEl = Ini.ReadFloat(a, QStringLiteral("CorrEl"), 0);
    c.HasRadome = Ini.ValueExists(a, QStringLiteral("Radome"));
    c.Radome = Ini.ReadInteger(a, QStringLiteral("Radome"), 0);
    c.SoftVer = Ini.ReadString(a, QStringLiteral("SoftVer"), QStringLiteral("?"));
    return c;
}
