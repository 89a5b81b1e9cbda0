#pragma once
// A BUFR message decoded by the viewer's decoder, subset by subset, for the tests.

#include "decoder/BUFRMessage.h"
#include "decoder/UAReport.h"

#include <QByteArray>

#include <memory>
#include <vector>

struct DecodedMessage {
    QByteArray octets; // the message, from "BUFR" to "7777"; the sections view into it
    TBUFRMessage message;
    std::vector<std::unique_ptr<tUAInBound>> subsets; // one report per decoded subset
};

// Cuts the message out of Bytes, parses it and decodes every subset (each into its own
// report). Raises StationError as the decoder does; a failed Parse raises too.
std::unique_ptr<DecodedMessage> DecodeMessage(const QByteArray& bytes);
