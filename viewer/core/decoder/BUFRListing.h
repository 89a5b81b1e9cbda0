#pragma once
// The viewer's listing of a BUFR upper-air message (as ReadBUFRFile or FindBUFRMessage cut
// it out): its sections parsed and dumped, its descriptors expanded, and its subsets decoded
// one after another, each followed by its report text.

#include <QByteArray>
#include <QStringList>

// Appends the listing of Message: the section dump, then for every subset up to MaxSubsets
// the line "Набор k/n:" and the report. Raises StationError for a message that cannot be
// read; the lines appended before the error stay.
void BUFRListing(const QByteArray& message, QStringList& lines, int maxSubsets = 65535);
