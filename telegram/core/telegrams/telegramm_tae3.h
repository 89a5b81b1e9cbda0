#pragma once

#include "telegrams/telegramm_abstract.h"

// The sounding result table "ТАЭ-3": a header with the observation period, the sun's elevation,
// the station and the sonde checks, then one fixed-column row per level of interest (ground,
// standard isobaric surfaces, tropopauses, special points, standard heights) with height in km,
// pressure, temperature, humidity, wind and dew-point depression. Read by column position by
// the BUFR maker and the archive viewer. Saved as "TAE03".
class telegramm_tae3 : public telegramm_abstract {
public:
    // Row kinds, chosen per level by encode.
    enum row_kind { ground_row = 0, standard_height_row = 2, standard_isobar_row = 3, special_point_row = 4,
                    tropopause_row = 5 };

    explicit telegramm_tae3(launch_info* l);

    void encode() override;
    bool save() override;

    // Appends the row of the level at position k as the given kind.
    void encode_row(int k, row_kind kind);

    // The observation list: "OB<TAB>OBT", then height TAB temperature of every standard
    // isobaric level; rebuilt by encode and handed to the observation text.
    QString ob_text;

private:
    void encode_header();
};
