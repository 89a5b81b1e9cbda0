#pragma once
// Pelagor's read-only configuration: the program settings Pelagor.CNF and the station
// description STATION.CNF (read as stored, a value of the wrong form refused;
// LoadStationSettings makes the range checks).

#include <QString>

class StationError;
class TMyIniFile;
struct BufrElement;

// The allowed values of a setting.
struct TSettingRange {
    double Lo, Hi;
    bool Holds(double Value) const { return Value >= Lo && Value <= Hi; }
    TSettingRange Within(double lo, double hi) const; // narrowed to lo..hi
    QString Text() const;                             // "Lo..Hi"
};
// The values a BUFR element can carry, in its unit (WidthChange: of a 2 01 YYY operator). A
// code or flag figure may be any value of its width, the all-ones "missing" one included.
TSettingRange ElementRange(const BufrElement& Element, int WidthChange = 0);

// The StationError "Проверьте настройки в файле <File>\r[<Section>] <Key>=<Value>: допустимо
// <Allowed>" that refuses a setting typed wrong.
StationError SettingError(const QString& File, const QString& Section, const QString& Key,
                          const QString& Value, const QString& Allowed);
// Refuses a setting outside its range with SettingError, the allowed values being the range;
// does nothing for one inside.
void CheckSetting(const QString& File, const QString& Section, const QString& Key, double Value,
                  const TSettingRange& Range);

// Typed reads of a setting typed by hand. An absent key, or one with an empty value, gives
// Default. A value that is not a whole number (for the real: not a number) or lies outside
// Range is refused with the StationError of CheckSetting, the allowed values being Range, or
// "целое число" / "число" / "0 или 1" when any value of the form will do. A boolean is a whole
// number, 0 false.
int ReadIntegerSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                       int Default);
int ReadIntegerSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                       int Default, const TSettingRange& Range);
bool ReadBoolSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                     bool Default);
double ReadRealSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                       double Default);
double ReadRealSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                       double Default, const TSettingRange& Range);
// The same for a setting that must be given: an absent key or an empty value is refused too.
int RequiredIntegerSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                           const TSettingRange& Range);
double RequiredRealSetting(const TMyIniFile& Ini, const QString& Section, const QString& Key,
                           const TSettingRange& Range);

struct TPelagorCnf {
    QString BUFRCNF;         // path of the code-table file
    bool silentMode = false; // read; nothing depends on it
    int RaRaOn = 2;          // sonde-type mode 0..4
    bool ObserverOn = true;
    bool Repeated = false;
    bool RRx = false;
    bool FilterOn = true;
    bool btnTTAA = true, btnTTBB = true, btnTTCC = true, btnTTDD = true, btnPriz = true,
         btnLayer = true;
    bool ViewDATA = true; // [BUFR]
    bool EditDATA = true;
    bool DisplayTLG = true; // [TLG]
    bool EditTLG = true;
    bool SaveTLG = true;
    bool InjectRaRa = true; // [FM35]; false when RaRaOn is 1
    bool Group61616 = false;
};
// ConfigFolder ends with a separator; it makes the default code-table path.
TPelagorCnf ReadPelagorCnf(const TMyIniFile& Ini, const QString& ConfigFolder);

struct TStationCnf {
    double StationLat = 0, StationLon = 0, StationBarometerHeight = 0, StationGroundHeight = 0,
           StationRSReleaseHeight = 0;
    int StationInd = 0;
    bool HasARVK = false;
    int ARVK = 0; // sounding system number as stored (absolute value modulo 255)
    bool single = true;
    int ARVKnum = -1;
    bool HasAntennaHeight = false;
    double AntennaHeightAbove = 0;
    bool HasCorrAz = false, HasCorrEl = false;
    double CorrAz = 0, CorrEl = 0;
    bool HasRadome = false;
    int Radome = 0;
    QString SoftVer; // "?" when absent
};
TStationCnf ReadStationCnf(const TMyIniFile& Ini);
