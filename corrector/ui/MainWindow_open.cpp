// TfmMainFrm, opening a launch: the open commands, the form emptied before, and the edits,
// lists, charts, time faults and commands filled from the opened launch.
#include "MainWindow.h"

#include "CorrectorCharts.h"
#include "MiscLib.h"
#include "RowListModel.h"
#include "StationError.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

// kGrey is the colour every edit gets back when the form is reset. kAqua marks an initial-data
// edit whose current value differs from the launch's original info.
const QColor kGrey(240, 240, 240), kAqua(0, 255, 255);

// Restores the cursor on every way out of a long command.
struct TBusyCursor {
    // Qt stacks override cursors, so each constructor's setOverrideCursor must be matched by
    // exactly one restore, and the destructor does that.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The .info key that fills each initial-data edit (the telemetry's and the coordinates' first
// rows fill the rest).
const QMap<QString, QString>& editKeys()
{
    // The map is built once, on the first call. fillInfoEdits looks each key up in InfoTexts, and
    // QMap::value gives an empty text for a key the .info lacks, so that edit is blanked.
    static const QMap<QString, QString> keys = {
        {"edtRaRa", "RadioZondType"},
        {"edtStation", "StationSynopticIndex"},
        {"edtLat", "StationLattitude"},
        {"edtLong", "StationLongitude"},
        {"edtH0", "StationHeightAboveSeaLevel"},
        {"edtP0", "OnGroundPressure"},
        {"edtD0", "OnGroundWindDirection"},
        {"edtV0", "OnGroundWindVelocity"},
        {"edtClouds", "NebulosityCode"},
        {"edtDt0", "OnGroundTemperatureError"},
        {"edtDu0", "OnGroundHumidityError"},
        {"edtYear", "StartYear"},
        {"edtMonth", "StartMonth"},
        {"edtDay", "StartDay"},
        {"edtHour", "StartHour"},
        {"edtMin", "StartMinute"},
    };
    return keys;
}

// The core's messages and questions while a launch opens go to the window's dialogs; its
// progress fills the first nine tenths of the progress box, the lists and charts the rest.
class TOpeningPrompts : public TCorrectorPrompts {
public:
    // Progress starts at zero when an open begins, so the box never shows the previous launch's
    // value.
    explicit TOpeningPrompts(TCorrectorDialogs& Dialogs) : m_dialogs(Dialogs)
    {
        m_dialogs.Progress(0);
    }
    // The box reaches 100 only here, after the lists and charts are filled, because this object
    // lives until OpenFlight returns.
    ~TOpeningPrompts() override { m_dialogs.Progress(100); }
    void ShowMessage(const QString& Text) override { m_dialogs.ShowMessage(Text); }
    bool Confirm(const QString& Caption, const QString& Text) override
    {
        return m_dialogs.Confirm(Caption, Text);
    }
    // Integer arithmetic scales the core's progress: 50 becomes 45 and 100 becomes 90.
    void Progress(int Percent) override { m_dialogs.Progress(Percent * 9 / 10); }

private:
    TCorrectorDialogs& m_dialogs;
};

} // namespace

void TfmMainFrm::resetForm()
{
    m_tlmSel = m_crdSel = TTimeSelection();
    // The lists are detached from the old launch's lines before Open replaces them. They are
    // attached again only after a successful open.
    m_tlmLines->SetLines(nullptr);
    m_crdLines->SetLines(nullptr);
    // Every edit turns grey and unmodified, but only the surface, wind and cloud edits are
    // emptied. The others keep their text until fillInfoEdits, fillFirstRowEdits or showNoLaunch
    // overwrite it.
    for (QLineEdit* e : m_edits) {
        setEditColour(e, kGrey);
        e->setModified(false);
    }
    for (const char* name : {"edtP0", "edtT0", "edtU0", "edtD0", "edtV0", "edtClouds"})
        m_edits[name]->clear();
    // Resetting these flags makes surfaceEdits and pointEdits report that nothing was typed.
    m_surfaceTyped = m_pointTyped = false;
    m_charts->ResetZoom();
    clearFlags();
    m_charts->Clear();
    m_lblTUFault->clear();
    m_lblCRDFault->clear();
    // enableCommands turns these commands back on once an open succeeds.
    for (const char* name : {"TLMTime", "CRDTime", "TimeShift", "ReOpen", "SaveInfo", "SaveTLM",
                             "SaveCRD", "SaveAll", "SaveQevra", "SaveRun"})
        m_actions[name]->setEnabled(false);
    m_actions["Save"]->setEnabled(false);
    enableEdits(false);
}

void TfmMainFrm::enableEdits(bool On)
{
    // The radiosonde code stays read-only while the settings' set of codes is wrong.
    for (QLineEdit* e : m_editable)
        e->setReadOnly(!On || (e == m_edits["edtRaRa"] && !m_settings.RaRaValid));
}

void TfmMainFrm::showNoLaunch()
{
    // The launch is replaced by an empty one, so IsOpen and CanSave reflect that nothing is
    // loaded.
    m_launch = TCorrectorLaunch();
    for (QLineEdit* e : m_edits)
        e->clear();
    setWindowTitle(QString::fromUtf8("Корректор"));
}

void TfmMainFrm::fillInfoEdits()
{
    for (auto it = editKeys().constBegin(); it != editKeys().constEnd(); ++it)
        m_edits[it.key()]->setText(m_launch.InfoTexts.value(it.value()));
}

void TfmMainFrm::markChangedInfo()
{
    // OpenFlight calls this only when HasOrgInfo is set. Edits whose field is equal keep the grey
    // set by resetForm.
    const tInfoRec& c = m_launch.CurInfo;
    const tInfoRec& o = m_launch.OrgInfo;
    const QList<QPair<const char*, bool>> differs = {
        {"edtStation", c.StationIndex != o.StationIndex},
        {"edtLat", c.Latitude != o.Latitude},
        {"edtLong", c.Longitude != o.Longitude},
        {"edtH0", c.Height != o.Height},
        {"edtP0", c.Pressure != o.Pressure},
        {"edtD0", c.WindDirection != o.WindDirection},
        {"edtV0", c.WindSpeed != o.WindSpeed},
        {"edtYear", c.StartYear != o.StartYear},
        {"edtMonth", c.StartMonth != o.StartMonth},
        {"edtDay", c.StartDay != o.StartDay},
        {"edtHour", c.StartHour != o.StartHour},
        {"edtMin", c.StartMinute != o.StartMinute},
        {"edtClouds", c.Clouds != o.Clouds},
        {"edtRaRa", c.RadiosondeCode != o.RadiosondeCode},
        {"edtDt0", c.TempError != o.TempError},
        {"edtDu0", c.HumError != o.HumError},
    };
    for (const auto& [name, changed] : differs)
        if (changed)
            setEditColour(m_edits[name], kAqua);
}

void TfmMainFrm::OpenFlight(const QString& Path)
{
    // A launch whose name marks it as an unedited copy is refused before the form is touched.
    if (IsUneditedCopyName(Path)) {
        m_dialogs->ShowMessage(QString::fromUtf8("Оригинальные файлы править нельзя!"));
        return;
    }
    // busy is declared before prompts, so prompts is destroyed first (progress 100) and the cursor
    // is restored after it.
    TBusyCursor busy;
    resetForm();
    TOpeningPrompts prompts(*m_dialogs);
    try {
        // Either a false result or a StationError leaves an empty launch and cleared edits. Any
        // other exception passes out of this method.
        if (!m_launch.Open(Path, prompts)) {
            showNoLaunch();
            return;
        }
    } catch (const StationError& e) {
        showNoLaunch();
        m_dialogs->ShowMessage(e.message());
        return;
    }
    // The folder is kept for the next open dialog.
    m_dialogFolder = m_lastFolder = m_launch.Folder();
    fillInfoEdits();
    if (m_launch.HasOrgInfo)
        markChangedInfo();
    setWindowTitle(QString::fromUtf8("Корректор:") +
                   QString::number(m_launch.CurInfo.StationIndex) + "-" + m_launch.Name());
    m_tlmLines->SetLines(&m_launch.TU.Lines);
    m_crdLines->SetLines(&m_launch.CRD.Lines);
    fillFirstRowEdits();
    showTimeFaults();
    // Rejects still pending in TU mark the telemetry as changed, so saving and leaving the launch
    // both offer to save it.
    if (m_launch.TURejectsPending())
        setFlag(Flag::TU, true);
    // The charts are refreshed only when there are rows. hasRows also decides whether the per-file
    // saves and the time shift are enabled.
    const bool hasRows = !m_launch.TU.Rows.empty() || !m_launch.CRD.Rows.empty();
    if (hasRows)
        m_charts->Refresh(m_launch);
    enableCommands(hasRows);
}

void TfmMainFrm::fillFirstRowEdits()
{
    if (!m_launch.TU.Rows.empty()) {
        // Only T and U of the first telemetry row are filled; the range, azimuth and elevation
        // come from the first coordinate row, to six decimals for the angles.
        m_edits["edtT0"]->setText(FloatToStrTrim(m_launch.TU.Rows[0].T, 0, 2));
        m_edits["edtU0"]->setText(FloatToStrTrim(m_launch.TU.Rows[0].U, 0, 2));
    }
    if (!m_launch.CRD.Rows.empty()) {
        const tCRDItem& first = m_launch.CRD.Rows[0];
        m_edits["edtSR0"]->setText(FloatToStrTrim(first.Range, 0, 2));
        m_edits["edtAz0"]->setText(FloatToStrTrim(first.Azimuth, 0, 6));
        m_edits["edtEl0"]->setText(FloatToStrTrim(first.Elevation, 0, 6));
    }
}

void TfmMainFrm::showTimeFaults()
{
    // The fault is shown as the time of row index fault minus one. For example, a fault of 5 shows
    // Rows[4].Time. Only then is its correction command enabled.
    if (m_launch.TUTimeFault) {
        m_lblTUFault->setText(
            FloatToStrTrim(m_launch.TU.Rows[*m_launch.TUTimeFault - 1].Time, 0, 2));
        m_actions["TLMTime"]->setEnabled(true);
    }
    if (m_launch.CRDTimeFault) {
        m_lblCRDFault->setText(
            FloatToStrTrim(m_launch.CRD.Rows[*m_launch.CRDTimeFault - 1].Time, 0, 2));
        m_actions["CRDTime"]->setEnabled(true);
    }
}

void TfmMainFrm::enableCommands(bool HasRows)
{
    // A launch not read whole is shown as far as it was read, for viewing only.
    const bool editable = m_launch.CanSave();
    if (HasRows)
        for (const char* name : {"SaveInfo", "SaveTLM", "SaveCRD", "TimeShift"})
            m_actions[name]->setEnabled(editable);
    m_actions["ReOpen"]->setEnabled(true);
    for (const char* name : {"Save", "SaveAll", "SaveQevra", "MarkTU", "MarkCRD"})
        m_actions[name]->setEnabled(editable);
    // Running the hand-over also needs CanRun in the settings.
    m_actions["SaveRun"]->setEnabled(editable && m_settings.CanRun);
    enableEdits(editable);
}

void TfmMainFrm::OpenClick()
{
    // askSaveAll returns false on Cancel, so the current launch stays open.
    if (!askSaveAll())
        return;
    const QString path = m_dialogs->ChooseLaunch(m_dialogFolder);
    // An empty path, a cancelled dialog or a file whose suffix is not info (in any case) opens
    // nothing.
    if (!path.isEmpty() && QFileInfo(path).suffix().compare("info", Qt::CaseInsensitive) == 0)
        OpenFlight(path);
}

void TfmMainFrm::ReOpenClick()
{
    // The launch is read again from disk, which drops unsaved edits. The TU and CRD saves use this
    // to show what was written.
    if (m_launch.IsOpen())
        OpenFlight(m_launch.FilePath(".info"));
}
