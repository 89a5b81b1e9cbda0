#pragma once

#include <QString>

#include <map>
#include <vector>

// One row of the flight generator's truth table, by column name ("time", "pressure", ...).
using flight_truth_row = std::map<QString, double>;

// The rows of a "<base>.truth.txt" in file order; empty when the file cannot be read.
std::vector<flight_truth_row> read_flight_truth(const QString& path);
