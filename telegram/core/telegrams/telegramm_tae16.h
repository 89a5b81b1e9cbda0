#pragma once

#include "profile/isobar_extrapolation.h"
#include "telegrams/telegramm_abstract.h"

#include <QGeoCoordinate>

#include <array>
#include <vector>

// The sounding result table "ТАЭ-16": a header with the station position, launch date and time,
// cloud code, mean ascent rate and sonde type, then two columns. The left column lists the
// standard isobaric surfaces, the ground layer, the temperature special points and the
// tropopauses; the right column the standard heights, the wind special points, the levels of
// largest wind and the maximum-wind levels. Each column is a small state machine; a section
// may wait for the other column to finish one, so that the sections face each other. Every
// left cell is 37 characters wide, so the right column starts at a fixed place. Saved as "TAE16".
class telegramm_tae16 : public telegramm_abstract {
public:
    static constexpr int cell_width = 37;
    static constexpr int max_lines = 10000;

    explicit telegramm_tae16(launch_info* l);

    void encode() override;
    bool save() override;

    // "55° 56' 0.1'' С": degrees, minutes and seconds to 0.1'' with the hemisphere letter
    // (none for a longitude of exactly 0); "///" for a value outside the valid range.
    static QString latitude_text(double latitude);
    static QString longitude_text(double longitude);

    // The ground-layer table rows of the same pass (elements 0 to 11), copied in before encode.
    std::array<QString, 16> ground_rows;

    int left_table_state = 0;
    int right_table_state = 0;
    int new_left_table_state = 0;
    int new_right_table_state = 0;

private:
    using level_index = int;  // position in the launch's levels; levels.size() is the end

    void encode_header();
    void encode_line();
    QString process_ltable_isobar();
    QString process_ltable_ground();
    QString process_ltable_tsp();
    QString process_ltable_tropopause();
    QString process_rtable_stdh();
    QString process_rtable_windsp();
    QString process_rtable_wshear();
    QString process_rtable_maxw();
    QString encode_row(const profile_level& level) const;
    // The next level from `it` on that `pred` accepts, or the end.
    template <class Pred> level_index find_from(level_index it, Pred pred) const;
    level_index end() const;

    QGeoCoordinate station;
    level_index isobar_it = 0, stdh_it = 0, windsp_it = 0, tsp_it = 0, tropo_it = 0, wshear_it = 0, maxw_it = 0;
    std::vector<extrapolated_isobar> missing_isobars;  // standard surfaces at or below the ground
    int next_missing_isobar = 0;
    bool missing_isobars_done = false;
    int ground_line = 0;
    bool tsp_title = false, windsp_title = false, tropo_title = false, wshear_title = false, maxw_title = false;
};
