#pragma once
// Field-by-field comparison of the viewer's decoded reports with ecCodes' bufr_dump -jf of
// the same message: for every element code the decoder stores, the values in message order
// (all subsets one after another) must agree, missing with null.

#include "decoded_message.h"
#include "support/bufr_dump.h"

#include <QString>

// True when the tool can be run; otherwise a test must fail under CI and may skip elsewhere.
bool ToolAvailable(const QString& program);

// Writes Octets to a file in Folder and returns its path.
QString WriteTempFile(const QString& folder, const QString& name, const QByteArray& octets);

// Adds a GoogleTest failure for every field of Sections 1 and 3 that differs.
void ExpectHeaderMatchesDump(const TBUFRMessage& message, const BufrDump& dump);

// Adds a GoogleTest failure for every value that differs; returns the number compared.
int ExpectMatchesDump(const DecodedMessage& decoded, const BufrDump& dump);
