#pragma once

#include "telegrams/telegramm_abstract.h"

// The short SEVER message: one row for the ground level and one for every standard height up
// to 6 km (height km, pressure, temperature, humidity, wind). Saved as "SEVER".
class telegramm_sever : public telegramm_abstract {
public:
    explicit telegramm_sever(launch_info* l);

    void encode() override;
    bool save() override;

    // One row: "H.HHH PPPPP TTTaUU ddfff" (the wind group only when the level has a wind).
    static QString row(const profile_level& level);

    telegram_frames frames = telegram_frames::current();
};
