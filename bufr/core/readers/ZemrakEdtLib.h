#pragma once
// The level file ".EDT" of the workstation archive: a 32-octet header (eleven 16-bit words,
// then 10 octets not read) and 44-octet level records up to the end of the file, all
// little-endian. A real at or below -999 is missing.

#include <QString>

#include <cmath>
#include <cstdint>

#include "MyBaseArray.h"

constexpr float EdtMissing = -999.0f;
// A value that is not a finite number (a damaged file) counts as missing too.
inline bool EdtPresent(float value)
{
    return value > EdtMissing && std::isfinite(value);
}

// Flag word of a level record.
namespace EdtFlags {
enum : int16_t {
    Surface = 0x1,
    Tropopause = 0x2,
    SignificantTempHum = 0x4,
    SignificantWind = 0x8,
    MaxWind = 0x10,
    StandardLevel = 0x20,
};
} // namespace EdtFlags

struct tEdtRecord {
    float time;        // s from launch
    float pressure;    // hPa
    float temperature; // °C
    float humidity;    // %
    float height;      // geopotential, m
    float windDir;     // degrees
    float windSpeed;   // m/s
    float x;           // displacement towards east, m
    float y;           // towards north, m
    float reserved;    // carried along by interpolation, not used
    int16_t flags2;    // second flag word (standard surfaces get 0x20 here too)
    int16_t flags;
};

constexpr int EdtHeaderSize = 32;
constexpr int EdtRecordSize = 44;
// The archive viewer reads the same files with records of this size.
constexpr int EdtViewerRecordSize = 56;

// The level records of one file, in file order, with the header words.
class TZemrakEdtData : public tMyBaseArray {
public:
    TZemrakEdtData();

    // Empties the list and sets the header words to 0.
    void Clear();
    // Clear, then the header words and every record. InOutError for a missing file, a header
    // cut short and a last record shorter than 44 octets (the records before it stay in the
    // list); the error says when the data would fit 56-octet records instead. True otherwise.
    bool LoadFromFile(const QString& fileName);

    tEdtRecord Record(int index) const { return Item<tEdtRecord>(index); }
    void Insert(int index, const tEdtRecord& record) { InsertItem(index, &record); }
    void Replace(int index, const tEdtRecord& record);

    // Header word 3: index of the last record with a wind.
    int LastWindIndex() const { return words[2]; }
    void SetLastWindIndex(int index) { words[2] = index; }
    // Header word 6: index of the 100-hPa record, 0 or less when there is none.
    int Index100() const { return words[5]; }
    void SetIndex100(int index) { words[5] = index; }

    // The eleven 16-bit header words as read; held wider, so that indices moved by
    // insertions never wrap.
    int words[11] = {};
};
