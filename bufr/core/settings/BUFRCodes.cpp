/*
 * Reads the [BUFR] options and the station's code lists through the shared setting readers, which
 * throw StationError on the first bad value. Each list reader clears its output, builds the result
 * in a local and assigns it last, so a throw leaves the output empty. The ground system is reached
 * through indirections: ARVK keys name a GroundSys key and an RSSet section, that section's rs
 * entries name rs sections, and each of those names an rsmeta section. The digest helpers pair MD5
 * with a position-keyed XOR to write and check the ".crc" companion.
 */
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

// A required integer within Lo..Hi.
int readInt(const TMyIniFile& ini, const QString& section, const QString& key, int lo, int hi)
{
    // No default is given, so an absent or empty key is refused like a bad one, and the refusal
    // quotes lo..hi, e.g. "1..255" for a count.
    return RequiredIntegerSetting(ini, section, key, {double(lo), double(hi)});
}

// A national code figure, 0..255.
template <class T>
void readByte(const TMyIniFile& ini, const QString& section, const QString& key, T& out)
{
    out = T(readInt(ini, section, key, 0, 255));
}

// A code figure of a BUFR element: any value its field holds.
template <class T>
void readCode(const TMyIniFile& ini, const QString& section, const QString& key,
              const BufrElement& element, T& out)
{
    // For a code or flag element the range is 0 up to its missing code, so T has to hold that
    // code.
    out = T(RequiredIntegerSetting(ini, section, key, ElementRange(element)));
}

// A required text: present and not "?".
QString readText(const TMyIniFile& ini, const QString& section, const QString& key)
{
    // The "?" default makes an absent key look like a literal "?"; the error shows "?" only when
    // the key really holds it, otherwise an empty value.
    const QString v = ini.ReadString(section, key, QStringLiteral("?"));
    if (v == QLatin1String("?"))
        throw SettingError(ini.FileName(), section, key,
                           ini.ValueExists(section, key) ? v : QString(),
                           QStringLiteral("текст, кроме ?"));
    return v;
}

// The entry count N of a list section, 1..255.
int readCount(const TMyIniFile& ini, const QString& section)
{
    return readInt(ini, section, QStringLiteral("N"), 1, 255);
}

// Key of the 1-based position i: i=1 gives 114, i=2 gives 187 mod 128 = 59. It is always 0..127,
// so XOR with a 7-bit character stays 7-bit.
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
    // E.g. ExtMeta 3 with TablesVer 22 is raised to 25, ExtMeta 0 with 10 becomes 13, and a larger
    // value is kept.
    o.TablesVer = std::max(o.TablesVer, least);
    o.LocTablesVer = std::abs(read("LocTablesVer", 0, -255, 255));
    // The range leaves out INT32_MIN, so std::abs cannot overflow; the byte versions are bounded
    // the same way.
    o.CnfVer = std::abs(read("CnfVer", 0, -INT32_MAX, INT32_MAX));
    o.National61616 = ReadBoolSetting(Ini, s, QStringLiteral("61616"), true);
    return o;
}

void ReadSondeCodes(const TMyIniFile& Ini, int k, tRsSystemCodes& Entry)
{
    Entry = tRsSystemCodes();
    tRsSystemCodes read;
    const QString rs = QStringLiteral("rs%1").arg(k);
    readCode(Ini, rs, QStringLiteral("code"), BufrEl::RadiosondeType, read.TypeCode);
    read.Name = readText(Ini, rs, QStringLiteral("type"));
    // Both keys must exist for either to be read; otherwise National1 and National2 stay 0.
    if (Ini.ValueExists(rs, QStringLiteral("manuf")) &&
        Ini.ValueExists(rs, QStringLiteral("model"))) {
        readByte(Ini, rs, QStringLiteral("manuf"), read.National1);
        readByte(Ini, rs, QStringLiteral("model"), read.National2);
    }
    // The rsmeta value selects a section rsmetaM, so several sondes can point at one metadata
    // block.
    const int m = readInt(Ini, rs, QStringLiteral("rsmeta"), 0, INT32_MAX);
    const QString meta = QStringLiteral("rsmeta%1").arg(m);
    readCode(Ini, meta, QStringLiteral("radcor"), BufrEl::SolarCorrection, read.RadCorrection);
    readCode(Ini, meta, QStringLiteral("trackt"), BufrEl::TrackingTechnique, read.Tracking);
    readCode(Ini, meta, QStringLiteral("windeq"), BufrEl::MeasuringEquipment, read.Equipment);
    read.FrequencyMHz = RequiredRealSetting(Ini, meta, QStringLiteral("freq"), {0, 2000});
    readCode(Ini, meta, QStringLiteral("complet"), BufrEl::Completeness, read.Completeness);
    readCode(Ini, meta, QStringLiteral("conf"), BufrEl::Configuration, read.Configuration);
    readCode(Ini, meta, QStringLiteral("psensor"), BufrEl::PressureSensor, read.PressureSensor);
    readCode(Ini, meta, QStringLiteral("tsensor"), BufrEl::TemperatureSensor, read.TempSensor);
    readCode(Ini, meta, QStringLiteral("usensor"), BufrEl::HumiditySensor, read.HumSensor);
    readCode(Ini, meta, QStringLiteral("humcor"), BufrEl::HumidityCorrection, read.HumCorrection);
    readCode(Ini, meta, QStringLiteral("geopcalc"), BufrEl::GeopotentialMethod, read.GeopMethod);
    Entry = read;
}

void ReadGroundSystem(const TMyIniFile& Ini, int n, tGSSystemCodes& Record)
{
    // Filled apart, so that a refused read leaves the record empty.
    Record = tGSSystemCodes();
    tGSSystemCodes read;
    const QString arvk = QStringLiteral("ARVK");
    read.Title = readText(Ini, arvk, QStringLiteral("Title%1").arg(n));
    read.HiRes = uint8_t(readInt(Ini, arvk, QStringLiteral("HiRes%1").arg(n), 0, 1));
    // g picks the key GroundSysG in section GroundSys, and r picks the section RSSetR.
    const int g = readInt(Ini, arvk, QStringLiteral("GroundSys%1").arg(n), 0, INT32_MAX);
    const int r = readInt(Ini, arvk, QStringLiteral("RSSet%1").arg(n), 0, INT32_MAX);
    readCode(Ini, QStringLiteral("GroundSys"), QStringLiteral("GroundSys%1").arg(g),
             BufrEl::GroundSystem, read.GroundSystem);
    const QString set = QStringLiteral("RSSet%1").arg(r);
    // N is 1..255, so the uint16_t SondeCount below cannot wrap and a set holds at least one
    // sonde.
    const int count = readCount(Ini, set);
    for (int i = 0; i < count; ++i) {
        tRsSystemCodes sonde;
        ReadSondeCodes(Ini, readInt(Ini, set, QStringLiteral("rs%1").arg(i), 0, INT32_MAX), sonde);
        // For ground systems 8 and 9 a type code of 27 is stored as 75; other numbers keep the
        // figure read.
        if ((n == 8 || n == 9) && sonde.TypeCode == 27)
            sonde.TypeCode = 75;
        read.Sondes << sonde;
    }
    read.SondeCount = uint16_t(count);
    Record = read;
}

void ReadBalloonCodes(const TMyIniFile& Ini, tBalloonCodesArray& List)
{
    List.clear();
    const int n = readCount(Ini, QStringLiteral("balloon"));
    tBalloonCodesArray read;
    for (int i = 0; i < n; ++i) {
        const QString s = QStringLiteral("balloon%1").arg(i);
        tBalloonCodes b;
        const int m = readInt(Ini, s, QStringLiteral("manuf"), 0, INT32_MAX);
        // The weight range is the element's own range cut to 0.05..5 kg, and the refusal quotes
        // the cut range.
        b.WeightKg = RequiredRealSetting(Ini, s, QStringLiteral("weight"),
                                         ElementRange(BufrEl::BalloonWeight).Within(0.05, 5));
        readCode(Ini, s, QStringLiteral("type"), BufrEl::BalloonType, b.BalloonType);
        const QString manuf = QStringLiteral("manuf%1").arg(m);
        readCode(Ini, manuf, QStringLiteral("code"), BufrEl::BalloonManufacturer, b.ManufCode);
        b.ManufName = readText(Ini, manuf, QStringLiteral("type"));
        read << b;
    }
    List = read;
}

void ReadGasCodes(const TMyIniFile& Ini, tGasCodesArray& List)
{
    List.clear();
    const int n = readCount(Ini, QStringLiteral("gas"));
    tGasCodesArray read;
    for (int i = 0; i < n; ++i) {
        const QString s = QStringLiteral("gas%1").arg(i);
        tGasCodes g;
        readCode(Ini, s, QStringLiteral("code"), BufrEl::Gas, g.Code);
        g.Name = readText(Ini, s, QStringLiteral("type"));
        read << g;
    }
    List = read;
}

void ReadTerminationCodes(const TMyIniFile& Ini, tTerminationCodesArray& List)
{
    List.clear();
    const int n = readCount(Ini, QStringLiteral("Termination"));
    // All codes are read before any text, so a bad code is reported even when a text would also
    // fail. Entries are 0-based: code0, ecod0, rcod0.
    tTerminationCodesArray read(n);
    for (int i = 0; i < n; ++i)
        readCode(Ini, QStringLiteral("Termination"), QStringLiteral("code%1").arg(i),
                 BufrEl::TerminationReason, read[i].Code);
    for (int i = 0; i < n; ++i) {
        read[i].MessageText =
            readText(Ini, QStringLiteral("eterm"), QStringLiteral("ecod%1").arg(i));
        read[i].ListText = readText(Ini, QStringLiteral("rterm"), QStringLiteral("rcod%1").arg(i));
    }
    List = read;
}

QString SondeListLine(const tRsSystemCodes& Sonde)
{
    // The code is cut to two digits, e.g. TypeCode 123 with name X gives "23:X".
    return QString::number(Sonde.TypeCode % 100) + QLatin1Char(':') + Sonde.Name;
}

QString BalloonListLine(const tBalloonCodes& Balloon)
{
    // Kilograms become whole grams, rounded half away from zero: 0.35 kg gives "350".
    return Balloon.ManufName + QLatin1Char(':') +
           QString::number(std::llround(Balloon.WeightKg * 1000));
}

QString CrcCompanionPath(const QString& FileName)
{
    const QFileInfo info(FileName);
    // completeBaseName drops only the last suffix: "BUFRCODES.CNF" gives "BUFRCODES.crc" and
    // "a.b.cnf" gives "a.b.crc". A name such as ".cnf" has an empty base and keeps its full name,
    // giving ".cnf.crc".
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
        // A failed read returns empty, which both callers treat as a missing file rather than
        // hashing partial content.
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
        // Characters are cut to 7 bits first; e.g. a leading '0' (0x30) XOR 114 (0x72) gives 0x42,
        // written as 'B'.
        const int c = (Digest[i].unicode() & 0x7F) ^ keyOfPosition(i + 1);
        // Escaping '#' as well makes every "#" in the line the start of an escape, so decoding
        // cannot mistake a plain character for one.
        if (c < 0x21 || c > 0x7E || c == '#')
            line += QString::asprintf("#$%02X", c);
        else
            line += QChar(c);
    }
    return line;
}

QString UnscrambleDigest(const QString& Line)
{
    // Escapes are decoded first because the XOR key depends on the position in the decoded text,
    // not in the line.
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
    // Only the first line counts, and its trailing CR and LF are stripped before it is taken as
    // CP1251.
    QByteArray first = companion.readLine();
    while (first.endsWith('\n') || first.endsWith('\r'))
        first.chop(1);
    const QString digest = CodeTablesDigest(FileName);
    // An unreadable file yields an empty digest and fails the check, even when the companion line
    // is empty too.
    return !digest.isEmpty() && UnscrambleDigest(FromCp1251(first)) == digest;
}

void WriteCrcFile(const QString& FileName)
{
    const QString digest = CodeTablesDigest(FileName);
    if (digest.isEmpty())
        throw InOutError(QStringLiteral("Не найден %1").arg(FileName));
    SaveFileAtomic(CrcCompanionPath(FileName), ToCp1251(ScrambleDigest(digest)) + "\r\n");
}
