#pragma once
// Korvane's only window: the initial data, the telemetry and the coordinates of one launch as
// edits, text lists and charts; rejecting and restoring rows, time corrections, the saves with
// their questions, and the hand-over to the telegram generator.

#include "CorrectorDialogs.h"
#include "CorrectorLaunch.h"
#include "KeyValidator.h"
#include "KorvaneSettings.h"

#include <QList>
#include <QMainWindow>
#include <QMap>

#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QKeySequence;
class QLabel;
class QLayout;
class QLineEdit;
class QListView;
class QMenu;
class QTabWidget;
class TCorrectorCharts;
class TRowListModel;

class TfmMainFrm : public QMainWindow {
    Q_OBJECT
public:
    // Reads the settings from SettingsFile; Arguments are the command line's parameters.
    TfmMainFrm(const QString& SettingsFile, const QStringList& Arguments,
               std::unique_ptr<TCorrectorDialogs> Dialogs = nullptr);
    ~TfmMainFrm() override;

    void OpenFlight(const QString& Path);

    const TCorrectorLaunch& Launch() const { return m_launch; }
    const TKorvaneSettings& Settings() const { return m_settings; }
    TCorrectorCharts* Charts() const { return m_charts; }
    QLineEdit* Edit(const QString& Name) const { return m_edits.value(Name); }
    QListView* TelemetryList() const { return m_lbxTLM; }
    QListView* CoordinateList() const { return m_lbxCRD; }
    const TTimeSelection& TelemetrySelection() const { return m_tlmSel; }
    const TTimeSelection& CoordinateSelection() const { return m_crdSel; }
    bool InfoChanged() const { return m_infoChanged; }
    bool TUChanged() const { return m_tuChanged; }
    bool CRDChanged() const { return m_crdChanged; }
    QAction* Action(const QString& Name) const { return m_actions.value(Name); }

public slots:
    void OpenClick();
    void ReOpenClick();
    void idSaveInfoClick();
    void SaveTLMClick();
    void SaveCRDClick();
    void idSaveAllClick();
    void mniSaveQevraClick();
    void mniSaveRunClick();
    void idMarkTUClick();
    void idMarkCRDClick();
    void idTLMTimeClick();
    void idCRDTimeClick();
    void idTimeShiftClick();
    void AboutClick();

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    enum class Flag {
        Info,
        TU,
        CRD
    };
    enum class Saved {
        NoChanges,
        Written,
        Failed
    };
    // The change flags of the three files, with their check boxes.
    void setFlag(Flag Which, bool On);
    void clearFlags();
    void setEditColour(QLineEdit* Edit, const QColor& Colour);

    // Building the window (MainWindow_build.cpp): the pages on the left, the row lists on the
    // right, the menus.
    void buildLayout();
    void buildPages();
    void buildLists();
    QWidget* buildInitialDataPage();
    QGroupBox* buildSondeGroup();
    QGroupBox* buildStationGroup();
    QGroupBox* buildSurfaceGroup();
    QGroupBox* buildPreflightCheckGroup();
    QGroupBox* buildDateGroup();
    QGroupBox* buildLaunchPlaceGroup();
    QLayout* buildChangeFlags();
    // An initial-data edit with its key filter; typing into it sets the change flag Changes.
    QLineEdit* addEdit(const QString& Name, TKeyFilter Filter, Flag Changes, bool Editable,
                       const QString& Hint = QString(), int MaxLength = 0);
    void buildMenu();
    void buildLaunchMenu();
    void buildEditMenu();
    void buildServiceMenu();
    // A menu command named Name (its key in Action) that calls Slot.
    QAction* addCommand(QMenu* Menu, const QString& Name, const QString& Caption,
                        const QKeySequence& Keys, void (TfmMainFrm::*Slot)());

    // Opening (MainWindow_open.cpp): the form emptied before, then filled from the launch.
    void resetForm();
    void fillInfoEdits();
    void markChangedInfo();
    // The surface and launch-point edits from the first rows of the telemetry and coordinates.
    void fillFirstRowEdits();
    // The times of the faults found on opening, with their corrections enabled.
    void showTimeFaults();
    // The commands the opened launch allows; those of the rows only when it has rows.
    void enableCommands(bool HasRows);
    // The editable edits take typing only while a launch that can be saved is open.
    void enableEdits(bool On);
    // After a refused opening: no launch's values or name are left on screen.
    void showNoLaunch();

    // The lists and their selection (MainWindow_lists.cpp).
    void listSelectionChanged(QListView* List);
    void seriesClicked(QListView* List, int Row);

    // The row edits (MainWindow_rows.cpp).
    void refreshCharts();
    // After rows of a list were rejected, restored or shifted: charts, change flag, the list shown.
    void rowsEdited(QListView* List, Flag Changes);
    template <typename Item>
    void toggleSelectedRejects(std::vector<Item>& Rows, const TTimeSelection& Selection,
                               QListView* List, Flag Changes);
    template <typename Item>
    bool correctTimeFault(std::vector<Item>& Rows, const TTimeSelection& Selection,
                          const QString& Caption);
    // After a time fault of a list was corrected: its time and its command gone, the list's
    // selection taken again, the rows edited.
    void timeFaultCorrected(QListView* List, QLabel* FaultTime, const char* Action, Flag Changes);

    // Saving (MainWindow_save.cpp).
    TInfoEdits infoEdits() const;
    TSurfaceEdits surfaceEdits() const;
    TLaunchPointEdits pointEdits() const;
    bool handle(const TSaveResult& Result);
    // Writes the launch's own file of a flag, keeping its unedited copy.
    TSaveResult writeOwnFile(Flag Which);
    // Before the first write of a save command: true when the launch holds no value beyond the
    // telegram generator's limits, or the observer says to save it (asked once per command).
    bool confirmSave(bool& Confirmed);
    // The save command of one file: written when changed, with its message either way.
    Saved saveOwnFile(Flag Which, bool& Confirmed);
    bool askSaveAll();

    TKorvaneSettings m_settings;
    QString m_settingsFile;
    QString m_dialogFolder; // where the open dialog starts
    QString m_lastFolder;   // written back as [OPTIONS] Path: the folder of the launch opened last
    std::unique_ptr<TCorrectorDialogs> m_dialogs;
    TCorrectorLaunch m_launch;
    TTimeSelection m_tlmSel, m_crdSel;
    bool m_infoChanged = false, m_tuChanged = false, m_crdChanged = false;
    bool m_surfaceTyped = false, m_pointTyped = false;

    QTabWidget* m_pages = nullptr;
    QTabWidget* m_listPages = nullptr;
    QListView* m_lbxCRD = nullptr;
    QListView* m_lbxTLM = nullptr;
    TRowListModel* m_crdLines = nullptr;
    TRowListModel* m_tlmLines = nullptr;
    QMap<QString, QLineEdit*> m_edits;
    QList<QLineEdit*> m_editable; // the edits the observer may type into
    QCheckBox* m_chkInfo = nullptr;
    QCheckBox* m_chkTU = nullptr;
    QCheckBox* m_chkCRD = nullptr;
    QLabel* m_lblTUFault = nullptr;
    QLabel* m_lblCRDFault = nullptr;
    QMap<QString, QAction*> m_actions;
    TCorrectorCharts* m_charts = nullptr;
};
