#pragma once

// A checker of WMO FM 35 TEMP reports written from the code form of the Manual on Codes
// (WMO-No. 306, FM 35/36/37/38), independent of the station's encoder. parse() splits a
// telegram into its parts A to D, reads every group back and reports syntax faults: group
// shape, section order, the sequence of standard surfaces, the wind groups that the wind
// indicator Id calls for, the 88/77/66 sections, numbering of significant levels, the regional
// sections. compare() then checks the decoded values against a profile within the code's
// resolution and that every level the profile asks to report is reported.

#include <QString>
#include <QStringList>

#include <vector>

class launch_info;

namespace fm35 {

struct wind {
    bool group = false;    // a wind group stands at this place
    bool missing = true;   // "/////"
    float direction = 0;   // degrees, 0 for calm
    float speed = 0;       // units of the report (m/s here)
};

struct level {
    enum kind_t { surface, standard, tropopause, max_wind, significant_temperature, significant_wind };
    kind_t kind = standard;
    float pressure = 0;        // hPa, decoded
    int hhh = -1;              // standard surfaces: the three height figures, -1 when "///"
    bool temperature_missing = true;
    float temperature = 0;     // °C, tenths and sign from Ta
    bool depression_missing = true;
    float depression = 0;      // °C
    wind w;
    bool top_of_sounding = false;  // 66 rather than 77
    int shear_below = -1, shear_above = -1;
};

struct part {
    char letter = 0;           // 'A' .. 'D'
    QString identifier;        // MiMiMjMj
    int day = 0, hour = 0;     // YY (51 subtracted for knots) and GG
    bool knots = false;
    QChar indicator;           // Id (A, C) or a4 (B, D)
    int station_index = -1;    // land stations
    bool has_position = false;
    float latitude = 0, longitude = 0;  // sea and mobile stations
    bool nil = false;
    bool no_tropopause = false;  // 88999
    bool no_max_wind = false;    // 77999
    std::vector<level> levels;
    QString sonde_group;       // srrarasasa
    QString launch_time_group; // 8GGgg
    QString cloud_group;       // NhCLhCMCH
};

struct report {
    std::vector<part> parts;
    QStringList errors;
    const part* find(char letter) const;
};

report parse(const QString& telegram);

// Checks the decoded report against the profile it was made from; returns the faults found.
QStringList compare(const report& r, const launch_info& launch);

// Both, joined: an empty list is a valid report that carries the profile.
QStringList check(const QString& telegram, const launch_info& launch);

}  // namespace fm35
