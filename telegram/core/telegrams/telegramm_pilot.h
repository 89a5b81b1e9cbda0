#pragma once

#include "telegrams/telegramm_ground.h"

#include <vector>

// A short upper-wind message: station, date group shifted by the configured hours, a figure for
// the height the wind sounding reached, the surface wind as a sector and a speed class, the
// wind at 300, 600 and 900 m from the ground-layer rows and the wind at the standard heights
// from 1000 m up. Lines hold ten groups. Saved as "PILOT".
class telegramm_pilot : public telegramm_abstract {
public:
    explicit telegramm_pilot(launch_info* l);

    void encode() override;
    bool save() override;

    // The figure of the height (m) of the top wind level.
    static int top_figure(float height);
    // The two surface-wind characters: sector of the direction and class of the speed; "00"
    // for calm, "//" when the surface has no wind.
    static QString surface_wind(float direction, float speed);
    // "ddff": tens of degrees and m/s of whole-unit values; north is 36 (00 is kept for calm),
    // and 100 m/s or more adds 50 to dd and keeps ff - 100.
    static QString wind_code(int tens_of_degrees, int speed);

    // Copied from the ground-layer telegram of the same pass before encode.
    std::vector<ground_wind> ground_winds;
    int hours_shift = 0;  // added to the term for the date group

private:
    void append_wind_groups();
};
