/*
 * Holds one radiosonde release for the BUFR maker and does the work shared by every reader. It
 * checks the station settings against the ranges the message's elements can carry, then loads the
 * code tables and fills the metadata from the table rows the user picks. Call LoadStationSettings
 * before LoadCodeTables, because the ground-system codes are read for the system number it sets,
 * and before SetSondeCodes, whose national group starts with the radar number. Once the levels and
 * shear records are in and their reject sets are final, from LoadEdits or ApplyRejectSets,
 * PrepareReport sets the gap and top-of-wind flags and counts what will be reported. Edit journals
 * keep one reject-set byte per record beside the release file. FitLevels thins unmarked levels
 * when a reader holds more than the message takes.
 */
#include "message/UAMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BufrElements.h"
#include "MiscLib.h"
#include "base/UAuxUtils.h"
#include "message/EditJournalKeys.h"
#include "settings/PelagorCnf.h"
#include "settings/ZolkCnf.h"
#include "settings/uMyIni.h"

namespace {

// Prefix of each StationError that LoadStationSettings throws for a wrong system or an empty
// station value; the specific instruction follows it.
const QString StationCnfError = QStringLiteral("Проверьте настройки в файле STATION.CNF\r");

bool present(double value)
{
    return !IsMissing(value);
}

// A text kept in the message's code page, cut to its field length.
QByteArray fieldText(const QString& text, int length)
{
    // The cut is made after conversion, so length counts encoded bytes; in this single-byte code
    // page that equals characters.
    return ToCp1251(text).left(length);
}

// Only the last dot of the file name itself is replaced, and a name without a dot gets the
// extension appended: "/d/R12.dat" with ".rjI" gives "/d/R12.rjI", and "a.b.c" gives "a.b.rjI".
QString replaceExtension(const QString& path, const QString& extension)
{
    QFileInfo info(path);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf('.');
    const QString base = dot < 0 ? name : name.left(dot);
    return QDir(info.path()).filePath(base + extension);
}

// Writes the reject sets of records into a journal, or deletes it when none is set.
template <typename Record>
void writeJournal(const QString& path, const Record* records, int count)
{
    // One byte per record, holding that record's reject set.
    QByteArray sets(count, '\0');
    bool anySet = false;
    for (int i = 0; i < count; ++i) {
        sets[i] = char(records[i].reject);
        anySet = anySet || records[i].reject != 0;
    }
    // With nothing rejected, the journal and its key file are removed, so an older journal cannot
    // be loaded over the clean records later.
    if (!anySet) {
        QFile::remove(path);
        QFile::remove(JournalKeyFile(path));
        return;
    }
    // The keys from JournalKeys are what readJournal later compares with the records at hand.
    SaveEditJournal(path, sets, JournalKeys(records, count));
}

// A journal's reject sets, empty when there is none; refused (false, with the reason) unless
// its key file shows it was written for these records.
template <typename Record>
bool readJournal(const QString& path, const Record* records, int count, bool abMessage,
                 QByteArray& sets, QString& reason)
{
    // Cleared first, so a missing journal leaves nothing for applyJournal to write.
    sets.clear();
    QFile file(path);
    // A missing or empty journal counts as success with no edits.
    if (!file.exists() || file.size() == 0)
        return true;
    // An unreadable journal throws instead of returning false, since the file exists but cannot be
    // used.
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(QStringLiteral("Ошибка чтения файла ") + path + ": " + file.errorString());
    sets = file.readAll();
    QFile keyFile(JournalKeyFile(path));
    // A key file that cannot be opened gives empty keys; because the journal is non-empty here,
    // the line-count test below then refuses it.
    const QByteArray keys = keyFile.open(QIODevice::ReadOnly) ? keyFile.readAll() : QByteArray();
    // The key file must hold one line per reject byte, and its keys must match the current records
    // for this message variant.
    if (keys.count('\n') != sets.size() ||
        !JournalKeysMatch(keys, JournalKeys(records, count), abMessage)) {
        reason = QStringLiteral("Правка записана для других данных выпуска и не загружена: ") +
                 QFileInfo(path).fileName();
        return false;
    }
    // Keeps at most one byte per record, so applyJournal never writes past the records.
    sets.truncate(std::min(int(sets.size()), count));
    return true;
}

// Writes sets[i] into records[i].reject; the caller must pass no more bytes than there are
// records, as readJournal's truncation ensures.
template <typename Record>
void applyJournal(const QByteArray& sets, Record* records)
{
    for (int i = 0; i < sets.size(); ++i)
        records[i].reject = uint8_t(sets[i]);
}

} // namespace

// Clear(true) also resets the station index, table versions and metadata to their defaults.
TUAMessage::TUAMessage(uint16_t supported) : supportedSystems(supported)
{
    levels.resize(MaxMsgLevels);
    Clear(true);
}

TUAMessage::~TUAMessage() = default;

bool TUAMessage::ReadTempSpecials()
{
    // The base reader has no TEMP texts, so only an override can give a result.
    throw std::logic_error("ReadTempSpecials is not served by this release reader");
}

void TUAMessage::AddShearRecord(int, int, double)
{
    // Throws for the same reason as ReadTempSpecials.
    throw std::logic_error("AddShearRecord is not served by this release reader");
}

void TUAMessage::Clear(bool full)
{
    // A full clear also drops station and table state; a partial clear resets only the per-release
    // state.
    if (full) {
        masterTableVersion = 25;
        localTableVersion = 0;
        subCentre = 255;
        stationIndex = 0;
        stationIndexText.clear();
        metadata = tSondeMetadata();
    }
    updateSequenceNumber = 0;
    releaseFile.clear();
    bufrFile.clear();
    abMessage = true;
    cloudGroup.clear();
    // Reset because the levels are wiped; a stale index would make PrepareReport clear a flag on
    // an unrelated level.
    preparedTopOfWind = -1;
    levelCount = 0;
    reportedLevelCount = 0;
    shearCount = 0;
    reportedShearCount = 0;
    // assign also shrinks the vector back to MaxMsgLevels when a reader had grown it.
    levels.assign(MaxMsgLevels, tMsgLevel{});
    std::memset(shears, 0, sizeof(shears));
}

QString TUAMessage::GetSystemTitle() const
{
    return groundSystemCodes.Title;
}

bool TUAMessage::SetSondeType(int code)
{
    // Accepts 0..255 and throws RangeError otherwise, so a normal return is always true.
    if (code < 0 || code > 255)
        throw RangeError(QStringLiteral("Код типа радиозонда вне диапазона: %1").arg(code));
    metadata.radiosondeType = uint8_t(code);
    return true;
}

uint8_t TUAMessage::GetSondeTypeCode(int index) const
{
    // An index outside the sonde table gives code 0 rather than an error.
    if (index < 0 || index >= groundSystemCodes.Sondes.size())
        return 0;
    return uint8_t(groundSystemCodes.Sondes[index].TypeCode);
}

// ---------------------------------------------------------------------------- settings

bool TUAMessage::LoadStationSettings(const QString& folder, int system)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // The file name is matched without regard to case.
    const QString path = ResolvePathNoCase(QDir(folder).filePath(QStringLiteral("STATION.CNF")));
    if (!QFileInfo::exists(path))
        return false;
    const TStationCnf c = ReadStationCnf(TMyIniFile(path));
    // Values the message's fields cannot carry are refused here, naming key and range, rather
    // than when a message is sent.
    const auto check = [](const char* section, const char* key, double value,
                          const TSettingRange& range) {
        CheckSetting(QStringLiteral("STATION.CNF"), section, key, value, range);
    };
    using namespace BufrEl;
    // block number x 1000 + station number; block 127 is the missing one
    check("Station", "StationInd", c.StationInd, {0, BlockNumber.maximum() * 1000 + 999});
    stationLat = c.StationLat;
    stationLon = c.StationLon;
    barometerHeight = c.StationBarometerHeight;
    groundHeight = c.StationGroundHeight;
    releaseHeight = c.StationRSReleaseHeight;
    stationIndex = c.StationInd;
    // WMO station indices have five digits: block numbers below 10 keep their leading zero.
    stationIndexText = QStringLiteral("%1").arg(c.StationInd, 5, 10, QLatin1Char('0')).left(5);

    // The system is taken as |system| mod 255; for example 258 becomes 3, which needs bit 3 (value
    // 8) set in supportedSystems.
    const int number = std::abs(system) % 255;
    if (number > 15 || !(supportedSystems & (1u << number)))
        throw StationError(StationCnfError +
                           QStringLiteral("Система зондирования указана неверно!"));
    systemNumber = uint8_t(number);
    const struct {
        double value;
        const char* text;
    } required[] = {
        {stationLat, "Введите пожалуйста широту станции!"},
        {stationLon, "Введите пожалуйста долготу станции!"},
        {barometerHeight, "Введите пожалуйста высоту нуля барометра!"},
        {groundHeight, "Введите пожалуйста высоту метеоплощадки!"},
        {releaseHeight, "Введите пожалуйста высоту места выпуска!"},
    };
    // Exactly 0 is taken as not filled in, so a station at latitude, longitude or height 0 is
    // refused as well.
    for (const auto& r : required)
        if (r.value == 0)
            throw StationError(StationCnfError + QString::fromUtf8(r.text));
    check("Station", "StationLat", stationLat, {-90, 90});
    check("Station", "StationLon", stationLon, {-180, 180});
    // the barometer's height is also the antenna site's (0 07 007)
    const TSettingRange height = ElementRange(Height);
    check("Station", "StationBarometerHeight", barometerHeight,
          ElementRange(BarometerHeight).Within(height.Lo, height.Hi));
    check("Station", "StationGroundHeight", groundHeight, ElementRange(GroundHeight));
    check("Station", "StationRSReleaseHeight", releaseHeight, height);

    singleRadar = c.single;
    // A single radar always has number 1; otherwise ARVKnum must be 1..5, and this number later
    // leads the national digits.
    if (singleRadar) {
        metadata.radarNumber = 1;
    } else {
        if (c.ARVKnum < 1 || c.ARVKnum > 5)
            return false;
        metadata.radarNumber = uint8_t(c.ARVKnum);
    }
    metadata.antennaSiteHeight = barometerHeight;

    // Returning false here leaves the station fields and radar number already stored.
    if (!c.HasAntennaHeight)
        return false;
    check("ARVK", "AntennaHeightAbove", c.AntennaHeightAbove,
          ElementRange(AntennaHeight).Within(-1000, 1000));
    metadata.antennaHeight = c.AntennaHeightAbove;

    metadata.azimuthCorrection = MissingValue;
    metadata.elevationCorrection = MissingValue;
    // Only systems 3..7 and 12 carry the corrections; the others keep both missing.
    if ((systemNumber >= 3 && systemNumber <= 7) || systemNumber == 12) {
        // An azimuth is brought into 0..360; an elevation correction keeps its sign (-0.5
        // degrees is a tilt below the horizon, not 359.5). The message widens both by 2 01 133.
        const int widthChange = 133 - 128;
        if (c.HasCorrAz) {
            const TSettingRange az =
                ElementRange(AzimuthCorrection, widthChange).Within(-1000, 360);
            // as stored: a negative value counts 360 more
            check("ARVK", "CorrAz", c.CorrAz, {az.Lo - 360, az.Hi});
            metadata.azimuthCorrection = NormalizeAngle360(c.CorrAz);
        }
        if (c.HasCorrEl) {
            check("ARVK", "CorrEl", c.CorrEl,
                  ElementRange(ElevationCorrection, widthChange).Within(-1000, 360));
            metadata.elevationCorrection = c.CorrEl;
        }
    }

    // The radome key must be present and 0 or 1; a software version of "?" is sent as UNKNWN.
    if (!c.HasRadome)
        return false;
    check("ARVK", "Radome", c.Radome, {0, 1});
    metadata.radome = uint8_t(c.Radome);
    metadata.softwareVersion =
        fieldText(c.SoftVer == "?" ? QStringLiteral("UNKNWN") : c.SoftVer, 12);
    return true;
}

bool TUAMessage::LoadCodeTables(const QString& fileName)
{
    // The file must exist and pass the CRC check before anything is read.
    if (!QFileInfo::exists(fileName) || !CheckCrcFile(fileName))
        return false;
    const TMyIniFile ini(fileName);
    // The options raise the master table version to the lowest that defines every
    // descriptor of the variant (25 for 3 01 128).
    const tBUFRCodesOptions o = ReadBUFRCodesOptions(ini);
    metadataVariant = uint8_t(o.ExtMeta);
    masterTableVersion = uint8_t(o.TablesVer);
    localTableVersion = uint8_t(o.LocTablesVer);
    configVersion = o.CnfVer;
    metadata.nationalGroupWanted = o.National61616;
    // Picks the ground-system codes by systemNumber, so LoadStationSettings must have run first.
    ReadGroundSystem(ini, systemNumber, groundSystemCodes);
    ReadBalloonCodes(ini, balloonCodes);
    ReadGasCodes(ini, gasCodes);
    ReadTerminationCodes(ini, terminationCodes);
    return true;
}

bool TUAMessage::LoadBUFRSettings(const TMyIniFile& ini)
{
    // Copies the [BUFR] layout without checking it and always returns true.
    TBUFRLayout l;
    ReadBUFRLayout(ini, l);
    centre = int16_t(l.Center);
    subCentre = int16_t(l.SubCenter);
    abHeadingTemplate = l.IUKHead;
    fullHeadingTemplate = l.IUSHead;
    cccc = l.CCCC;
    shortFileName = l.ShortName;
    wmoFraming = l.WMOMssgFmt;
    bbbHead = l.BUFRBBBHead;
    bbbTail = l.BUFRBBBTail;
    return true;
}

// ---------------------------------------------------------------------------- lists

QStringList TUAMessage::SondeList() const
{
    // Rows follow the sonde table's order, so a row's index is what SetSondeCodes and
    // NationalDigits take; the other lists follow their tables the same way.
    QStringList list;
    for (const auto& sonde : groundSystemCodes.Sondes)
        list << SondeListLine(sonde);
    return list;
}

QStringList TUAMessage::BalloonList() const
{
    QStringList list;
    for (const auto& balloon : balloonCodes)
        list << BalloonListLine(balloon);
    return list;
}

QStringList TUAMessage::GasList() const
{
    QStringList list;
    for (const auto& gas : gasCodes)
        list << gas.Name;
    return list;
}

QStringList TUAMessage::TerminationList() const
{
    QStringList list;
    for (const auto& reason : terminationCodes)
        list << reason.ListText;
    return list;
}

// ---------------------------------------------------------------------------- metadata

bool TUAMessage::SetSondeCodes(int index)
{
    // An index outside the table returns false and leaves the metadata unchanged.
    if (index < 0 || index >= groundSystemCodes.Sondes.size())
        return false;
    const tRsSystemCodes& s = groundSystemCodes.Sondes[index];
    tSondeMetadata& m = metadata;
    m.radiosondeType = uint8_t(s.TypeCode);
    m.solarCorrection = s.RadCorrection;
    m.trackingTechnique = s.Tracking;
    m.measuringEquipment = s.Equipment;
    // The table gives MHz and the message wants Hz: 1680 MHz becomes 1.68e9.
    m.frequency = s.FrequencyMHz * 1000000.0;
    m.groundSystem = uint8_t(groundSystemCodes.GroundSystem);
    m.completeness = uint8_t(s.Completeness);
    m.configuration = uint8_t(s.Configuration);
    m.pressureSensor = uint8_t(s.PressureSensor);
    m.temperatureSensor = uint8_t(s.TempSensor);
    m.humiditySensor = uint8_t(s.HumSensor);
    m.humidityCorrection = uint8_t(s.HumCorrection);
    m.geopotentialMethod = uint8_t(s.GeopMethod);
    m.nationalCode1 = uint8_t(s.National1);
    m.nationalCode2 = uint8_t(s.National2);
    // The national group starts with radarNumber, so it depends on station settings being loaded
    // first.
    m.nationalGroup = ("61616 " + NationalDigits(index)).toLatin1();
    return true;
}

QString TUAMessage::NationalDigits(int index) const
{
    // Outside the table the digits are the neutral "00000".
    if (index < 0 || index >= groundSystemCodes.Sondes.size())
        return QStringLiteral("00000");
    const tRsSystemCodes& s = groundSystemCodes.Sondes[index];
    // The radar number followed by each national code at a fixed width of two.
    return QString::number(metadata.radarNumber) + IntToFixedWidth(s.National1, 2) +
           IntToFixedWidth(s.National2, 2);
}

bool TUAMessage::SetBalloon(int index)
{
    // Like SetGas and SetTermination, a bad index returns false and changes nothing.
    if (index < 0 || index >= balloonCodes.size())
        return false;
    const tBalloonCodes& b = balloonCodes[index];
    metadata.balloonType = uint8_t(b.BalloonType);
    metadata.balloonManufacturer = uint8_t(b.ManufCode);
    metadata.balloonWeight = b.WeightKg;
    return true;
}

bool TUAMessage::SetGas(int index)
{
    if (index < 0 || index >= gasCodes.size())
        return false;
    metadata.gas = uint8_t(gasCodes[index].Code);
    return true;
}

bool TUAMessage::SetTermination(int index)
{
    if (index < 0 || index >= terminationCodes.size())
        return false;
    metadata.terminationReason = uint8_t(terminationCodes[index].Code);
    // The termination text goes out in the message's code page, cut to 60 bytes.
    metadata.terminationText = fieldText(terminationCodes[index].MessageText, 60);
    return true;
}

void TUAMessage::SetSerialNumber(const QString& serial)
{
    metadata.serialNumber = fieldText(serial, 20);
}
void TUAMessage::SetAscensionNumber(int number)
{
    metadata.ascensionNumber = uint16_t(number);
}
void TUAMessage::SetReleaseNumber(int number)
{
    metadata.releaseNumber = uint16_t(number);
}
void TUAMessage::SetObserver(const QString& observer)
{
    metadata.observer = fieldText(observer, 4);
}
void TUAMessage::SetSuspensionLength(double metres)
{
    metadata.suspensionLength = metres;
}
void TUAMessage::SetAmountOfGas(double kg)
{
    metadata.amountOfGas = kg;
}
void TUAMessage::SetUpdateSequenceNumber(int number)
{
    updateSequenceNumber = uint16_t(number);
}
void TUAMessage::SetBulletinSequence(int number)
{
    // Kept as a three-place text for the heading.
    bulletinSequence = IntToFixedWidth(number, 3);
}

// ---------------------------------------------------------------------------- headings

void TUAMessage::MakeBUFRHeading(const QString& ident)
{
    // The template follows abMessage, so SetABMessage must be called before this.
    heading = MakeHeading(abMessage ? abHeadingTemplate : fullHeadingTemplate, ident);
}

QString TUAMessage::MakeHeading(const QString& templ, const QString& ident) const
{
    // Date fields are expanded from nominalTime first, then the BBB parts and the ident.
    return ExpandBBBTemplate(ExpandDateTemplate(templ, nominalTime), bbbHead, ident, bbbTail);
}

// ---------------------------------------------------------------------------- the report

void TUAMessage::CheckCloudGroup()
{
    // Marked invalid until every test below passes, so any early return leaves it invalid.
    cloudGroupInvalid = true;
    const QByteArray& g = cloudGroup;
    if (g.size() != 5)
        return;
    for (char c : g)
        if (c != '/' && (c < '0' || c > '9'))
            return;
    // The third character is only checked to be a digit or '/'.
    const char nh = g[0], cl = g[1], cm = g[3], ch = g[4];
    if (nh == '/')
        return;
    // A '/' in second place is allowed only as "9/?//". For example, "9////" passes, "71230"
    // passes, "8/5//" fails, and "712/5" fails because the fourth place is '/' while the fifth is
    // not.
    if (cl == '/' && !(nh == '9' && cm == '/' && ch == '/'))
        return;
    if (cm == '/' && ch != '/')
        return;
    cloudGroupInvalid = false;
}

bool LevelReportableMask(const tMsgLevel& l, uint8_t r)
{
    // Only the first element not in the reject set decides; with only temperature rejected, the
    // level is reported exactly when it has a dew point.
    if (r == 0)
        return true;
    if (r == LevelReject::All)
        return false;
    if (!(r & LevelReject::Temperature))
        return present(l.temperature);
    if (!(r & LevelReject::Humidity))
        return present(l.dewPoint);
    if (!(r & LevelReject::Height))
        return present(l.height);
    if (!(r & LevelReject::Wind))
        return present(l.windDir) || present(l.windSpeed);
    return present(l.dLat) || present(l.dLon);
}

bool LevelReportable(const tMsgLevel& l)
{
    return LevelReportableMask(l, l.reject);
}

bool LevelWindImpossible(const tMsgLevel& l)
{
    // 360.5 still rounds to the even 360.
    return present(l.windDir) && present(l.windSpeed) && !(l.windDir >= 0 && l.windDir <= 360.5f);
}

bool LevelDewPointImpossible(const tMsgLevel& l)
{
    // Compared as the message codes them, in hundredths (a saturated level may differ beyond).
    return l.dewPoint > l.temperature && present(l.temperature) &&
           std::nearbyint(double(l.dewPoint) * 100) > std::nearbyint(double(l.temperature) * 100);
}

bool LevelWindUsable(const tMsgLevel& l)
{
    // Also requires the wind not to be impossible, so such a level can still be reportable yet
    // never become the last wind level.
    return l.reject != LevelReject::All && !(l.reject & LevelReject::Wind) && present(l.windDir) &&
           present(l.windSpeed) && !LevelWindImpossible(l);
}

bool LevelHeightUsable(const tMsgLevel& l)
{
    return l.reject != LevelReject::All && !(l.reject & LevelReject::Height) && present(l.height);
}

bool ShearReportable(const tMsgShear& s)
{
    // Same order rule as LevelReportableMask, for the shear's own elements.
    const uint8_t r = s.reject;
    if (r == 0)
        return true;
    if (r == ShearReject::All)
        return false;
    if (!(r & ShearReject::Height))
        return present(s.height);
    if (!(r & ShearReject::ShearBelow))
        return present(s.shearBelow);
    if (!(r & ShearReject::ShearAbove))
        return present(s.shearAbove);
    return present(s.dLat) || present(s.dLon);
}

void TUAMessage::PrepareReport()
{
    reportedLevelCount = 0;
    reportedShearCount = 0;
    lastWindLevel = -1;
    lastLevel = -1;
    // Only the mark this method set earlier is removed; a TopOfWind the reader set elsewhere
    // stays.
    if (preparedTopOfWind >= 0 && preparedTopOfWind < levelCount)
        levels[preparedTopOfWind].flags &= ~uint32_t(LevelFlags::TopOfWind);
    preparedTopOfWind = -1;

    // Gap tracking of one element: a rejected run after a good level marks that level as the
    // beginning of missing data, the first good level after the run as its end.
    struct Gap {
        uint32_t begin, end;
        bool inGap = false;
        int lastGood = -1;
        // With level 0 good, levels 1 and 2 rejected and level 3 good, level 0 gets the begin bit
        // and level 3 the end bit. A run at the start flags only its end, and a run at the end
        // flags only its begin.
        void step(std::vector<tMsgLevel>& levels, int i, bool rejected)
        {
            if (rejected) {
                if (!inGap) {
                    inGap = true;
                    if (lastGood >= 0)
                        levels[lastGood].flags |= begin;
                    lastGood = -1;
                }
            } else {
                if (inGap) {
                    inGap = false;
                    levels[i].flags |= end;
                }
                lastGood = i;
            }
        }
    };
    Gap temp{LevelFlags::BeginMissingTemp, LevelFlags::EndMissingTemp};
    Gap hum{LevelFlags::BeginMissingHum, LevelFlags::EndMissingHum};
    Gap wind{LevelFlags::BeginMissingWind, LevelFlags::EndMissingWind};
    for (int i = 0; i < levelCount; ++i) {
        tMsgLevel& l = levels[i];
        // The Computed bits are cleared first, so a repeated call starts from the reader's own
        // flags.
        l.flags &= ~uint32_t(LevelFlags::Computed);
        // Levels without the element neither open nor close a gap; humidity counts as rejected
        // whenever temperature is.
        if (present(l.temperature))
            temp.step(levels, i, l.reject & LevelReject::Temperature);
        if (present(l.dewPoint))
            hum.step(levels, i, l.reject & (LevelReject::Temperature | LevelReject::Humidity));
        if (present(l.windDir) && present(l.windSpeed))
            wind.step(levels, i, l.reject & LevelReject::Wind);
    }

    // lastLevel is the last reportable level; lastWindLevel is the last reportable level with a
    // usable wind.
    for (int i = 0; i < levelCount; ++i) {
        const tMsgLevel& l = levels[i];
        if (!LevelReportable(l))
            continue;
        ++reportedLevelCount;
        lastLevel = i;
        if (LevelWindUsable(l))
            lastWindLevel = i;
    }
    // The AB message reaches 100 hPa; only when the sounding ended below that is its last wind
    // the top of the wind sounding.
    if (lastWindLevel >= 0 && (!abMessage || levels[lastLevel].pressure > 100)) {
        uint32_t& flags = levels[lastWindLevel].flags;
        // An existing mark is left as it is and not recorded, so a later call will not remove the
        // reader's mark.
        if (!(flags & LevelFlags::TopOfWind)) {
            flags |= LevelFlags::TopOfWind;
            preparedTopOfWind = lastWindLevel;
        }
    }
    for (int i = 0; i < shearCount; ++i)
        if (ShearReportable(shears[i]))
            ++reportedShearCount;
}

// ---------------------------------------------------------------------------- plausibility

namespace {

template <typename Value, typename Wrong>
QString listFindings(const std::vector<tMsgLevel>& levels, int count, Value value, Wrong wrong)
{
    QStringList found;
    bool haveReference = false;
    double previous = 0;
    for (int i = 0; i < count; ++i) {
        const tMsgLevel& l = levels[i];
        const float v = value(l);
        if (l.reject != 0 || IsMissing(v))
            continue;
        if (haveReference && wrong(double(v), previous))
            found << QString::number(double(v), 'g', 7);
        previous = v;
        haveReference = true;
    }
    return found.join(", ");
}

} // namespace

QString TUAMessage::ListPressureRises()
{
    // Pressure must fall upward, so a rise is listed; the time and height lists flag falls
    // instead.
    checkText = listFindings(
        levels, levelCount, [](const tMsgLevel& l) { return l.pressure; },
        [](double v, double prev) { return v > prev; });
    return checkText;
}

QString TUAMessage::ListTimeFalls()
{
    checkText = listFindings(
        levels, levelCount, [](const tMsgLevel& l) { return l.time; },
        [](double v, double prev) { return v < prev; });
    return checkText;
}

QString TUAMessage::ListHeightFalls()
{
    checkText = listFindings(
        levels, levelCount, [](const tMsgLevel& l) { return l.height; },
        [](double v, double prev) { return v < prev; });
    return checkText;
}

// ---------------------------------------------------------------------------- edit journals

QString TUAMessage::JournalName() const
{
    return JournalNameOf(abMessage);
}

QString TUAMessage::JournalNameOf(bool ab) const
{
    // Depends on releaseFile from OpenRelease: "R01.dat" gives "R01.rjI" for AB and "R01.rjII" for
    // the full message.
    return replaceExtension(releaseFile, ab ? ".rjI" : ".rjII");
}

bool TUAMessage::SaveEdits()
{
    const QString name = JournalName();
    // With no levels or no shears, nothing is written for that kind and an existing journal is
    // left in place; shear edits go to the same name plus ".w".
    if (levelCount > 0)
        writeJournal(name, levels.data(), levelCount);
    if (shearCount > 0)
        writeJournal(name + ".w", shears, shearCount);
    return true;
}

bool TUAMessage::LoadEdits(const QString& journalName, QString* reason)
{
    QByteArray levelSets, shearSets;
    QString why;
    // The shear journal is read only when the level journal was accepted, and nothing is applied
    // until both pass, so a refusal changes no reject set.
    const bool ok = (levelCount == 0 || readJournal(journalName, levels.data(), levelCount,
                                                    abMessage, levelSets, why)) &&
                    (shearCount == 0 || readJournal(journalName + ".w", shears, shearCount,
                                                    abMessage, shearSets, why));
    if (!ok) {
        if (reason)
            *reason = why;
        return false;
    }
    applyJournal(levelSets, levels.data());
    applyJournal(shearSets, shears);
    return true;
}

bool TUAMessage::ApplyRejectSets(const std::vector<uint8_t>* levelSets,
                                 const std::vector<uint8_t>* shearSets)
{
    // A size mismatch returns false with nothing changed; a null pointer leaves that kind of
    // record untouched.
    if ((levelSets && int(levelSets->size()) != levelCount) ||
        (shearSets && int(shearSets->size()) != shearCount))
        return false;
    if (levelSets)
        for (int i = 0; i < levelCount; ++i)
            levels[i].reject = (*levelSets)[i];
    if (shearSets)
        for (int i = 0; i < shearCount; ++i)
            shears[i].reject = (*shearSets)[i];
    return true;
}

int TUAMessage::FitLevels()
{
    const int count = levelCount;
    // Only a reader holding more than MaxMsgLevels needs thinning; otherwise nothing is dropped.
    if (count <= MaxMsgLevels)
        return 0;
    int lastWind = -1;
    for (int i = 0; i < count; ++i)
        if (present(levels[i].windDir) && present(levels[i].windSpeed))
            lastWind = i;
    // A plain level has no flags beyond the Computed ones and is not the first, the last or the
    // last level with a wind.
    const auto plain = [&](int i) {
        return (levels[i].flags & ~uint32_t(LevelFlags::Computed)) == 0 && i != 0 &&
               i != count - 1 && i != lastWind;
    };
    int plainCount = 0;
    for (int i = 0; i < count; ++i)
        plainCount += plain(i) ? 1 : 0;
    const int drop = count - MaxMsgLevels;
    if (drop > plainCount)
        throw StationError(QStringLiteral("Слишком много уровней: %1 уровней с отметками, в "
                                          "сообщении помещается %2")
                               .arg(count - plainCount)
                               .arg(MaxMsgLevels));
    // Of the plain levels, keep `keep` spread evenly: the j-th stays when (j + 1) x keep / plain
    // passes a whole number.
    const int64_t keep = plainCount - drop;
    std::vector<int> newIndex(count, -1);
    int kept = 0;
    int64_t j = 0;
    for (int i = 0; i < count; ++i) {
        if (plain(i)) {
            // With 10 plain levels and keep 4, the plain levels numbered 2, 4, 7 and 9 stay. The
            // 64-bit product keeps (j + 1) x keep from overflowing.
            const bool stays = (j + 1) * keep / plainCount != j * keep / plainCount;
            ++j;
            if (!stays)
                continue;
        }
        newIndex[i] = kept;
        // Moving in place is sound because kept never exceeds i.
        levels[kept++] = levels[i];
    }
    levelCount = uint16_t(kept);
    // A shear pointing at a dropped level gets -1; indices outside the old range are left
    // unchanged.
    for (int s = 0; s < shearCount; ++s)
        if (shears[s].levelIndex >= 0 && shears[s].levelIndex < count)
            shears[s].levelIndex = newIndex[shears[s].levelIndex];
    WriteLog(QStringLiteral("Уровней в выпуске %1, в сообщении помещается %2: прорежено %3 "
                            "уровней без отметок")
                 .arg(count)
                 .arg(MaxMsgLevels)
                 .arg(drop));
    return drop;
}

bool TUAMessage::AddLevel(const tMsgLevel& level)
{
    // At MaxMsgLevels nothing is added; readers holding more grow the vector themselves.
    if (levelCount >= MaxMsgLevels)
        return false;
    levels[levelCount++] = level;
    return true;
}

bool TUAMessage::AddShear(const tMsgShear& shear)
{
    if (shearCount >= MaxMsgShears)
        return false;
    shears[shearCount++] = shear;
    return true;
}
