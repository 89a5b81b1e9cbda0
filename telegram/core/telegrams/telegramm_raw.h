#pragma once

#include "telegrams/telegramm_abstract.h"

// The source-data table: a header with the launch date, the surface wind and pressure and the
// station position, then one fixed-column row per profile level (time, height, slant range,
// elevation, azimuth, temperature, humidity). Read by column position by the BUFR maker and the
// archive viewer. Saved as "RAW". Its first line ends with LF alone, as the readers have always
// met it; every other line ends with CR LF.
class telegramm_raw : public telegramm_abstract {
public:
    explicit telegramm_raw(launch_info* l);

    void encode() override;
    bool save() override;

    // The row of the level at position k; empty for a level the table leaves out.
    QString level_row(int k) const;

private:
    void encode_header();
};
