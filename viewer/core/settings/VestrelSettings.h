#pragma once
// The viewer's settings file: an INI text named after the program with the extension ".CNFG",
// beside the program when its folder is writable, else in the user's configuration folder.
//
//   [DEF]     TYPE             the open dialog's filter entry: 1 to 4 kept, any other number
//                              gives 6, a missing or unreadable value 1 (written at close)
//   [OPTIONS] SmoothVAscDelay  seconds between the levels of an ascent rate: |value| mod 600,
//                              at least 20; default 180 (never written)
//             TDRequest        a primary load asks for a telemetry-period file (written at
//                              close); default false
//   [MAPS]    Base             scheme and host of the static-map service of the map page
//             Key              the service's key, added to the image address when not empty

#include <QString>

#include <cstdint>

struct TVestrelSettings {
    int FilterType = 1;
    uint16_t SmoothVAscDelay = 180;
    bool TDRequest = false;
    QString MapBase = "https://maps.googleapis.com";
    QString MapKey;

    // Reads File; a missing file or key gives the defaults.
    void Load(const QString& File);
    // Writes [DEF] TYPE and [OPTIONS] TDRequest into File, keeping every other entry.
    // InOutError when the file cannot be written.
    void Save(const QString& File) const;
};

// Where the settings file of the running program lives.
QString VestrelSettingsPath();
