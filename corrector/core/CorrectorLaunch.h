#pragma once
// The one launch the corrector edits: its description, telemetry and coordinates as edited,
// the same from the unedited copies (".org.info", ".org.tu", ".org.crd" beside the launch) for
// the charts, and the saves.
//
// Saving keeps the unedited file first: before the first write of a launch file, an atomic,
// read-only copy of it is made under its ".org" name (once in the life of the launch). Every
// write is atomic, so an error or a crash never leaves a launch without one of its files.

#include "InfoFile.h"
#include "LaunchRows.h"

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

class TCorrectorLaunch {
public:
    // Opens the launch of an .info path. False when the .info cannot be read (the prompts have
    // said why); a missing .tu or .crd is reported and leaves its rows empty. TextReadError and
    // InOutError of the .tu and .crd readers reach the caller.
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
    bool HasOrgTU = false, HasOrgCRD = false;

    // The time faults found by the check after opening (the row index), and the messages.
    std::optional<size_t> TUTimeFault, CRDTimeFault;
    // True when a telemetry row from the second on is rejected: saving would drop rows.
    bool TURejectsPending() const;

    // The writers. Target is the file written; KeepUnedited makes the ".org" copy of the
    // launch's own file first.
    TSaveResult WriteInfoFile(const QString& Target, bool KeepUnedited, const TInfoEdits& Edits,
                              const TInfoWriteOptions& Options = {});
    TSaveResult WriteTUFile(const QString& Target, bool KeepUnedited, const TSurfaceEdits& Edits);
    TSaveResult WriteCRDFile(const QString& Target, bool KeepUnedited,
                             const TLaunchPointEdits& Edits);

    // The launch's own files and their unedited copies.
    QString FilePath(const QString& Extension) const; // ".info", ".tu", ".crd"
    QString OrgPath(const QString& Extension) const;

    // The base name of the universal-time edition: the launch's folder and the start minus
    // DifferenceHours, as "d.m.yyyy-h.n".
    QString UniversalTimeBase(int DifferenceHours) const;

    // Saves the launch as the universal-time edition: the .info with the start shifted by
    // DifferenceHours and a western longitude, and the .tu and .crd beside it, so that the
    // launch is complete under the new name. Prompts get "Данные ... скопированы" after each.
    TSaveResult SaveUniversalTime(int DifferenceHours, const TInfoEdits& Info,
                                  const TSurfaceEdits& Surface, const TLaunchPointEdits& Point,
                                  TCorrectorPrompts& Prompts);

private:
    bool keepUnedited(const QString& Extension, TSaveResult& Result) const;

    QString m_flightBase;
    QString m_infoPath;
};

// Checks of the edits, each with its message "Недопустимое значение!" on failure; the values
// go into Rec (and the first row).
TSaveResult CheckInfoEdits(const TInfoEdits& Edits, tInfoRec& Rec);
TSaveResult CheckSurfaceEdits(const TSurfaceEdits& Edits, tInfoRec& Rec,
                              std::vector<tTUItem>& Rows);
TSaveResult CheckLaunchPointEdits(const TLaunchPointEdits& Edits, tInfoRec& Rec,
                                  std::vector<tCRDItem>& Rows);
