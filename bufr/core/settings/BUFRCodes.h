#pragma once
// BUFRCODES.CNF: the code figures of the station's ground system, radiosondes, balloons, gases
// and termination reasons, and the check of its ".crc" companion. Each reader clears its
// output first and fills it only when every value was read. A value that is missing, empty (a
// text: "?"), not a number, or outside its range (a code figure outside the width of its BUFR
// element included) is refused with StationError naming the file, section, key, value and the
// allowed values.

#include <QString>
#include <QVector>
#include <cstdint>

class TMyIniFile;

struct tRsSystemCodes {
    uint16_t TypeCode = 0; // radiosonde type, 0 02 011
    QString Name;
    uint8_t RadCorrection = 0;   // 0 02 013
    uint8_t Tracking = 0;        // 0 02 014
    uint8_t Equipment = 0;       // 0 02 003
    double FrequencyMHz = 0;     // 0 02 067
    uint16_t Completeness = 0;   // 0 02 015
    uint16_t Configuration = 0;  // 0 02 016
    uint16_t PressureSensor = 0; // 0 02 095
    uint16_t TempSensor = 0;     // 0 02 096
    uint16_t HumSensor = 0;      // 0 02 097
    uint16_t HumCorrection = 0;  // 0 02 017
    uint16_t GeopMethod = 0;     // 0 02 191
    uint16_t National1 = 0;      // the last four digits of the 61616 group
    uint16_t National2 = 0;
};

struct tGSSystemCodes {
    QString Title;
    uint8_t HiRes = 0;
    uint16_t GroundSystem = 0; // 0 02 066
    uint16_t SondeCount = 0;
    QVector<tRsSystemCodes> Sondes;
};

struct tBalloonCodes {
    uint16_t BalloonType = 0; // 0 02 081
    uint16_t ManufCode = 0;   // 0 02 080
    QString ManufName;
    double WeightKg = 0; // 0 02 082
};
using tBalloonCodesArray = QVector<tBalloonCodes>;

struct tGasCodes {
    uint16_t Code = 0; // 0 02 084
    QString Name;
};
using tGasCodesArray = QVector<tGasCodes>;

struct tTerminationCodes {
    uint16_t Code = 0;   // 0 35 035
    QString ListText;    // [rterm]
    QString MessageText; // [eterm]
};
using tTerminationCodesArray = QVector<tTerminationCodes>;

// [BUFR] of the code-table file.
struct tBUFRCodesOptions {
    int ExtMeta = 2;    // metadata variant
    int TablesVer = 25; // master table version, raised to what the variant needs
    int LocTablesVer = 0;
    int CnfVer = 0; // configuration version, recorded in the release journals
    bool National61616 = true;
};
// Refuses a value that is not a whole number, ExtMeta outside 0..255, TablesVer and
// LocTablesVer outside -255..255 and CnfVer whose absolute value is not an integer.
tBUFRCodesOptions ReadBUFRCodesOptions(const TMyIniFile& Ini);

void ReadGroundSystem(const TMyIniFile& Ini, int n, tGSSystemCodes& Record);
void ReadSondeCodes(const TMyIniFile& Ini, int k, tRsSystemCodes& Entry);
void ReadBalloonCodes(const TMyIniFile& Ini, tBalloonCodesArray& List);
void ReadGasCodes(const TMyIniFile& Ini, tGasCodesArray& List);
void ReadTerminationCodes(const TMyIniFile& Ini, tTerminationCodesArray& List);

// Lines of the observer's choice lists.
QString SondeListLine(const tRsSystemCodes& Sonde);    // type code mod 100, ':', name
QString BalloonListLine(const tBalloonCodes& Balloon); // manufacturer, ':', weight in grams

// The companion: FileName with its extension replaced by ".crc". Its first line holds the
// file's MD5 digest (32 upper-case hexadecimal digits), each character XORed with
// (41 + 73 i) mod 128 for its 1-based position i, and every resulting character outside
// '!'..'~', and every '#', written as the escape "#$hh".
QString CrcCompanionPath(const QString& FileName);
QString CodeTablesDigest(const QString& FileName); // empty when the file cannot be read
QString ScrambleDigest(const QString& Digest);     // the companion's line, escapes included
QString UnscrambleDigest(const QString& Line);     // escapes decoded, XOR undone
// True exactly when the file and its companion exist and the companion holds the file's digest.
bool CheckCrcFile(const QString& FileName);
// Writes the companion of FileName (CP1251, CR LF, atomically). InOutError on failure.
void WriteCrcFile(const QString& FileName);
