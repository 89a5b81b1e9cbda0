#pragma once
// The viewer's archive: the record buffers of the primary and the secondary sounding and the
// loaders that fill them from the archive's files. Every loader empties its buffer first, opens
// its file read-only (a name whose extension differs only in letter case is found as well) and
// closes it on every path. Loaders return what their table's rules say; a file that cannot be
// opened and a bad number where the table allows none raise a StationError (TextReadError for
// the bad number, naming the file and the line), the rows read before the fault staying in the
// buffer. Tables whose loaders drop bad lines and read on give at most one warning per file,
// and a file that is not a table of the kind raises TNotATableError with its buffer emptied.
// Messages and warnings go to the prompts; without prompts they are dropped.

#include "MyBaseArray.h"
#include "decoder/BUFRMessage.h"
#include "decoder/UAReport.h"
#include "loaders/ArchiveRows.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TArchiveInput;
class TArchivePrompts;

class TArchive {
public:
    TArchive();
    // The reports point into the archive's own messages.
    TArchive(const TArchive&) = delete;
    TArchive& operator=(const TArchive&) = delete;

    // Where the loaders' messages and questions go; not owned, may be none.
    void SetPrompts(TArchivePrompts* Prompts) { m_prompts = Prompts; }

    // ТАЭ-3 tables: the first layout (TAE03, TAE3 of the radar systems) and the second (TAE3 of
    // АВК-ЮР). True when a row was read; the wind top is stored in PrimWindTop or SecWindTop.
    bool LoadTAE(const QString& Name, bool Primary);
    bool LoadTAEAlt(const QString& Name, bool Primary);
    // The profile table into PrimProf: the telegram generator's prof file when ProfileMode,
    // else a RAW or RAWDATA table. True unless an error escapes.
    bool LoadProf(const QString& Name, bool ProfileMode);
    // Telemetry (time, temperature, humidity) and radar coordinates (time, slant range,
    // azimuth and elevation in radians, stored in degrees). True. A last line without its
    // line end (the file was cut while being written) is dropped with a warning.
    bool LoadTU(const QString& Name, bool Primary);
    bool LoadCRD(const QString& Name, bool Primary);
    // Telemetry periods of the Вектор-М radar into PrimTD: TD files with clock times, CD files
    // with seconds. True.
    bool LoadTD(const QString& Name);
    bool LoadCD(const QString& Name);
    // SR10 corrected (COR) and filtered (FTR) tables. True when a row was read.
    bool LoadCOR(const QString& Name, bool Primary);
    bool LoadFTR(const QString& Name, bool Primary);
    // АВК-М: the KN level file (CP866) into SecLevels, true when a row was read; the tagged
    // telemetry and coordinate file into SecTU and SecCRD, true.
    bool LoadKNLevels(const QString& Name);
    bool LoadKNTUCRD(const QString& Name);
    // Workstation archive: the .EDT level file into SecLevels and the .CR? coordinate record
    // file into SecCRD. False when the file is missing or ends in a short record, the rows
    // read before it staying. A level file whose header or first record does not fit the
    // 56-octet records (the BUFR maker's 44-octet records read as 56) raises StationError,
    // no rows read; one whose length fits only 44-octet records gives a warning, as does a
    // coordinate file whose records are too short for their fields.
    bool LoadEDTLevels(const QString& Name);
    bool LoadEDTCoords(const QString& Name);

    // A BUFR upper-air message file: one subset, chosen through the prompts when there are
    // several, decoded into PrimUARep or SecUARep; List receives the file's listing and the
    // title goes to PrimBUFRTitle or SecBUFRTitle. True when a subset was decoded; false, with
    // a message that gives the reason, for a file without a message, a message that cannot be
    // parsed, compressed data and a decoding error. Raises StationError when the descriptors
    // cannot be expanded (and as ReadBUFRFile does for a missing or oversized file),
    // TOpenCancelled when the subset question is cancelled.
    // Without prompts a message of no subsets is read as one and the first subset is taken.
    bool LoadBUFR(const QString& Name, bool Primary, QStringList& List);

    // Buffers. The chart routines may empty some of them after drawing.
    tMyBaseArray PrimLevels{720, sizeof(tLevelRow)};
    tMyBaseArray SecLevels{720, sizeof(tLevelRow)};
    tMyBaseArray PrimTU{1800, sizeof(tTURow)};
    tMyBaseArray SecTU{1800, sizeof(tTURow)};
    tMyBaseArray PrimCRD{1800, sizeof(tCRDRow)};
    tMyBaseArray SecCRD{1800, sizeof(tCRDRow)};
    tMyBaseArray PrimProf{1800, sizeof(tProfRow)};
    tMyBaseArray PrimTD{1800, sizeof(tTDRow)};
    tMyBaseArray PrimFTR{3600, sizeof(tLevelRow)};
    tMyBaseArray SecFTR{3600, sizeof(tLevelRow)};
    tMyBaseArray PrimCOR{3600, sizeof(tLevelRow)};
    tMyBaseArray SecCOR{3600, sizeof(tLevelRow)};

    // Index of the last level row with wind, set by the level loaders; kept until the next
    // level load of the same side.
    int PrimWindTop = 0;
    int SecWindTop = 0;

    // The decoded BUFR reports and their titles (station and launch time, or the file name
    // and subset index), kept until the next BUFR load of the same side.
    tUAInBound PrimUARep;
    tUAInBound SecUARep;
    QString PrimBUFRTitle;
    QString SecBUFRTitle;

    // State of the open commands: the folders and files of the two soundings.
    QString StartDir;
    QString SecDir;
    QString LastPrimFile;
    QString SecFile;

private:
    void message(const QString& Text) const;
    void warning(const QString& Text) const;
    // The levels of a ТАЭ-3 table of either layout, read by Read after the line that holds
    // Header.
    using TAEReader = void (TArchive::*)(TArchiveInput& In, tMyBaseArray& Levels, int& WindTop);
    bool loadTAE(const QString& Name, bool Primary, const QByteArray& Header, TAEReader Read);
    void readTAE(TArchiveInput& In, tMyBaseArray& Levels, int& WindTop);
    void readTAEAlt(TArchiveInput& In, tMyBaseArray& Levels, int& WindTop);
    void readProfile(TArchiveInput& In);
    void readRawTable(TArchiveInput& In);
    void readSR10Rows(TArchiveInput& In, int Columns, tMyBaseArray& Rows);
    // Rows of an SR10 table of Kind (COR, FTR) of Columns numbers each, after its header line.
    bool readSR10(const QString& Name, const QByteArray& Header, const QString& Kind, int Columns,
                  tMyBaseArray& Rows);

    // The subset LoadBUFR decodes (1-based), asked when the message has several; 0 when the
    // load is to end.
    int chooseSubset(const QString& Name, int& Subsets) const;

    TArchivePrompts* m_prompts = nullptr;
    // The message octets and sections of each side's report: the report's listing reads them
    // as long as the report is shown.
    QByteArray m_primBUFRBuffer, m_secBUFRBuffer;
    TBUFRMessage m_primBUFRMsg, m_secBUFRMsg;
};
