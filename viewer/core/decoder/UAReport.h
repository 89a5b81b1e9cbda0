#pragma once
// A decoded upper-air report (WMO BUFR templates 3 09 050 to 3 09 053 with the radiosonde
// metadata 3 01 128) and its decoder.
//
// The decoder knows exactly one of the four templates per message, the metadata sequence
// 3 01 128, a subset of Table B (UATableB) and the operators 2 01, 2 03 and 2 05; it has no
// Table D, no replication engine and no local tables. Section 3 is expanded once per message
// (CheckDescriptors); DecodeReport then reads one subset at a time. The template data are
// read by one loop over layout tables of (width, scale, reference, target), so the four
// templates differ only in which rows apply.
//
// Missing values: -1e31 for reals (anything at or below -1e30 counts as missing); integer
// fields keep the raw code, whose all-ones value for its width means missing. Character
// fields keep the 8-bit codes as they arrive, except that a metadata text of code 255 only
// (the missing text) is kept empty.
//
// Compressed data are refused. An operator still in force where the decoder would read an
// element with its table entry stops the walk, and data left after the message's last subset
// beyond the padding mark its report: the report is then Incomplete, with the reason, rather
// than holding wrong values unmarked.

#include "BufrElements.h"
#include "decoder/BUFRMessage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>
#include <vector>

class TBUFRBitReader;

constexpr double UAMissing = -1e31;
inline bool UAIsMissing(double v)
{
    return v <= -1e30;
}

// Levels the decoder accepts: as many as the BUFR maker writes.
constexpr uint32_t MaxUALevels = 9000;

// One level of the sounding.
struct tUALevel {
    double Time = UAMissing;     // s from the launch
    uint32_t Flags = 0;          // flag table 0 08 042 less its lowest bit; 0x3FFFF missing
    double Pressure = UAMissing; // Pa
    double Height = UAMissing;   // geopotential height, m
    double DLat = UAMissing;     // displacement from the station, degrees
    double DLon = UAMissing;
    double Temperature = UAMissing;   // K
    double Humidity = UAMissing;      // %, computed from Temperature and DewPoint
    double DewPoint = UAMissing;      // K
    double WindDirection = UAMissing; // degrees
    double WindSpeed = UAMissing;     // m/s
};

// One wind-shear record.
struct tUAShearLevel {
    double Time = UAMissing;
    uint32_t Flags = 0; // only the bits 2^17..2^11, 2^4 and 2^1 of 0 08 042; 0x3FFFF missing
    double Pressure = UAMissing;
    double Height = UAMissing;
    double DLat = UAMissing;
    double DLon = UAMissing;
    float ShearBelow = float(UAMissing); // m/s in the 1 km layer below (0 11 061)
    float ShearAbove = float(UAMissing); // and above (0 11 062)
};

// The decoded values of one subset.
class tUAReport {
public:
    // Launch time of the template.
    uint8_t TimeSignificance = 31;
    uint16_t LaunchYear = 0;
    uint8_t LaunchMonth = 0, LaunchDay = 0, LaunchHour = 0, LaunchMinute = 0, LaunchSecond = 0;
    // Identification block.
    int32_t StationIndex = 0; // block x 1000 + station; 0 when the template has no station
    uint8_t BlockNumber = 0;
    uint16_t StationNumber = 0;
    QByteArray StationId; // 9 characters (3 09 050 to 052) or 8 (3 09 053)
    double Latitude = UAMissing, Longitude = UAMissing;
    double GroundHeight = UAMissing, BarometerHeight = UAMissing;
    uint8_t QualityMark = 255;
    // Equipment and metadata.
    uint8_t SondeType = 0;
    uint8_t SolarIRCorrection = 255;
    uint8_t TrackingTechnique = 0;
    uint8_t MeasuringEquipment = 0;
    double ReleaseHeight = 0;
    float SeaTemperature = float(UAMissing);
    QByteArray SerialNumber;
    uint16_t AscensionNumber = 65535;
    uint16_t ReleaseNumber = 255;
    QByteArray ObserverId;
    double Frequency = UAMissing; // Hz
    uint8_t GroundSystem = 255;
    double MetadataHeight = UAMissing;
    double AntennaHeight = UAMissing;
    double AzimuthCorrection = UAMissing, ElevationCorrection = UAMissing;
    uint8_t Radome = 255;
    uint8_t SondeConfiguration = 255, SuspensionConfiguration = 255;
    uint8_t BalloonMaker = 255, BalloonType = 255;
    double BalloonWeight = UAMissing; // kg
    uint8_t GasType = 255;
    double GasAmount = UAMissing; // kg
    uint8_t ShelterType = 255;
    double TrainLength = UAMissing; // m
    uint8_t PressureSensor = 255, TemperatureSensor = 255, HumiditySensor = 255;
    uint8_t HumidityCorrection = 255;
    uint8_t GeopotentialMethod = 255;
    QByteArray SoftwareVersion;
    uint8_t TerminationReason = 255;
    QByteArray LongText;  // text of 2 05 060
    QByteArray ShortText; // text of 2 05 011
    // Cloud group of 3 09 052.
    uint8_t CloudSignificance = 0;
    uint8_t CloudAmount = 0;
    uint8_t CloudLow = 0, CloudMiddle = 0, CloudHigh = 0;
    double CloudBase = 0;

    std::vector<tUALevel> Levels;
    std::vector<tUAShearLevel> ShearLevels;
    uint16_t LevelCount() const { return uint16_t(Levels.size()); }
    uint16_t ShearCount() const { return uint16_t(ShearLevels.size()); }
    const tUALevel& GetLevel(uint16_t index) const { return Levels.at(index); }
    const tUAShearLevel& GetShearLevel(uint16_t index) const { return ShearLevels.at(index); }

    // Time significance 31 and launch time 0; the identification block zeroed when ClearAll;
    // the equipment, metadata and cloud values zeroed; no levels, no shear records.
    void Clear(bool clearAll);
    // The values a report has before anything is decoded (missing, 255, empty texts).
    void ClearHeader();
    void ClearLevels() { Levels.clear(); }
    void ClearShearLevels() { ShearLevels.clear(); }
};

// One entry of the Table B subset: the element, the label the report text gives it, and
// where the decoder stores it.
struct tDescriptorRefRec {
    using Target = std::variant<uint8_t tUAReport::*, uint16_t tUAReport::*, double tUAReport::*,
                                QByteArray tUAReport::*>;
    uint8_t F = 0, X = 0, Y = 0;
    QString Name;
    QString Unit;
    int Kind = 0; // 0 numeric, 1 characters, 2 code or flag table
    int32_t Scale = 0, Reference = 0, Width = 0;
    Target Field;

    // The element with this entry's width, scale and reference (an operator may have changed
    // them in a copy of the entry).
    BufrElement Element() const;
};

// The 27 elements the decoder knows outside the templates. Widths, scales and references
// come from the suite's element table.
const std::vector<tDescriptorRefRec>& UATableB();

// One entry of the expanded descriptor list.
struct tExpandedDescriptor {
    enum : uint8_t {
        Element = 1,
        Operator = 2,
        Template = 3
    };
    uint8_t Kind = 0;
    uint16_t Value = 0; // UATableB index, operator X or template Y
    uint8_t Extra = 0;  // characters of a character element, operator Y, 9 for a template
};

// The decoder.
class tUAInBound : public tUAReport {
public:
    tUAInBound() { ClearHeader(); }

    // Clear(clearAll) then ClearHeader; with clearState also forgets the message and the
    // expanded descriptor list.
    void Reset(bool clearAll, bool clearState);

    // Expands Section 3 of Msg into Entries. False when Section 3 has no descriptor; raises
    // StationError for a second template.
    bool CheckDescriptors(const TBUFRMessage& msg);

    // Decodes one subset, starting at the cursor (octet and bits used in it, counted from the
    // first octet after the Section 4 header) and leaving it after the subset. Subsets are
    // counted from CheckDescriptors on, so that the last one of the message is known. Raises
    // StationError (with a RangeError for data that end too early, and for compressed data);
    // a walk that cannot go on safely stops and marks the report Incomplete with the reason.
    bool DecodeReport(const TBUFRMessage& msg, uint32_t& bytePos, uint32_t& bitPos);

    // The report listing and the texts derived from the report.
    bool ReportText(QStringList* lines) const;
    QString LevelText(uint16_t index) const;
    QString ShearLevelText(uint16_t index) const;
    QString StationIdText() const;
    QString LaunchTimeText() const;

    const TBUFRMessage* SourceMessage = nullptr;
    bool TemplateFound = false;
    uint8_t TemplateF = 0, TemplateX = 0, TemplateY = 0;
    bool Template050to052 = false;
    std::vector<tExpandedDescriptor> Entries;
    size_t KnownCount = 0;
    size_t UnknownCount = 0;
    bool AllKnown = false;
    bool Incomplete = false;
    QString IncompleteReason;     // why the walk stopped, shown after the incomplete line
    bool TemplateDecoded = false; // the template's data of this subset were read

private:
    void stop(const QString& reason);
    size_t m_subsetsDecoded = 0;
    void decodeTemplate(TBUFRBitReader& r);
    // Steps of the listing from the station line to the wind-shear table.
    void templateText(QStringList& out) const;
};

// Flag letters of a 0 08 042 significance word; empty for 0x3FFFF and above.
QString LevelFlagsText(uint32_t flags);
// Width dashes when Value is the all-ones code of Bits or above, else the zero-filled value.
QString ByteValueText(uint8_t value, int bits, int width);
QString WordValueText(uint16_t value, int bits, int width);
// Name(FXXYYY): of a Table B entry.
QString DescriptorLabel(const tDescriptorRefRec& entry);
