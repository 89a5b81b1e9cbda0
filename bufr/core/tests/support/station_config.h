#pragma once
// Configuration files of a test station, written in CP1251 with CR LF as stations keep them:
// STATION.CNF, BUFRCODES.CNF (with its digest companion) and ZOLK.CNF.

#include <QDir>
#include <QFile>
#include <QString>

#include "MiscLib.h"
#include "settings/BUFRCodes.h"

inline void WriteConfigFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(ToCp1251(QString(text).replace("\n", "\r\n")));
}

// STATION.CNF of station 27612 with sounding system `system`; extra lines go into [ARVK]
// (Radome=1 unless they give it).
inline void WriteStationCnf(const QString& folder, int system, const QString& arvkExtra = "",
                            const QString& stationLat = "55.75")
{
    WriteConfigFile(QDir(folder).filePath("STATION.CNF"),
                    QString("[Station]\nStationLat=%1\nStationLon=37.57\n"
                            "StationBarometerHeight=156.4\nStationGroundHeight=147\n"
                            "StationRSReleaseHeight=147\nStationInd=27612\n\n"
                            "[ARVK]\nARVK=%2\nAntennaHeightAbove=12\nSoftVer=2.7\n%3")
                        .arg(stationLat)
                        .arg(system)
                        .arg(arvkExtra.contains("Radome=") ? arvkExtra : arvkExtra + "Radome=1\n"));
}

// BUFRCODES.CNF for sounding system 3: one radiosonde (code 88, national figures 7 and 15), one
// balloon, one gas, one termination reason; then its companion.
inline QString WriteCodeTables(const QString& folder, int extMeta, int tablesVer)
{
    const QString path = QDir(folder).filePath("BUFRCODES.CNF");
    WriteConfigFile(path,
                    QString::fromUtf8(
                        "[BUFR]\nExtMeta=%1\nTablesVer=%2\nLocTablesVer=0\nCnfVer=4\n61616=1\n\n"
                        "[ARVK]\nTitle3=Радиолокатор 3\nHiRes3=0\nGroundSys3=0\nRSSet3=1\n\n"
                        "[GroundSys]\nGroundSys0=5\n\n"
                        "[RSSet1]\nN=1\nrs0=88\n\n"
                        "[rs88]\ncode=88\ntype=МРЗ-3МК\nmanuf=7\nmodel=15\nrsmeta=1\n\n"
                        "[rsmeta1]\nradcor=2\ntrackt=6\nwindeq=4\nfreq=1782.5\ncomplet=1\nconf=2\n"
                        "psensor=3\ntsensor=4\nusensor=5\nhumcor=1\ngeopcalc=1\n\n"
                        "[balloon]\nN=1\n[balloon0]\nmanuf=0\nweight=0.8\ntype=7\n"
                        "[manuf0]\ncode=4\ntype=Оболочка-800\n\n"
                        "[gas]\nN=1\n[gas0]\ncode=1\ntype=Водород\n\n"
                        "[Termination]\nN=1\ncode0=3\n[eterm]\necod0=Balloon burst\n"
                        "[rterm]\nrcod0=Разрыв оболочки\n")
                        .arg(extMeta)
                        .arg(tablesVer));
    WriteCrcFile(path);
    return path;
}
