#pragma once
// The release header ".stg" of the workstation archive: sonde kind, station, cloud group and
// launch date and hour. The file size tells the variant: a long header (184 to 186 octets,
// sonde kinds 0, 2, 3, 4, 5) or a short one (154 to 166 octets, kind 1). The file holds block A
// (55 octets, the station index at 20), the kind octet when the size says so, block B (84 octets
// long, 64 short; not used) and block C (46 octets: cloud group at 20, day, month, year, hour).

#include <QByteArray>
#include <QString>

#include <cstdint>

struct tStgHeader {
    bool longVariant = true;
    uint8_t kind = 0;         // sonde kind 0..5
    int32_t stationIndex = 0; // block x 1000 + station number
    QByteArray cloudGroup;    // Nh CL h CM CH, at most 5 characters
    int16_t day = 0;
    int16_t month = 0;
    int16_t year = 0; // four digits
    float hour = 0;   // with fractions
};

// Reads and checks a header; true after a complete read. StationError "Зонд не опознан" for a
// size or kind octet outside the variants; InOutError for a missing file and for a file shorter
// than its variant (the message names both lengths).
bool ReadStgHeader(const QString& fileName, tStgHeader& header);

// Radiosonde type code (BUFR 0 02 011) of a sonde kind: 0 and 2 give 75, 1 gives 76, 3 gives 58,
// 4 gives 68, 5 gives 28, any other 255.
uint8_t StgSondeCode(uint8_t kind);
