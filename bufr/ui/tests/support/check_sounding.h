#pragma once
// A sounding for the check view's tests and benchmark: a station message that the encoder
// takes, with levels one second apart from the surface up.

#include <QDir>
#include <cmath>
#include <memory>

#include "support/ua_test_message.h"

inline std::unique_ptr<TestUAMessage> CheckSounding(const QString& folder, int levels)
{
    auto m = std::make_unique<TestUAMessage>();
    m->releaseFile = QDir(folder).filePath("20240501-1045.info");
    m->releaseName = "20240501-1045";
    m->stationIndex = 27612;
    m->stationIndexText = "27612";
    m->stationLat = 55.75;
    m->stationLon = 37.62;
    m->groundHeight = m->releaseHeight = 156;
    m->barometerHeight = 157.5;
    m->launchTime = QDateTime(QDate(2024, 5, 1), QTime(10, 45, 12));
    m->nominalTime = QDateTime(QDate(2024, 5, 1), QTime(11, 0));
    m->cloudGroup = "35021";
    m->metadataVariant = 0;
    m->abMessage = false;
    for (int i = 0; i < levels; ++i) {
        const float t = float(std::max(15 - 0.0325 * i, -56.5));
        m->AddLevel(MakeLevel(float(i), float(1000 * std::exp(-i / 1500.0)), float(156 + 5 * i), t,
                              t - 5, float((200 + i / 20) % 360), float(5 + (i % 300) / 10.0),
                              2e-5 * i, 3e-5 * i, i == 0 ? uint32_t(LevelFlags::Surface) : 0));
    }
    return m;
}
