/*
 * Gives tests a TUAMessage whose reader operations touch no files: opening a release only records
 * its name, and every companion-file lookup reports none. The helpers build levels that start with
 * every value missing.
 */
#pragma once
// A release reader for tests: the message model with the reader operations answered from
// memory, and helpers that fill levels.

#include "message/UAMessage.h"

class TestUAMessage : public TUAMessage {
public:
    TestUAMessage() : TUAMessage(0xFFFF) {}

    // Loading succeeds only once levels have been added, so a test with none sees a failed load.
    bool LoadData() override { return levelCount > 0; }
    QString GetOpenFilter(const QDateTime&) override { return QString(); }
    bool OpenRelease(const QString& fileName, uint8_t& sondeCode) override
    {
        releaseFile = fileName;
        // 255 is reported as the sonde code for every file, and opening never fails.
        sondeCode = 255;
        return true;
    }
    // These three report no TEMP, layer or ground file, so callers take their no-file path.
    bool GetTempFileName(int, QString&) override { return false; }
    bool GetLayerFileName(QString&) override { return false; }
    bool GetGroundFileName(QString&) override { return false; }
    QString MakeInfoFileName(const QDateTime&) override { return QString(); }
    void GetDefaultFolder(const TMyIniFile&, bool& found, QString& folder,
                          const QDateTime&) override
    {
        found = false;
        folder.clear();
    }
};

// A level with every value missing and no flag.
inline tMsgLevel EmptyLevel()
{
    // Value-initialised first so fields not set below, such as flags, start at zero.
    tMsgLevel l{};
    l.time = l.height = l.pressure = l.windDir = l.windSpeed = l.temperature = l.humidity =
        l.dewPoint = float(MissingValue);
    l.dLat = l.dLon = MissingValue;
    return l;
}

inline tMsgLevel MakeLevel(float time, float pressure, float height, float temperature,
                           float dewPoint, float windDir, float windSpeed, double dLat = 0,
                           double dLon = 0, uint32_t flags = 0)
{
    // Humidity is not a parameter, so it stays missing as EmptyLevel leaves it.
    tMsgLevel l = EmptyLevel();
    l.time = time;
    l.pressure = pressure;
    l.height = height;
    l.temperature = temperature;
    l.dewPoint = dewPoint;
    l.windDir = windDir;
    l.windSpeed = windSpeed;
    l.dLat = dLat;
    l.dLon = dLon;
    l.flags = flags;
    return l;
}
