#pragma once
// Level identity of the edit journals. A journal holds bare reject sets in record order; its key
// file (the journal's name followed by ".key") holds time, pressure and height of each record it
// was written for, so that a journal is applied only to the records it was written for and is
// refused, never applied by position, after the release's data changed.

#include <QByteArray>
#include <QString>
#include <functional>

#include "message/MsgLevels.h"

// The key file of a journal.
QString JournalKeyFile(const QString& journal);

// One text line per record: time, pressure and height.
QByteArray JournalKeys(const tMsgLevel* levels, int count);
QByteArray JournalKeys(const tMsgShear* shears, int count);

// True when a journal keyed Stored may be applied to records keyed Current: the records both
// have, from the first on, are the same records; a full message also needs the journal to
// hold no more records than it (an AB message takes as many as both have).
bool JournalKeysMatch(const QByteArray& stored, const QByteArray& current, bool abMessage);

// Writes a journal's reject sets and then its key file, each through Write (the atomic file
// save by default). The keys go last: a write cut between the two files (a crash, a full disk)
// leaves old keys beside new sets, which no longer describe the records and get the journal
// refused, never new keys that would pair old sets with the new records.
using JournalWriter = std::function<void(const QString& Path, const QByteArray& Content)>;
void SaveEditJournal(const QString& Journal, const QByteArray& Sets, const QByteArray& Keys,
                     const JournalWriter& Write = {});
