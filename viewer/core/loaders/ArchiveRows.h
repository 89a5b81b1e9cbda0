#pragma once
// The records of the viewer's archive buffers. Levels carry -999 for a missing value when a
// ТАЭ-3 or KN table filled them, profile rows -9999; SR10 and workstation rows carry what
// their files hold. Charts count a value as present when it is above -99.

#include <cstdint>

// One level of a sounding. The same 56-octet layout is the record of the workstation's .EDT
// level file (little-endian, 32-bit IEEE reals).
struct tLevelRow {
    float Time = 0;          // s from launch (SR10 tables, workstation); 0 from ТАЭ-3 and KN
    float Pressure = 0;      // hPa
    float Temperature = 0;   // degC
    float Humidity = 0;      // %
    float Height = 0;        // m
    float WindDirection = 0; // degrees
    float WindSpeed = 0;     // m/s
    int32_t Reserved28 = 0;  // three values the viewer does not read
    int32_t Reserved32 = 0;
    int32_t Reserved36 = 0;
    float Longitude = 0; // degrees east
    float Latitude = 0;  // degrees north
    float Extra48 = 0;   // the seventh column of a COR table, 0 otherwise
    int16_t Reserved52 = 0;
    int16_t Reserved54 = 0;
};
static_assert(sizeof(tLevelRow) == 56, "the .EDT record layout");

// A level with wind: direction and speed both present and not zero (tables print 0 0 where a
// level between winds has none).
inline bool HasWind(const tLevelRow& Row)
{
    return Row.WindDirection > -99 && Row.WindSpeed > -99 && Row.WindDirection != 0 &&
           Row.WindSpeed != 0;
}

// One telemetry sample.
struct tTURow {
    float Time = 0;        // s
    float Temperature = 0; // degC
    float Humidity = 0;    // %
};

// One radar sample; elevation comes before azimuth, unlike the .crd file.
struct tCRDRow {
    float Time = 0;       // s
    float SlantRange = 0; // m
    float Elevation = 0;  // degrees
    float Azimuth = 0;    // degrees
};

// Marks of a profile row.
enum tProfMark : int16_t {
    pmLaunch = 0x1,       // the launch row (time 0)
    pmTemperature = 0x20, // temperature special point
    pmHumidity = 0x40,    // humidity special point
    pmDirection = 0x80,   // wind-direction special point
    pmSpeed = 0x100,      // wind-speed special point
    pmRawRow = -99,       // a row of a raw-data table: no marks known
};

// One row of a profile (prof) or raw-data (RAW, RAWDATA) table.
struct tProfRow {
    float Time = 0;               // s
    float HeightAboveStation = 0; // m
    float Height = 0;             // m
    float SlantRange = 0;         // m
    float Elevation = 0;          // degrees
    float Azimuth = 0;            // degrees
    float Temperature = 0;        // degC
    float Humidity = 0;           // %
    float WindDirection = 0;      // degrees
    float WindSpeed = 0;          // m/s
    int16_t Marks = 0;            // tProfMark bits, or pmRawRow
};

// Telemetry periods of the Вектор-М radar.
struct tTDRow {
    double Time = 0; // TD files: time of day as a fraction of a day; CD files: s
    float Tr = 0;    // reference period, microseconds
    float Tt1 = 0;   // temperature periods
    float Tt2 = 0;
    float Tu = 0; // humidity period
};
