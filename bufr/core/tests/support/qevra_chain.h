#pragma once
// A real release of the .info family for the reader tests: a synthetic flight from the flight
// generator, processed by the telegram generator's headless pass, which writes the profile,
// ТАЭ-3, source-data, special-point, ground-layer and TEMP files beside the launch; then the
// station's configuration files for a sounding system.

#include "flight_generator.h"
#include "launch/launch_info.h"

#include <QString>

#include <memory>
#include <vector>

struct QevraChainRelease {
    QString folder;
    QString info;                           // the launch file
    std::vector<flightgen::TruthRow> truth; // the flight's true state
    std::unique_ptr<launch_info> launch;    // the generator's profile after its pass
    bool ok = false;
    QString error;
};

// Writes the flight into folder (compact archive name), runs the launch and telegram passes,
// then STATION.CNF of station 27612 with sounding system `system`, and BUFRCODES.CNF.
QevraChainRelease MakeQevraChainRelease(const QString& folder,
                                        const flightgen::FlightProfile& profile,
                                        const flightgen::FlightOptions& options, int system);

// BUFRCODES.CNF with one radiosonde (code 90) for every system of the .info family; returns its
// path.
QString WriteQevraCodeTables(const QString& folder);

// The flight's true state at a time from launch, linear between the samples (pressure,
// temperature, geopotential and wind speed; the rest from the sample before).
flightgen::TruthRow TruthAt(const std::vector<flightgen::TruthRow>& truth, double t);
