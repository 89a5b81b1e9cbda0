#pragma once

#include "telegrams/telegramm_abstract.h"

// The profile file: a header with the station and launch data, a column line, then one
// fixed-column row per profile level (time, slant range, height, pressure, elevation, azimuth,
// wind, temperature, humidity, dew-point depression) with the level's marks at the end. The
// BUFR maker and the archive viewer read it by column position; the web post sends it whole.
// Saved as "prof.1", or "prof" when only TEMP parts A and B are wanted.
class telegramm_prof : public telegramm_abstract {
public:
    explicit telegramm_prof(launch_info* l);

    void encode() override;
    // Writes the file and keeps its name in `path` (empty when it could not be written).
    bool save() override;

    // The column line of the file.
    static const char* const column_line;

    // The row of a standard isobaric surface below the first level: time 0, height and
    // pressure, every other field missing.
    static QString extrapolated_row(float height, float pressure);
    // The row of the level at position k; empty for a level in a data gap that is neither a
    // standard isobar nor a standard height.
    QString level_row(int k);

private:
    void encode_header();
};
