#pragma once
// The one place where the release reader is chosen: the sounding-system number of
// STATION.CNF decides which source family the station's releases come from.

#include "message/UAMessage.h"
#include "readers/ReleaseQuestions.h"

#include <memory>

// System 8 keeps its releases in a workstation archive (TuaKRVMessage); every other system
// writes the .info family of files (TUAQevraMessage). Questions (not owned) is where the reader
// asks the observer while it reads.
std::unique_ptr<TUAMessage> CreateReleaseReader(int System, TReleaseQuestions* Questions);

// Pelagor.CNF [OPTIONS] FilterOn, handed to the reader as its filter switch.
void SetReleaseFilter(TUAMessage& Reader, bool FilterOn);
