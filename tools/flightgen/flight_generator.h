// Synthetic radiosonde flights: a balloon rises through a profile at a set ascent rate, drifts
// with the wind, is tracked by the station's radar and reports temperature and humidity. The
// flight is written as a launch (.info, .crd, .tu) beside a table of its true state, so tests can
// compare what the station's programs make of the launch with the truth.
#pragma once

#include "flight_profile.h"
#include "radar_geometry.h"

#include <QString>

#include <cmath>
#include <string>
#include <vector>

namespace flightgen {

// Injected faults. A spike adds `value` to the first sample at or after `time`; a set replaces
// that sample's value by `value` (for out-of-range values); a gap removes the samples with
// time <= t < time + value; no_zero removes the sample at t = 0.
enum class FaultKind { spike, set, gap, no_zero };
enum class FaultField { temperature, humidity, range, azimuth, elevation, telemetry, coordinates };

struct Fault {
    FaultKind kind = FaultKind::spike;
    FaultField field = FaultField::temperature; // spike, set: a measured value; gap, no_zero:
                                                // telemetry or coordinates
    double time = 0;                            // s from launch
    double value = 0;                           // degC, %, m or rad; the gap's length in s
};

// "kind:field[:time[:value]]", e.g. "spike:temperature:1200:5", "set:humidity:600:150",
// "gap:telemetry:1000:60", "no_zero:coordinates" (tu and crd stand for telemetry and
// coordinates). Throws std::invalid_argument on anything else.
Fault parse_fault(const std::string& text);

struct FlightOptions {
    // Station.
    int station_index = 27612;
    double latitude = 55.75;  // degrees north (written with 3 decimals)
    double longitude = 37.57; // degrees east (written with 3 decimals)
    int station_height = 147; // m above sea level
    // Ground pressure, hPa (written and used to 0.1 hPa); NaN: the profile's pressure at the
    // station height.
    double ground_pressure = NAN;

    // Start, local time of the station.
    int year = 2026, month = 11, day = 23, hour = 23, minute = 30;

    // Flight. Heights are geometric, m above sea level.
    double duration = 0;            // s; 0 ends the flight at the burst
    double telemetry_interval = 1;  // s between .tu samples
    double coordinate_interval = 1; // s between .crd samples
    double ascent_rate = 5;         // m/s
    double burst_height = 30000;    // m above sea level
    double descent_rate = 5;        // m/s near the ground after the burst; faster in thin air

    // Description texts (single tokens, at most 7 characters).
    QString nebulosity_code = "/////";
    int sonde_type = -1; // the sonde's FM code; -1: none
    QString l616_code = "/////";
    int termination_code = 1;

    std::vector<Fault> faults;
};

// The true state at one sample time. Profile quantities are taken at the geopotential height.
struct TruthRow {
    double time = 0;           // s from launch
    double height = 0;         // geometric, m above sea level
    double geopotential = 0;   // gpm above sea level
    double pressure = 0;       // hPa
    double temperature = 0;    // degC
    double humidity = 0;       // %
    double wind_speed = 0;     // m/s
    double wind_direction = 0; // degrees, from which the wind blows
    double east = 0;           // m from the station
    double north = 0;          // m from the station
    double range = 0;          // true slant range, m
    double azimuth = 0;        // true azimuth, rad
    double elevation = 0;      // true elevation, rad
};

struct TelemetrySample {
    double time, temperature, humidity;
};
struct CoordinateSample {
    double time, range, azimuth, elevation;
};

struct Flight {
    std::vector<TruthRow> truth; // one row per telemetry or coordinate sample time, in order
    std::vector<TelemetrySample> telemetry;    // what the .tu holds, faults included
    std::vector<CoordinateSample> coordinates; // what the .crd holds, faults included
    double ground_pressure = 0;                // hPa, as written in the .info
    double burst_time = 0;                     // s
};

// Simulates the flight. Throws std::invalid_argument on impossible options (non-positive rates,
// a burst below the station, a fault with no sample to hit, a text that is not one token).
Flight simulate_flight(const FlightProfile& profile, const FlightOptions& options);

// Simulates the flight and writes <folder>/<base_name>.info, .crd, .tu (CP1251, CR LF) and
// <base_name>.truth.txt; returns the truth rows. Throws std::runtime_error when a file cannot be
// written (nothing half-written is left behind).
std::vector<TruthRow> write_launch(const QString& folder, const QString& base_name,
                                   const FlightProfile& profile, const FlightOptions& options);

// The launch's base name as the station's archive names it from the start date and time:
// compact "yyyymmdd-hhmm" or dotted "d.m.yyyy-h.m".
enum class ArchiveNaming { compact, dotted };
QString archive_base_name(const FlightOptions& options, ArchiveNaming naming = ArchiveNaming::compact);

// Reads a truth table written by write_launch. Throws std::runtime_error on a malformed file.
std::vector<TruthRow> read_truth_table(const QString& path);

} // namespace flightgen
