#pragma once
// Workstation archive files built byte by byte in the tests: the release header ".stg" at the
// file offsets the workstation writes, and the level file ".EDT" (32-octet header, 44-octet
// records), all little-endian.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

// Little-endian values at given offsets of a growing buffer.
class ByteWriter {
public:
    QByteArray bytes;

    ByteWriter& u8(uint8_t v) { return raw(&v, 1); }
    ByteWriter& i16(int16_t v) { return le(uint16_t(v), 2); }
    ByteWriter& i32(int32_t v) { return le(uint32_t(v), 4); }
    ByteWriter& f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return le(bits, 4);
    }
    ByteWriter& zeros(int n)
    {
        bytes.append(QByteArray(n, '\0'));
        return *this;
    }
    // Overwrites from offset on (the buffer grows when needed).
    ByteWriter& at(int offset)
    {
        if (bytes.size() < offset)
            bytes.append(QByteArray(offset - bytes.size(), '\0'));
        cursor = offset;
        return *this;
    }

private:
    ByteWriter& le(uint32_t v, int n)
    {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        return raw(b, n);
    }
    ByteWriter& raw(const uint8_t* p, int n)
    {
        if (cursor < 0) {
            bytes.append(reinterpret_cast<const char*>(p), n);
        } else {
            if (bytes.size() < cursor + n)
                bytes.append(QByteArray(cursor + n - bytes.size(), '\0'));
            std::memcpy(bytes.data() + cursor, p, size_t(n));
            cursor += n;
        }
        return *this;
    }
    int cursor = -1;
};

struct StgFields {
    int size = 186; // 184, 185, 186: long; 154, 155, 165, 166: short
    uint8_t kind = 3;
    int32_t station = 27612;
    QByteArray cloud = "30511";
    int cloudLength = -1; // the length octet; -1: the cloud text's length
    int16_t day = 5, month = 3, year = 2024;
    float hour = 11.5f;
};

// A header as the workstation writes it. Offsets of the long header: station 20, kind 55,
// cloud group 160, day 166, month 168, year 170, hour 172; the short header's block C begins
// 20 octets earlier.
inline QByteArray StgBytes(const StgFields& f)
{
    const bool longHeader = f.size >= 184 && f.size <= 186;
    const int c = longHeader ? 140 : 120;
    ByteWriter w;
    w.zeros(f.size);
    w.at(20).i32(f.station);
    w.at(55).u8(f.kind);
    w.at(c + 20).u8(uint8_t(f.cloudLength < 0 ? f.cloud.size() : f.cloudLength));
    for (char ch : f.cloud)
        w.u8(uint8_t(ch));
    w.at(c + 26).i16(f.day).i16(f.month).i16(f.year).f32(f.hour);
    return w.bytes.left(f.size);
}

constexpr float M = -999.0f; // missing in the workstation's files

struct EdtRec {
    float time, pressure, temperature, humidity, height, windDir, windSpeed, x = M, y = M,
                                                                             reserved = 0;
    int16_t flags = 0;
};

// Header words 3 (last-wind index) and 6 (100-hPa index), then the records.
inline QByteArray EdtBytes(int16_t lastWind, int16_t index100, const std::vector<EdtRec>& recs)
{
    ByteWriter w;
    const int16_t words[11] = {11, 12, lastWind, 14, 15, index100, 17, 18, 19, 20, 21};
    for (int16_t word : words)
        w.i16(word);
    w.zeros(10);
    for (const EdtRec& r : recs)
        w.f32(r.time)
            .f32(r.pressure)
            .f32(r.temperature)
            .f32(r.humidity)
            .f32(r.height)
            .f32(r.windDir)
            .f32(r.windSpeed)
            .f32(r.x)
            .f32(r.y)
            .f32(r.reserved)
            .i16(0)
            .i16(r.flags);
    return w.bytes;
}

inline QString WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}
