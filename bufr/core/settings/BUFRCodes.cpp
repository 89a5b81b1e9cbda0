#include "settings/BUFRCodes.h"

#include "BufrElements.h"
#include "MiscLib.h"
#include "StationError.h"
#include "base/UAuxUtils.h"
#include "settings/PelagorCnf.h"
#include "settings/uMyIni.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdlib>

namespace {

// True when the key holds a value; a missing key reads as empty text.
bool hasValue(const TMyIniFile& ini, const QString& section, const QString& key)
{
    return !ini.ReadString(section, key, QString()).isEmpty();
}

// A required integer: false when it is absent or empty; a value that is not a whole number or
// lies outside Lo..Hi is refused with the file, key, value and range named.
bool readInt(const TMyIniFile& ini, const QString& section, const QString& key, int lo, int hi,
             int& out)
{
    if (!hasValue(ini, section, key))
        return false;
    out = ReadIntegerSetting(ini, section, key, 0, {double(lo), double(hi)});
    return true;
}

// A national code figure, 0..255.
template <class T>
bool readByte(const TMyIniFile& ini, const QString& section, const QString& key, T& out)
{
    int v;
    if (!readInt(ini, section, key, 0, 255, v))
        return false;
    out = T(v);
    return true;
}

// A code figure of a BUFR element: any value its field holds.
template <class T>
bool readCode(const TMyIniFile& ini, const QString& section, const QString& key,
              const BufrElement& element, T& out)
{
    const TSettingRange range = ElementRange(element);
    int v;
    if (!readInt(ini, section, key, int(range.Lo), int(range.Hi), v))
        return false;
    out = T(v);
    return true;
}

// A required text: present and not "?".
bool readText(const TMyIniFile& ini, const QString& section, const QString& key, QString& out)
{
    const QString v = ini.ReadString(section, key, QStringLiteral("?"));
    if (v == QLatin1String("?"))
        return false;
    out = v;
    return true;
}

// A required real, as readInt.
bool readReal(const TMyIniFile& ini, const QString& section, const QString& key,
              const TSettingRange& range, double& out)
{
    if (!hasValue(ini, section, key))
        return false;
    out = ReadRealSetting(ini, section, key, 0, range);
    return true;
}

// The entry count N of a list section, 1..255; 0 or any other value is a failed read.
bool readCount(const TMyIniFile& ini, const QString& section, int& n)
{
    return readInt(ini, section, QStringLiteral("N"), 1, 255, n);
}

int keyOfPosition(int i)
{
    return (41 + 73 * i) % 128;
}

} // namespace

tBUFRCodesOptions ReadBUFRCodesOptions(const TMyIniFile& Ini)
{
    const QString s = QStringLiteral("BUFR");
    const auto read = [&](const char* key, int byDefault, int lo, int hi) {
        return ReadIntegerSetting(Ini, s, QLatin1String(key), byDefault, {double(lo), double(hi)});
    };
    tBUFRCodesOptions o;
    o.ExtMeta = read("ExtMeta", 2, 0, 255);
    // the versions are stored as bytes; their sign is dropped
    o.TablesVer = std::abs(read("TablesVer", 25, -255, 255));
    // The extended metadata sequences need the master table versions that define them:
    // 22 for variants 1 and 2, 25 for the antenna block of variants 3 and 4, 13 otherwise.
    const int least = o.ExtMeta == 0 ? 13 : o.ExtMeta >= 3 ? 25 : 22;
    o.TablesVer = std::max(o.TablesVer, least);
    o.LocTablesVer = std::abs(read("LocTablesVer", 0, -255, 255));
    o.CnfVer = std::abs(read("CnfVer", 0, -INT32_MAX, INT32_MAX));
    o.National61616 = ReadBoolSetting(Ini, s, QStringLiteral("61616"), true);
    return o;
}

bool ReadSondeCodes(const TMyIniFile& Ini, int k, tRsSystemCodes& Entry)
{
    Entry = tRsSystemCodes();
    const QString rs = QStringLiteral("rs%1").arg(k);
    if (!Ini.SectionExists(rs) ||
        !readCode(Ini, rs, QStringLiteral("code"), BufrEl::RadiosondeType, Entry.TypeCode) ||
        !readText(Ini, rs, QStringLiteral("type"), Entry.Name))
        return false;
    if (Ini.ValueExists(rs, QStringLiteral("manuf")) &&
        Ini.ValueExists(rs, QStringLiteral("model"))) {
        if (!readByte(Ini, rs, QStringLiteral("manuf"), Entry.National1) ||
            !readByte(Ini, rs, QStringLiteral("model"), Entry.National2))
            return false;
    }
    int m;
    if (!readInt(Ini, rs, QStringLiteral("rsmeta"), 0, INT32_MAX, m))
        return false;
    const QString meta = QStringLiteral("rsmeta%1").arg(m);
    return Ini.SectionExists(meta) &&
           readCode(Ini, meta, QStringLiteral("radcor"), BufrEl::SolarCorrection,
                    Entry.RadCorrection) &&
           readCode(Ini, meta, QStringLiteral("trackt"), BufrEl::TrackingTechnique,
                    Entry.Tracking) &&
           readCode(Ini, meta, QStringLiteral("windeq"), BufrEl::MeasuringEquipment,
                    Entry.Equipment) &&
           readReal(Ini, meta, QStringLiteral("freq"), {0, 2000}, Entry.FrequencyMHz) &&
           readCode(Ini, meta, QStringLiteral("complet"), BufrEl::Completeness,
                    Entry.Completeness) &&
           readCode(Ini, meta, QStringLiteral("conf"), BufrEl::Configuration,
                    Entry.Configuration) &&
           readCode(Ini, meta, QStringLiteral("psensor"), BufrEl::PressureSensor,
                    Entry.PressureSensor) &&
           readCode(Ini, meta, QStringLiteral("tsensor"), BufrEl::TemperatureSensor,
                    Entry.TempSensor) &&
           readCode(Ini, meta, QStringLiteral("usensor"), BufrEl::HumiditySensor,
                    Entry.HumSensor) &&
           readCode(Ini, meta, QStringLiteral("humcor"), BufrEl::HumidityCorrection,
                    Entry.HumCorrection) &&
           readCode(Ini, meta, QStringLiteral("geopcalc"), BufrEl::GeopotentialMethod,
                    Entry.GeopMethod);
}

bool ReadGroundSystem(const TMyIniFile& Ini, int n, tGSSystemCodes& Record)
{
    // Filled apart, so that a failed or refused read leaves the record empty.
    Record = tGSSystemCodes();
    tGSSystemCodes read;
    const QString arvk = QStringLiteral("ARVK");
    int hiRes = 0, g = 0, r = 0, count = 0;
    bool ok = readText(Ini, arvk, QStringLiteral("Title%1").arg(n), read.Title) &&
              readInt(Ini, arvk, QStringLiteral("HiRes%1").arg(n), 0, 1, hiRes) &&
              readInt(Ini, arvk, QStringLiteral("GroundSys%1").arg(n), 0, INT32_MAX, g) &&
              readInt(Ini, arvk, QStringLiteral("RSSet%1").arg(n), 0, INT32_MAX, r) &&
              readCode(Ini, QStringLiteral("GroundSys"), QStringLiteral("GroundSys%1").arg(g),
                       BufrEl::GroundSystem, read.GroundSystem);
    const QString set = QStringLiteral("RSSet%1").arg(r);
    ok = ok && readCount(Ini, set, count);
    for (int i = 0; ok && i < count; ++i) {
        int k;
        tRsSystemCodes sonde;
        ok = readInt(Ini, set, QStringLiteral("rs%1").arg(i), 0, INT32_MAX, k) &&
             ReadSondeCodes(Ini, k, sonde);
        if ((n == 8 || n == 9) && sonde.TypeCode == 27)
            sonde.TypeCode = 75;
        read.Sondes << sonde;
    }
    if (!ok)
        return false;
    read.HiRes = uint8_t(hiRes);
    read.SondeCount = uint16_t(count);
    Record = read;
    return true;
}

bool ReadBalloonCodes(const TMyIniFile& Ini, tBalloonCodesArray& List)
{
    List.clear();
    int n;
    if (!readCount(Ini, QStringLiteral("balloon"), n))
        return false;
    for (int i = 0; i < n; ++i) {
        const QString s = QStringLiteral("balloon%1").arg(i);
        tBalloonCodes b;
        int m;
        if (!readInt(Ini, s, QStringLiteral("manuf"), 0, INT32_MAX, m) ||
            !readReal(Ini, s, QStringLiteral("weight"),
                      ElementRange(BufrEl::BalloonWeight).Within(0.05, 5), b.WeightKg) ||
            !readCode(Ini, s, QStringLiteral("type"), BufrEl::BalloonType, b.BalloonType))
            return false;
        const QString manuf = QStringLiteral("manuf%1").arg(m);
        if (!readCode(Ini, manuf, QStringLiteral("code"), BufrEl::BalloonManufacturer,
                      b.ManufCode) ||
            !readText(Ini, manuf, QStringLiteral("type"), b.ManufName))
            return false;
        List << b;
    }
    return true;
}

bool ReadGasCodes(const TMyIniFile& Ini, tGasCodesArray& List)
{
    List.clear();
    int n;
    if (!readCount(Ini, QStringLiteral("gas"), n))
        return false;
    for (int i = 0; i < n; ++i) {
        const QString s = QStringLiteral("gas%1").arg(i);
        tGasCodes g;
        if (!readCode(Ini, s, QStringLiteral("code"), BufrEl::Gas, g.Code) ||
            !readText(Ini, s, QStringLiteral("type"), g.Name))
            return false;
        List << g;
    }
    return true;
}

bool ReadTerminationCodes(const TMyIniFile& Ini, tTerminationCodesArray& List)
{
    List.clear();
    int n;
    if (!readCount(Ini, QStringLiteral("Termination"), n))
        return false;
    tTerminationCodesArray out(n);
    for (int i = 0; i < n; ++i)
        if (!readCode(Ini, QStringLiteral("Termination"), QStringLiteral("code%1").arg(i),
                      BufrEl::TerminationReason, out[i].Code))
            return false;
    for (int i = 0; i < n; ++i)
        if (!readText(Ini, QStringLiteral("eterm"), QStringLiteral("ecod%1").arg(i),
                      out[i].MessageText) ||
            !readText(Ini, QStringLiteral("rterm"), QStringLiteral("rcod%1").arg(i),
                      out[i].ListText))
            return false;
    List = out;
    return true;
}

QString SondeListLine(const tRsSystemCodes& Sonde)
{
    return QString::number(Sonde.TypeCode % 100) + QLatin1Char(':') + Sonde.Name;
}

QString BalloonListLine(const tBalloonCodes& Balloon)
{
    return Balloon.ManufName + QLatin1Char(':') +
           QString::number(std::llround(Balloon.WeightKg * 1000));
}

QString CrcCompanionPath(const QString& FileName)
{
    const QFileInfo info(FileName);
    const QString name =
        info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    return ResolvePathNoCase(info.dir().filePath(name + QStringLiteral(".crc")));
}

QString CodeTablesDigest(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash md5(QCryptographicHash::Md5);
    while (!file.atEnd()) {
        const QByteArray block = file.read(4096);
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            return QString();
        md5.addData(block);
    }
    return QString::fromLatin1(md5.result().toHex().toUpper());
}

QString ScrambleDigest(const QString& Digest)
{
    QString line;
    for (int i = 0; i < Digest.size(); ++i) {
        const int c = (Digest[i].unicode() & 0x7F) ^ keyOfPosition(i + 1);
        if (c < 0x21 || c > 0x7E || c == '#')
            line += QString::asprintf("#$%02X", c);
        else
            line += QChar(c);
    }
    return line;
}

QString UnscrambleDigest(const QString& Line)
{
    const QString decoded = DecodeHexEscapes(Line);
    QString out;
    for (int i = 0; i < decoded.size(); ++i)
        out += QChar(decoded[i].unicode() ^ ushort(keyOfPosition(i + 1)));
    return out;
}

bool CheckCrcFile(const QString& FileName)
{
    if (!QFileInfo(FileName).isFile())
        return false;
    QFile companion(CrcCompanionPath(FileName));
    if (!companion.open(QIODevice::ReadOnly))
        return false;
    QByteArray first = companion.readLine();
    while (first.endsWith('\n') || first.endsWith('\r'))
        first.chop(1);
    const QString digest = CodeTablesDigest(FileName);
    return !digest.isEmpty() && UnscrambleDigest(FromCp1251(first)) == digest;
}

void WriteCrcFile(const QString& FileName)
{
    const QString digest = CodeTablesDigest(FileName);
    if (digest.isEmpty())
        throw InOutError(QStringLiteral("Не найден %1").arg(FileName));
    SaveFileAtomic(CrcCompanionPath(FileName), ToCp1251(ScrambleDigest(digest)) + "\r\n");
}
