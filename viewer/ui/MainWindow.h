#pragma once
// Vestrel's main window: one primary and one secondary sounding from the station's archive,
// their text listings side by side on the "Первичный" page and their charts on the pages that
// have something to show. The open commands (OpenCommands.cpp) fill the archive's buffers,
// the chart series and the listings; each ends by showing the pages that have data.

#include "ViewerCharts.h"
#include "ViewerDialogs.h"
#include "loaders/Archive.h"
#include "loaders/OpenRules.h"
#include "settings/VestrelSettings.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QMenu;
class QSplitter;
class QTabWidget;

class TfmMainFrm : public QMainWindow {
    Q_OBJECT
public:
    // Settings are read from SettingsFile and written back when the window closes. Dialogs
    // answers the commands' questions; the window's own message boxes and open dialog when
    // none is given.
    explicit TfmMainFrm(const QString& SettingsFile, TViewerDialogs* Dialogs = nullptr,
                        QWidget* Parent = nullptr);
    ~TfmMainFrm() override;

    // Open commands of the "Выпуск" menu.
    void idPrimaryAroundClick(QAction* Sender);
    bool LoadPrimary(const QString& Name);
    bool LoadPrimaryTAE(const QString& Name);
    bool LoadPrimaryBUFR(const QString& Name);
    bool LoadPrimaryCOR(const QString& Name);
    void idSecondaryClick();
    void LoadSecondaryTAE(const QString& Name, int Entry);
    void LoadSecondaryCOR(const QString& Name);
    void LoadSecondaryBUFR(const QString& Name);
    void idSecondaryMClick();
    void idSecondaryKRVClick();

    void idClearSecondaryClick();
    void About1Click();
    // The trajectory exports of the primary sounding.
    void idGMStaticClick();
    void idKMLClick();

    // Shows exactly the pages whose data is there, and lays out the listings.
    void UpdatePageVisibility();
    // Undoes every zoom, empties the primary listing and the primary series.
    void ResetPrimaryCharts();

    TArchive& Archive() { return m_archive; }
    TViewerCharts& Charts() { return *m_charts; }
    // The open dialog's filter entry (1-based), shared by every open command.
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int Index) { m_filterIndex = Index; }

    // Widgets and menu items, named as the commands refer to them.
    QTabWidget* PageControlTU;
    QWidget* tsPrimary;
    QSplitter* Splitter4;
    QListWidget* lbPrim;
    QListWidget* lbSecWin2;
    QStringList lbSec; // the secondary listing of the page that is never shown
    QAction *idPrimary, *idPrimaryPrev, *idPrimaryAround, *idPrimaryNext;
    QAction *idSecondary, *idSecondaryM, *idSecondaryKRV;
    QMenu* idExportTraj;
    QAction *idGMStatic, *idGMinteractive, *idKML;
    QAction *idExit1, *idClearSecondary, *mniTDRequest, *idSmoothVAsc, *About1;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void buildMenu();
    // Runs an open command: the wait cursor while it runs, a loader's error shown, and at its
    // end (whatever happened) the page rule; after a primary load the page active before it
    // stays active when it is still shown, else the first page shown becomes active.
    void runCommand(bool Primary, const std::function<void()>& Command);
    void activatePage(QWidget* Before);
    // The caption of the two soundings' base names.
    void setCaption();
    void setListing(QListWidget* List, const QStringList& Lines);
    // Appends the TEMP text beside a ТАЭ-3 table to the listings, or says it is missing.
    void appendTempText(const QString& Name, QListWidget* List);
    // Runs Load on Path when the file exists (whatever the case of its name), else says it is
    // missing; true when it ran.
    bool loadIfPresent(const QString& Path, const std::function<void(const QString&)>& Load);
    // Loads a BUFR file of one side with its listing into List; says when it fails.
    bool loadBUFR(const QString& Name, bool Primary, QListWidget* List);
    void loadSecondaryTUCRD(const QString& Name);
    // Whether the secondary has been drawn since it was last cleared.
    bool secondaryShown() const;
    void resetSecondaryCharts(bool Tracks);
    void message(const QString& Text);
    // Writes the map page or the KML file of the primary track beside the primary file.
    void exportTrajectory(bool Kml);
    std::optional<tFileChoice> chooseFile(tFileRequest Request);

    TArchive m_archive;
    TViewerCharts* m_charts;
    std::unique_ptr<TViewerDialogs> m_ownDialogs;
    TViewerDialogs* m_dialogs;
    QString m_settingsFile;
    TVestrelSettings m_settings;
    int m_filterIndex = 1;
    // The filter entry of the primary file loaded last: its kind, for the exports.
    int m_primaryKind = 0;
    QWidget* m_activeBefore = nullptr;
};

// The open dialog's filter lists.
QStringList PrimaryFilters();
QStringList SecondaryFilters();
