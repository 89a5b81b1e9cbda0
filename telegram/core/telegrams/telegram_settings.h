#pragma once

#include <QString>

// What the telegram encoders read of the process-wide settings and heading texts. Each encoder
// takes a copy when it is constructed, so one pass sees one consistent set of values; tests and
// callers may change the copy before encoding.
struct telegram_settings {
    QString filename_suffix;        // written after the kind in every telegram file name
    QString ship_id = " SHIP";      // call sign of the ship scheme
    QString mobil_id = "RSDOL";     // call sign of the mobile land-station scheme
    bool kn04_header_space = true;  // a blank in front of the date group

    static telegram_settings current();
};

// Heading and ending texts of the telegrams that have them; each text ends with its own CR LF.
struct telegram_frames {
    enum kind { part_a, part_b, part_c, part_d, ground, layers, sever, kind_count };
    QString head[kind_count];
    QString ending[kind_count];

    static telegram_frames current();
};
