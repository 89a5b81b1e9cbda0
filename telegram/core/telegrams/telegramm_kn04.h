#pragma once

#include "telegrams/telegramm_abstract.h"

#include <vector>

// The upper-air report in WMO FM 35 TEMP code (national name KN-04): part A (standard surfaces
// up to 100 hPa, tropopauses, maximum winds), part B (significant levels up to 100 hPa and the
// regional groups), part C (standard surfaces above 100 hPa), part D (significant levels above
// 100 hPa). Levels at 100 hPa and below go to parts A and B, levels above to parts C and D.
// Saved as "KN04". With the start flag abPartsOnly only parts A and B are written.
class telegramm_kn04 : public telegramm_abstract {
public:
    // scheme: 0 land station (TT), 1 ship (UU), 2 dropsonde (XX), 3 mobile land station (II);
    // knots: nonzero adds 50 to the day (wind speeds themselves are always coded in m/s).
    telegramm_kn04(launch_info* l, int scheme, int knots = 0);

    void encode() override;
    bool save() override;

    // Group codes, each with its leading blank where the code form has one.
    static QString isobar_code(float p);             // PP of a standard surface
    static QString temperature_group(float t);       // " TTTa"
    static QString dew_point_group(float depression);  // "DD" (no blank)
    static QString wind_group(float speed, float direction);  // " ddfff", empty when no wind
    static QString height_code(float p, float h);    // hhh of a standard surface
    static int marsden_square(float latitude, float longitude);

    QString part_text;
    QString part_heads[4];
    int scheme = 0;
    int knots = 0;
    float highest_isobar = 0;
    float last_pressure = 0;
    bool part_d_mode = false;
    telegram_frames frames = telegram_frames::current();

private:
    void encode_part_a();
    void encode_part_b();
    void encode_part_c();
    void encode_part_d();
    void encode_nil_part(int part);
    void finish_part(int part);

    void start_section(int part);
    void append_call_sign();
    void append_date_group();
    void append_wind_indicator(float top_surface);
    void append_station();
    void append_index();
    void append_position();
    void append_marsden();
    void append_mobil_height();
    void append_temperature(const profile_level& l);
    void append_dew_point(const profile_level& l);
    void append_wind(const profile_level& l);  // " /////" when the level has no wind
    void append_standard_surfaces(float a, float b);
    void append_tropopauses(bool part_c);
    void append_max_winds(bool part_c);
    void append_significant_temperature(bool part_d);
    void append_significant_wind(bool part_d);

    const profile_level* top_wind_level(bool speed_above_zero) const;
    const profile_level* look_max_wind(float a, float b, int n, bool m_mark) const;
    QString pressure_code(float p, bool tenths) const;

    // Standard surfaces at or below this pressure carry a wind group (from the wind indicator).
    float wind_limit = 0;
};
