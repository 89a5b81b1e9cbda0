#pragma once
// The one place where the release reader is chosen: the sounding-system number of
// STATION.CNF decides which source family the station's releases come from.

#include "UAMessage.h"

#include <memory>

// System 8 keeps its releases in a workstation archive; every other system writes the .info
// family of files.
std::unique_ptr<TUAMessage> CreateReleaseReader(int System);

// Pelagor.CNF [OPTIONS] FilterOn, handed to the reader as its filter switch.
void SetReleaseFilter(TUAMessage& Reader, bool FilterOn);
