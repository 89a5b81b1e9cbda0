#pragma once
// The level records of a release: a profile level and a wind-shear record with their flag words
// and reject sets, the missing value of their reals and the limits on how many a message holds.
// The message model and its edit journals share them.

#include <cstdint>

// Every real of the message is -1e31 when missing and counts as missing at or below -1e30.
constexpr double MissingValue = -1e31;
inline bool IsMissing(double value)
{
    return value <= -1e30;
}

constexpr int MaxMsgLevels = 9000;
// Levels a reader may hold before FitLevels brings them down to MaxMsgLevels.
constexpr int MaxReadLevels = 65535;
constexpr int MaxMsgShears = 6;

// What a level is (flag word of tMsgLevel and tMsgShear).
namespace LevelFlags {
enum : uint32_t {
    Surface = 0x1,
    StandardLevel = 0x2,
    Tropopause = 0x4,
    MaxWind = 0x10,
    SignificantTempHum = 0x20,
    SignificantHum = 0x40,
    SignificantWind1 = 0x80,
    SignificantWind2 = 0x100,
    BeginMissingTemp = 0x200,
    EndMissingTemp = 0x400,
    BeginMissingHum = 0x800,
    EndMissingHum = 0x1000,
    BeginMissingWind = 0x2000,
    EndMissingWind = 0x4000,
    TopOfWind = 0x8000,
    FixedHeight = 0x20000,
    // A level read from the profile that also stands for a row of the ground-layer table (its
    // pressure is the row's); not reported, it keeps the level through thinning.
    GroundLayerRow = 0x40000,
    // The six bits PrepareReport computes afresh.
    Computed = 0x7E00,
};
} // namespace LevelFlags

// Reject set of a level: the elements the observer rejected; All rejects the whole level.
namespace LevelReject {
enum : uint8_t {
    Temperature = 1,
    Humidity = 2,
    Height = 4,
    Wind = 8,
    Position = 16,
    All = 31
};
} // namespace LevelReject

// Reject set of a wind-shear record.
namespace ShearReject {
enum : uint8_t {
    Height = 1,
    ShearAbove = 2,
    ShearBelow = 4,
    Position = 8,
    All = 15
};
} // namespace ShearReject

struct tMsgLevel {
    uint8_t reject;
    float time;        // s from launch
    float height;      // geopotential, m
    float pressure;    // hPa
    float windDir;     // degrees
    float windSpeed;   // m/s
    float temperature; // °C
    float humidity;    // %
    float dewPoint;    // °C
    double dLat;       // displacement from the station, degrees
    double dLon;
    uint32_t flags;
};

struct tMsgShear {
    uint8_t reject;
    int32_t levelIndex; // the maximum-wind level the record belongs to
    double time;        // s
    double pressure;    // hPa
    double height;      // m
    double dLat;        // degrees
    double dLon;
    float shearBelow; // absolute shear in the 1 km below, m/s
    float shearAbove; // in the 1 km above, m/s
    uint32_t flags;
};
