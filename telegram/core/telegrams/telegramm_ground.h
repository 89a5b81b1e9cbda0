#pragma once

#include "telegrams/telegramm_abstract.h"

#include <array>
#include <vector>

// The wind of one ground-layer row, handed to the PILOT message.
struct ground_wind {
    float direction = 0;  // whole degrees, 360 for north (never below 0.5)
    float speed = 0;      // whole m/s
    float height = 0;     // above the station, tens of metres
};

// The ground-layer message ("ПРИЗЕМНЫЙ СЛОЙ"): pressure, wind, temperature, humidity and
// dew-point depression at twelve heights above the station (100 m to 4 km), interpolated in
// height from the profile. Saved as "GROUND". While encoding it also collects the row winds
// (ground_winds) and a wider text of every row for the TAE-16 table (table_rows).
class telegramm_ground : public telegramm_abstract {
public:
    static constexpr int row_count = 12;
    static constexpr float row_heights[row_count] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 2000, 4000};
    // Fewer coordinate samples than this give a message without rows.
    static constexpr int min_crd_points = 20;

    explicit telegramm_ground(launch_info* l);

    void encode() override;
    bool save() override;
    void encode_header();
    void encode_body();

    // One record per written row that has meteorological data and a wind, in row order.
    std::vector<ground_wind> ground_winds;
    // Element i: the 37-character table row of row height i once written; others stay empty.
    std::array<QString, 16> table_rows;

    telegram_frames frames = telegram_frames::current();

    // The values of one row, interpolated in height at z (m above sea level).
    struct row_values {
        float pressure = 1000.0f;
        float temperature = 0;
        float humidity = 0;
        float depression = 0;
        float wind_speed = 0;
        float wind_direction = 0;
        bool has_wind = false;  // false above the last level with a measured wind
        bool gap = true;        // no meteorological data at this height
    };
    row_values interpolate(float z) const;

    // The message row and the table row of row height h (m above the station).
    static QString message_row(float h, const row_values& v);
    static QString table_row(float h, const row_values& v);
};
