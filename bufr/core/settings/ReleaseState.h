#pragma once
// Pelagor's memory: the state file ASCVAR.CNF (the last release's choices, the last ascent and
// the bulletin sequence numbers) and the release journal beside each release (".GTS": what was
// sent, when, with which BBB indicator and metadata). The window holds the values; these
// routines read and write them with the keys, forms and reductions of the two files.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "MiscLib.h"

class TMyIniFile;

// The release metadata as the window shows it. A list index of -1 is "none chosen".
struct TReleaseMetadata {
    int AscentNumber = 0;
    bool Repeated = false;
    int RaRa = -1;                           // sonde list index
    int BManuf = -1;                         // balloon list index
    int Gas = -1;                            // gas list index
    double NozzleKg = 1.10;                  // nozzle lift
    double TrainM = 20.00;                   // train length
    int Termination = -1;                    // termination reason index
    QString RS;                              // sonde serial number
    QString Observer;                        // shift leader's initials
    int IntTab = 0, LocTab = 0, BufrCnf = 0; // table versions in use (journal only)
};

// The state file's counters: the last release and the values the next sends will use.
struct TStateCounters {
    int LastNum = 1;
    QDateTime LastDt = DayNumberToDateTime(0); // launch time of the last release; day 0 when none
    int NNN = 0;                               // BUFR bulletin sequence number
    int NNNNNNNN = 0;                          // BUFR FTP file sequence number
    int tNNN = 0;                              // text bulletin sequence number
    int tNNNNNNNN = 0;                         // text FTP file sequence number
};

// Lengths of the observer's choice lists (never empty once the code tables are loaded).
struct TListLengths {
    int Sondes = 1, Balloons = 1, Gases = 1, Terminations = 1;
};

enum class TStateMode {
    Journal,
    State
};

// Writes the metadata in the fixed key order. In state mode also the [LAST] pair, only when
// LaunchTime (whole seconds) is later than Counters.LastDt, which then takes the release's
// number and time, and the four sequence numbers.
void SaveReleaseState(TMyIniFile& Ini, TStateMode Mode, const TReleaseMetadata& Meta,
                      TStateCounters& Counters, const QDateTime& LaunchTime);

// Writes the four sequence numbers at once. Call it after every advance, so that a crash
// after a send can never make the next run reuse a bulletin number or an FTP file name.
void SaveSequenceNumbers(TMyIniFile& Ini, const TStateCounters& Counters);

// Re-reads the counters from the state file, which other runs may have advanced since: each
// sequence number unless the file's lies behind the one held (LaterNumber), and the [LAST] pair
// when the file's launch time is later. Call it under the state file's lock (TStateFileLock)
// before numbers are taken or the counters written.
void RefreshCounters(const TMyIniFile& Ini, TStateCounters& Counters);

// Reads the state file (missing file: all defaults). Meta.AscentNumber is the last number + 1
// and no termination reason is chosen. With ObserverOn false an empty observer list raises
// StationError "Ошибка загрузки ФИО старших смены".
struct TLoadedState {
    TReleaseMetadata Meta;
    TStateCounters Counters;
    QStringList Observers;
};
TLoadedState LoadStateFile(const TMyIniFile& Ini, const TListLengths& Lengths, bool ObserverOn);

// The journal of a release: its path with the extension replaced by ".GTS" (an existing
// journal whose extension differs in letter case is found too).
QString ReleaseJournalPath(const QString& ReleasePath);

// Parts and their journal keys, in journal order: TTAA AA, TTBB BB, TTCC CC, TTDD DD, layer
// bulletin SL, ground-layer bulletin PZ, "BUFR I" AB, "BUFRII" CD.
extern const char* const kJournalParts[8];

struct TPartMark {
    QString Key; // AA .. CD
    bool Sent = false;
    QString BBB; // the indicator used, empty when none
};

struct TJournalContents {
    TReleaseMetadata Meta; // the window's values updated from the journal
    QVector<TPartMark> Parts;
    QString Warning; // the version-conflict message, empty when none
};

// Reads the journal into a copy of Current (false when it does not exist). Parts with a sending
// time of 0, or none, lose both their keys in the journal. RepeatedOn is Pelagor.CNF's
// Repeated option; CnfVer the configuration version of the loaded code tables.
bool LoadReleaseJournal(TMyIniFile& Journal, const TReleaseMetadata& Current,
                        const TListLengths& Lengths, bool RepeatedOn, int CnfVer,
                        TJournalContents& Out);

// Marks a part sent: [GTS] Key := When, BBB_Key := BBB (removed when empty), [BUFR] Pelagorv.
// For TTBB, "BUFR I" and "BUFRII" the caller then writes the metadata with SaveReleaseState in
// journal mode when it changed since the last journal write.
void MarkPartSent(TMyIniFile& Journal, const QString& Key, const QString& BBB,
                  const QDateTime& When, const QString& Version);

// How the close-time routine talks to the observer: a plain message, and a question with
// two answer buttons that returns the number (1 or 2) of the button chosen, 0 when closed.
struct TCloseQuestions {
    std::function<void(const QString& Text)> Message;
    std::function<int(const QString& Title, const QString& Text, const QString& Button1,
                      const QString& Button2)>
        Ask;
};

// The orientation-correction reminder at close, for sounding systems 3..7 and 12: asks for
// missing corrections, or every 31 days whether the stored ones are still right, and keeps
// [AZEL] remind and dt in the state file. CorrAz and CorrEl are the values in use.
void OrientationReminder(TMyIniFile& Ini, int System, bool HasCorrections, double CorrAz,
                         double CorrEl, const QDateTime& Now, const TCloseQuestions& Questions);
