#pragma once
// Messages written by the suite's own BUFR encoder, for the decoder tests: a station with its
// release metadata in each of the encoder's metadata variants.

#include <QByteArray>

struct PelagorOptions {
    int variant = 2;        // metadata variant 0 to 4
    bool abMessage = false; // the AB message leaves out the termination reason and text
    bool nationalGroup = true;
    bool metadataMissing = false; // every metadata value left at its missing value
    int levels = 12;
    int shears = 2;
    double stationLon = 30.3;   // degrees east
    double levelDLon = -0.0217; // longitude displacement of level i: i times this, degrees
};

// The message (without bulletin framing).
QByteArray PelagorMessage(const PelagorOptions& options);
