#pragma once

// One radiosonde release as the BUFR maker reports it: station, release metadata, cloud group,
// times, up to 9000 profile levels and 6 wind-shear records, the flags that choose the message
// variant, and the release's file names. The release readers derive from TUAMessage and fill it.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "StationError.h"
#include "message/MsgLevels.h"
#include "settings/BUFRCodes.h"

class TMyIniFile;

// Release metadata carried by the message; the values are those after Clear(true).
struct tSondeMetadata {
    uint8_t radiosondeType = 255;              // 0 02 011
    uint8_t solarCorrection = 15;              // 0 02 013
    uint8_t trackingTechnique = 127;           // 0 02 014
    uint8_t measuringEquipment = 15;           // 0 02 003
    QByteArray serialNumber;                   // 0 01 081, at most 20 characters
    uint16_t ascensionNumber = 16383;          // 0 01 082
    uint16_t releaseNumber = 7;                // 0 01 083
    QByteArray observer;                       // 0 01 095, at most 4 characters
    double frequency = MissingValue;           // 0 02 067, Hz
    uint8_t groundSystem = 63;                 // 0 02 066
    double antennaSiteHeight = MissingValue;   // 0 07 007, m
    double antennaHeight = MissingValue;       // 0 02 102, m
    double azimuthCorrection = MissingValue;   // 0 25 065, degrees
    double elevationCorrection = MissingValue; // 0 25 066, degrees
    uint8_t radome = 3;                        // 0 02 103: the setting, 1 radome, 0 none, 3 missing
    uint8_t completeness = 15;                 // 0 02 015
    uint8_t configuration = 31;                // 0 02 016
    uint8_t balloonManufacturer = 63;          // 0 02 080
    uint8_t balloonType = 31;                  // 0 02 081
    double balloonWeight = MissingValue;       // 0 02 082, kg
    uint8_t gas = 15;                          // 0 02 084
    double amountOfGas = MissingValue;         // 0 02 085, kg
    uint8_t balloonShelter = 15;               // 0 02 083
    double suspensionLength = MissingValue;    // 0 02 086, m
    uint8_t pressureSensor = 31;               // 0 02 095
    uint8_t temperatureSensor = 31;            // 0 02 096
    uint8_t humiditySensor = 31;               // 0 02 097
    uint8_t humidityCorrection = 31;           // 0 02 017
    uint8_t geopotentialMethod = 15;           // 0 02 191
    QByteArray softwareVersion;                // 0 25 061, at most 12 characters
    QByteArray nationalGroup = "61616 00000";
    uint8_t terminationReason = 31; // 0 35 035
    QByteArray terminationText;     // at most 60 characters
    bool nationalGroupWanted = true;
    uint8_t nationalCode1 = 0;
    uint8_t nationalCode2 = 0;
    uint8_t radarNumber = 0;
};

// A level is reported when its reject set is empty, never when it is 31; otherwise the first
// element not rejected, in the order temperature, dew point, height, wind, position, decides
// by whether it has a value. The Mask form judges the level under another reject set.
bool LevelReportable(const tMsgLevel& level);
bool LevelReportableMask(const tMsgLevel& level, uint8_t mask);
// Values no sounding has, which the message sends as missing: a wind direction beyond
// 0..360 degrees, a dew point above the temperature (at the message's hundredths of a degree).
bool LevelWindImpossible(const tMsgLevel& level);
bool LevelDewPointImpossible(const tMsgLevel& level);
// Reject set not 31, wind not rejected, direction and speed present and possible.
bool LevelWindUsable(const tMsgLevel& level);
// Reject set not 31, height not rejected and present.
bool LevelHeightUsable(const tMsgLevel& level);
// The same rule for a wind-shear record: height, shear below, shear above, position.
bool ShearReportable(const tMsgShear& shear);

// The 16 standard isobaric surfaces, hPa, from the ground up.
constexpr int StandardPressureCount = 16;
constexpr double StandardPressures[StandardPressureCount] = {
    1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100, 70, 50, 30, 20, 10};

class TUAMessage {
public:
    // supportedSystems: bit n set for every sounding-system number the reader serves.
    explicit TUAMessage(uint16_t supportedSystems);
    virtual ~TUAMessage();
    TUAMessage(const TUAMessage&) = delete;
    TUAMessage& operator=(const TUAMessage&) = delete;

    // --- operations of the readers ---
    // Reads the levels and wind-shear records for the AB or the full message; false when nothing
    // could be read.
    virtual bool LoadData() = 0;
    virtual QString GetSystemTitle() const;
    virtual QString GetOpenFilter(const QDateTime& day) = 0;
    virtual void Clear(bool full);
    // Takes a chosen release file; sets the release file and name and the three times.
    virtual bool OpenRelease(const QString& fileName, uint8_t& sondeCode) = 0;
    // Maximum wind and wind shear from the TEMP text; a reader without TEMP texts never gets it.
    virtual bool ReadTempSpecials();
    virtual void AddShearRecord(int above, int below, double pressure);
    virtual bool GetTempFileName(int part, QString& name) = 0;
    virtual bool GetLayerFileName(QString& name) = 0;
    virtual bool GetGroundFileName(QString& name) = 0;
    virtual QString MakeInfoFileName(const QDateTime& time) = 0;
    virtual void GetDefaultFolder(const TMyIniFile& settings, bool& found, QString& folder,
                                  const QDateTime& day) = 0;
    virtual bool SetSondeType(int code);
    virtual uint8_t GetSondeTypeCode(int index) const;

    // --- settings ---
    // STATION.CNF in folder: false when the folder or the file is missing, a required key is
    // absent or ARVKnum is not 1..5; StationError with the observer's instruction for a wrong
    // system or a station value left empty, and naming key and range for a value that the
    // message cannot carry.
    bool LoadStationSettings(const QString& folder, int system);
    // BUFRCODES.CNF; false when the file is missing or fails its digest check; StationError
    // naming file, section and key for a value that is missing, empty, or not one it allows.
    bool LoadCodeTables(const QString& fileName);
    // The [BUFR] keys of ZOLK.CNF.
    bool LoadBUFRSettings(const TMyIniFile& ini);

    // --- lists for the main window ---
    QStringList SondeList() const;
    QStringList BalloonList() const;
    QStringList GasList() const;
    QStringList TerminationList() const;

    // --- metadata ---
    bool SetSondeCodes(int index);
    QString NationalDigits(int index) const;
    bool SetBalloon(int index);
    bool SetGas(int index);
    bool SetTermination(int index);
    void SetSerialNumber(const QString& serial);
    void SetAscensionNumber(int number);
    void SetReleaseNumber(int number);
    void SetObserver(const QString& observer);
    void SetSuspensionLength(double metres);
    void SetAmountOfGas(double kg);
    void SetUpdateSequenceNumber(int number);
    void SetBulletinSequence(int number);
    void SetABMessage(bool ab) { abMessage = ab; }
    void SetLayerFlag(uint8_t flag) { layerFlag = flag; }
    void SetLayerPeriod(double days) { layerPeriod = days; }

    // --- headings ---
    void MakeBUFRHeading(const QString& ident);
    QString MakeHeading(const QString& templ, const QString& ident) const;

    // --- the report ---
    void CheckCloudGroup();
    // Computed flag bits, reportable counts, last levels and the top-of-wind mark. The mark
    // goes on the last level with a wind: in the full message always, in the AB message when
    // the sounding ended below 100 hPa. A mark set by an earlier call is taken away first; a
    // mark the reader set stays.
    void PrepareReport();

    // --- plausibility lists (each fills and returns the check text; empty: no finding) ---
    QString ListPressureRises();
    QString ListTimeFalls();
    QString ListHeightFalls();

    // --- edit journals beside the release file ---
    bool SaveEdits();
    // Refused (false, the reason in Reason) when the journal was written for other records.
    bool LoadEdits(const QString& journalName, QString* reason = nullptr);
    bool ApplyRejectSets(const std::vector<uint8_t>* levelSets,
                         const std::vector<uint8_t>* shearSets);
    QString JournalName() const;
    // The journal of the AB message (".rjI") or of the full message (".rjII").
    QString JournalNameOf(bool ab) const;

    // Brings more than MaxMsgLevels levels down to MaxMsgLevels: the plain levels (without any
    // mark: the one-second levels of a profile) are thinned evenly; every marked level
    // (surface, standard, significant, tropopause, maximum wind, top of wind, the ground layer),
    // the first and the last level and the last level with a wind stay. Logs and returns the
    // number dropped; StationError when the levels that stay are too many by themselves.
    int FitLevels();

    // Adds a level or a shear record; false at the limit (nothing added).
    bool AddLevel(const tMsgLevel& level);
    bool AddShear(const tMsgShear& shear);

    // --- fields ---
    uint16_t supportedSystems;
    uint8_t systemNumber = 0;
    bool singleRadar = true;
    uint8_t metadataVariant = 2;
    uint8_t masterTableVersion = 25;
    uint8_t localTableVersion = 0;
    int16_t centre = 4;
    int16_t subCentre = 0;
    uint16_t updateSequenceNumber = 0;
    bool shortFileName = false;
    bool wmoFraming = true;
    QString cccc = "RUMS";
    QString abHeadingTemplate;
    QString fullHeadingTemplate;
    QString heading;
    QString bbbHead;
    QString bbbTail;
    QString bulletinSequence;

    double stationLat = 0;
    double stationLon = 0;
    double barometerHeight = 0;
    double groundHeight = 0;
    double releaseHeight = 0;
    int32_t stationIndex = 0;
    QString stationIndexText;

    int configVersion = 0; // [BUFR] CnfVer of the code tables, for the release journals
    uint8_t layerFlag = 0;
    tGSSystemCodes groundSystemCodes;
    tBalloonCodesArray balloonCodes;
    tGasCodesArray gasCodes;
    tTerminationCodesArray terminationCodes;
    tSondeMetadata metadata;

    QByteArray cloudGroup;
    bool cloudGroupInvalid = true;
    uint16_t launchDateParts[6] = {0, 0, 0, 0, 0, 0};
    QDateTime launchTime;
    QDateTime nominalTime;
    QDateTime layerTime;
    double layerPeriod = 0;
    bool abMessage = true;

    int32_t lastWindLevel = -1;
    int32_t lastLevel = -1;
    int32_t preparedTopOfWind = -1; // the level PrepareReport marked top of wind, -1 none
    uint16_t levelCount = 0;
    int16_t reportedLevelCount = 0;
    // At least MaxMsgLevels records (more while a reader holds more); the first levelCount are
    // held.
    std::vector<tMsgLevel> levels;
    uint16_t shearCount = 0;
    int16_t reportedShearCount = 0;
    tMsgShear shears[MaxMsgShears];

    QString releaseFile;
    QString releaseName;
    QString bufrFile;
    QString checkText;
};
