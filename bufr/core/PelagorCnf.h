#pragma once
// Pelagor's read-only configuration: the program settings Pelagor.CNF and the station
// description STATION.CNF (read as stored; LoadStationSettings makes the checks).

#include <QString>

class TMyIniFile;

struct TPelagorCnf {
    QString BUFRCNF;          // path of the code-table file
    bool silentMode = false;  // read; nothing depends on it
    int RaRaOn = 2;           // sonde-type mode 0..4
    bool ObserverOn = true;
    bool Repeated = false;
    bool RRx = false;
    bool FilterOn = true;
    bool btnTTAA = true, btnTTBB = true, btnTTCC = true, btnTTDD = true, btnPriz = true, btnLayer = true;
    bool ViewDATA = true;     // [BUFR]
    bool EditDATA = true;
    bool DisplayTLG = true;   // [TLG]
    bool EditTLG = true;
    bool SaveTLG = true;
    bool InjectRaRa = true;   // [FM35]; false when RaRaOn is 1
    bool Group61616 = false;
};
// ConfigFolder ends with a separator; it makes the default code-table path.
TPelagorCnf ReadPelagorCnf(const TMyIniFile &Ini, const QString &ConfigFolder);

struct TStationCnf {
    double StationLat = 0, StationLon = 0, StationBarometerHeight = 0, StationGroundHeight = 0,
           StationRSReleaseHeight = 0;
    int StationInd = 0;
    bool HasARVK = false;
    int ARVK = 0;             // sounding system number as stored (absolute value modulo 255)
    bool single = true;
    int ARVKnum = -1;
    bool HasAntennaHeight = false;
    double AntennaHeightAbove = 0;
    bool HasCorrAz = false, HasCorrEl = false;
    double CorrAz = 0, CorrEl = 0;
    bool HasRadome = false;
    int Radome = 0;
    QString SoftVer;          // "?" when absent
};
TStationCnf ReadStationCnf(const TMyIniFile &Ini);
