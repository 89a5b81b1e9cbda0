#pragma once
// The one launch the corrector edits: its description, telemetry and coordinates as edited,
// the same from the unedited copies (".org.info", ".org.tu", ".org.crd" beside the launch) for
// the charts, and the saves.
//
// Saving keeps the unedited file first: before the first write of a launch file, an atomic,
// read-only copy of it is made under its ".org" name (once in the life of the launch). Every
// write is atomic, so an error or a crash never leaves a launch without one of its files.
//
// A launch whose telemetry or coordinates could not be read whole is shown as far as it was read
// and is never saved or handed over. A launch file that another program changed after the
// opening (the radar appending rows, an observer's editor) is written over only when the observer
// says so, and its other version is kept as "<name>.<ext>.bak".

#include "InfoFile.h"
#include "LaunchRows.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

class TCorrectorPrompts;

// The texts of the editable initial-data edits that a save checks.
struct TInfoEdits {
    QString Pressure, WindDirection, WindSpeed, Clouds, RadiosondeCode;
};
struct TSurfaceEdits {
    bool Modified = false;
    QString T, U;
};
struct TLaunchPointEdits {
    bool Modified = false;
    QString Range, Azimuth, Elevation;
};

// The outcome of a save: on failure the message for the observer and, when an edit failed its
// check, the edit's name ("edtP0", ...) so that the window can focus it (empty for the
// radiosonde code, whose failure leaves the focus where it is).
struct TSaveResult {
    bool Ok = true;
    QString Message;
    QString FailedEdit;
    bool EditFailed = false;
    static TSaveResult Success() { return {}; }
};

// What a file was like when the launch was opened or last written.
struct TFileStamp {
    bool Exists = false;
    qint64 Size = 0;
    QDateTime Modified;
    static TFileStamp Of(const QString& Path);
    bool operator==(const TFileStamp& Other) const;
};

class TCorrectorLaunch {
public:
    // Opens the launch of an .info path. False when the .info or its unedited copy is refused
    // (the prompts have said why): no launch is open then, and nothing can be saved. A missing .tu
    // or .crd is reported and leaves its rows empty. An error while reading the .tu, the .crd or
    // their unedited copies stops the opening there: the prompts show it, the rows read before it
    // stay, and ReadError keeps it (the launch cannot be saved). Values of the .info outside the
    // telegram generator's limits are shown with their lines.
    bool Open(const QString& InfoPath, TCorrectorPrompts& Prompts);

    // Folder and name of the launch without extension.
    const QString& FlightBase() const { return m_flightBase; }
    QString Name() const;
    QString Folder() const;
    bool IsOpen() const { return !m_flightBase.isEmpty(); }

    tInfoRec CurInfo, OrgInfo;
    QHash<QString, QString> InfoTexts; // value texts of the edited .info, by key
    bool HasOrgInfo = false;
    TTUFile TU, OrgTU;
    TCRDFile CRD, OrgCRD;
    // The unedited copies exist (and were read into OrgTU, OrgCRD for the charts); without one
    // its rows stay empty and the charts show no unedited series.
    bool HasOrgTU = false, HasOrgCRD = false;

    // The error that stopped the opening; empty when every file was read whole.
    QString ReadError;
    bool CanSave() const { return IsOpen() && ReadError.isEmpty(); }
    // The lines of the launch's .info whose values lie outside the telegram generator's limits.
    QStringList InfoFaults;
    // Asks before saving or handing over a launch that holds such values; true when it holds
    // none or the observer says to go on. The multi-file saves here and the hand-over ask it
    // themselves; the window asks it before its own saves.
    bool ConfirmInfoFaults(TCorrectorPrompts& Prompts) const;

    // The time faults found by the check after opening (the row index), and the messages.
    std::optional<size_t> TUTimeFault, CRDTimeFault;
    // True when a telemetry row from the second on is rejected: saving would drop rows.
    bool TURejectsPending() const;

    // The writers. Target is the file written, or the file beside it whose name differs only in
    // letter case (a launch of "X.TU" files is written over, never doubled); KeepUnedited makes
    // the ".org" copy of the launch's own file first. Writing over the launch's own file that
    // changed since the opening asks the prompts first. The rows are followed by the unfinished
    // last line left out at opening, unchanged. A failed write's message names the file and the
    // system's reason; a value that is not finite fails the write and leaves the file as it was.
    TSaveResult WriteInfoFile(const QString& Target, bool KeepUnedited, const TInfoEdits& Edits,
                              TCorrectorPrompts& Prompts, const TInfoWriteOptions& Options = {});
    TSaveResult WriteTUFile(const QString& Target, bool KeepUnedited, const TSurfaceEdits& Edits,
                            TCorrectorPrompts& Prompts);
    TSaveResult WriteCRDFile(const QString& Target, bool KeepUnedited,
                             const TLaunchPointEdits& Edits, TCorrectorPrompts& Prompts);
    // The three writers in turn on Base + ".info", ".tu" and ".crd", up to the first that fails;
    // Prompts get "Данные INFO/TU/CRD скопированы" after each file written.
    TSaveResult WriteFilesAs(const QString& Base, bool KeepUnedited, const TInfoEdits& Info,
                             const TSurfaceEdits& Surface, const TLaunchPointEdits& Point,
                             TCorrectorPrompts& Prompts, const TInfoWriteOptions& Options = {});

    // The launch's own files and their unedited copies.
    QString FilePath(const QString& Extension) const; // ".info", ".tu", ".crd"
    QString OrgPath(const QString& Extension) const;

    // The base name of the universal-time edition: the launch's folder and the start minus
    // DifferenceHours, as "d.m.yyyy-h.n".
    QString UniversalTimeBase(int DifferenceHours) const;

    // Saves the launch as the universal-time edition: the .info with the start shifted by
    // DifferenceHours and a western longitude, and the .tu and .crd beside it, so that the
    // launch is complete under the new name. Prompts get "Данные ... скопированы" after each.
    // Asks first when the .info holds values outside the generator's limits.
    TSaveResult SaveUniversalTime(int DifferenceHours, const TInfoEdits& Info,
                                  const TSurfaceEdits& Surface, const TLaunchPointEdits& Point,
                                  TCorrectorPrompts& Prompts);

private:
    // The .info into CurInfo and its unedited copy, when there is one, into OrgInfo; false when
    // either is refused (the prompts have said why).
    bool readDescriptions(TCorrectorPrompts& Prompts);
    template <typename Item>
    bool readRows(const QString& Path, TRowFile<Item>& Rows,
                  void (*Load)(const QString&, TRowFile<Item>&, const TReadProgress&),
                  TCorrectorPrompts& Prompts);
    bool keepUnedited(const QString& Extension, TSaveResult& Result) const;
    // Before a write of Target: when it is the launch's own file and another program changed
    // it since the opening, asks whether to write over it and keeps that version as ".bak".
    bool mayWriteOver(const QString& Extension, const QString& Target, TCorrectorPrompts& Prompts,
                      TSaveResult& Result) const;
    // The steps before every write of Target: mayWriteOver, then the unedited copy kept when
    // KeepUnedited. False with Result set when the write must not go on.
    bool mayWrite(const QString& Extension, const QString& Target, bool KeepUnedited,
                  TCorrectorPrompts& Prompts, TSaveResult& Result) const;
    bool isOwnFile(const QString& Extension, const QString& Target) const;
    // Writes Content to Target; a write over the launch's own file renews its stamp.
    TSaveResult write(const QString& Extension, const QString& Target, const QByteArray& Content);

    QString m_flightBase;
    QString m_infoPath;
    QHash<QString, TFileStamp> m_stamps;    // the launch's own files by extension
    qint64 m_openTotal = 0, m_openDone = 0; // octets to read and read while opening
};

// Checks of the edits, each with its message "Недопустимое значение!" on failure; the values
// go into Rec (and the first row).
TSaveResult CheckInfoEdits(const TInfoEdits& Edits, tInfoRec& Rec);
TSaveResult CheckSurfaceEdits(const TSurfaceEdits& Edits, tInfoRec& Rec,
                              std::vector<tTUItem>& Rows);
TSaveResult CheckLaunchPointEdits(const TLaunchPointEdits& Edits, tInfoRec& Rec,
                                  std::vector<tCRDItem>& Rows);
