// The open commands of the "Выпуск" menu: the primary sounding of six kinds with its
// neighbour days, the secondary sounding of four kinds, and the secondary soundings of the
// АВК-М system and of the workstation archive.
#include "MainWindow.h"

#include "ChartPages.h"
#include "MiscLib.h"
#include "StationError.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// The same program name as in MainWindow.cpp; the BUFR commands build their captions from it.
const QString Caption = QString::fromUtf8("Архив Vestrel(ЮР-версия)");
const QString OpenTitle = QString::fromUtf8("Выбор выпуска");
// These are appended to an upper-case file name. Missing is used when a companion file is not
// found, e.g. "ST01.CRD отсутствует!"; Failed is used when a file that was found did not load.
const QString Missing = QString::fromUtf8(" отсутствует!");
const QString Failed = QString::fromUtf8(" ашипка!");

// The name the commands show: upper case, without folder.
QString nameOf(const QString& Path)
{
    return QFileInfo(Path).fileName().toUpper();
}

// The match runs on the upper-cased file name, so extensions must be given in upper case; ".tae3"
// would never match. It is a plain suffix test, so ".TAE3" does not match "X.TAE03", which is why
// the callers list both.
bool hasExtension(const QString& Path, const QStringList& Extensions)
{
    const QString name = nameOf(Path);
    for (const QString& extension : Extensions)
        if (name.endsWith(extension))
            return true;
    return false;
}

// The listing is read back as text, which captures lines added to the widget after setListing.
QStringList linesOf(const QListWidget* List)
{
    QStringList lines;
    for (int i = 0; i < List->count(); ++i)
        lines << List->item(i)->text();
    return lines;
}

bool matchesMask(const QString& Path, const QString& Mask)
{
    // The wildcard is matched against the whole file name, without the folder and ignoring case:
    // "kn01.txt" matches "KN*.*", but "xkn01.txt" does not.
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(Mask),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(QFileInfo(Path).fileName()).hasMatch();
}

// The folder of a chosen file as the open commands keep it: with a trailing separator.
QString folderOf(const QString& Path)
{
    // "/d/st01.TAE3" gives "/d/".
    return QFileInfo(Path).absolutePath() + "/";
}

// The TEMP text beside a ТАЭ-3 table: ".KN04" beside a ".TAE03" table, else ".KN4".
QString tempTextOf(const QString& Name)
{
    return CompanionFile(Name, hasExtension(Name, {".TAE03"}) ? ".KN04" : ".KN4");
}

} // namespace

std::optional<tFileChoice> TfmMainFrm::chooseFile(tFileRequest Request)
{
    // An accepted choice overwrites the shared filter index with the entry picked, even in dialogs
    // with a one-entry list. Callers that show such lists save m_filterIndex and restore it. A
    // cancel leaves the index alone.
    const std::optional<tFileChoice> choice = m_dialogs->ChooseFile(Request);
    if (choice)
        m_filterIndex = choice->FilterIndex;
    return choice;
}

void TfmMainFrm::runCommand(bool Primary, const std::function<void()>& Command)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With every tab hidden no page is active, whatever the tab widget keeps as current.
    const int current = PageControlTU->currentIndex();
    // The active page is taken before the command runs, so activatePage can return to it
    // afterwards.
    QWidget* before = current >= 0 && PageControlTU->isTabVisible(current)
                          ? PageControlTU->widget(current)
                          : nullptr;
    // A cancel or a reported StationError leaves failed true. A command that returns early from
    // its lambda counts as finished, which is why the primary commands disable the export
    // themselves at their start.
    bool failed = true;
    try {
        Command();
        failed = false;
    } catch (const TOpenCancelled&) {
    } catch (const StationError& e) {
        message(QString::fromUtf8(e.what()));
    }
    // A primary load that ended early offers no export: the exports must not write a track
    // that is not all of the file tried.
    if (Primary && failed)
        idExportTraj->setEnabled(false);
    // The page layout is redone even after an error, so the pages match whatever the command
    // managed to load.
    UpdatePageVisibility();
    // Only primary loads pick the active page; the secondary commands keep it or set it
    // themselves.
    if (Primary)
        activatePage(before);
    QApplication::restoreOverrideCursor();
}

void TfmMainFrm::idPrimaryAroundClick(QAction* Sender)
{
    QString mask;
    // A neighbour-day item pre-fills the dialog mask from the last primary file's name, moved to
    // that day and shaped by the current filter. The plain open passes an empty mask.
    if (Sender != idPrimary) {
        const tNeighbourDay day = Sender == idPrimaryPrev   ? tNeighbourDay::Previous
                                  : Sender == idPrimaryNext ? tNeighbourDay::Next
                                                            : tNeighbourDay::Same;
        mask = PrimaryFileMask(NeighbourDayMask(m_archive.LastPrimFile, day), m_filterIndex);
    }
    const std::optional<tFileChoice> choice =
        chooseFile({OpenTitle, PrimaryFilters(), m_filterIndex, mask, "TAE3", m_archive.StartDir});
    if (!choice)
        return;
    const QString name = choice->Path;
    // Under the ТАЭ-3 filters (1 and 6), a file with any other extension is ignored with no
    // message.
    if ((m_filterIndex == 1 || m_filterIndex == 6) && !hasExtension(name, {".TAE3", ".TAE03"}))
        return;
    // The neighbour items are enabled only after a successful plain open, since their masks come
    // from LastPrimFile.
    if (LoadPrimary(name) && Sender == idPrimary)
        for (QAction* item : {idPrimaryPrev, idPrimaryAround, idPrimaryNext})
            item->setEnabled(true);
}

bool TfmMainFrm::LoadPrimary(const QString& Name)
{
    // The kind is recorded for the exports before the load, so it changes even when the load
    // fails.
    m_primaryKind = m_filterIndex;
    if (m_filterIndex == 4)
        return LoadPrimaryCOR(Name);
    if (m_filterIndex == 5)
        return LoadPrimaryBUFR(Name);
    // The filter index is copied because the telemetry-period dialog below resets m_filterIndex
    // until it is restored.
    const int index = m_filterIndex;
    bool result = false;
    runCommand(true, [&] {
        // Nothing of the sounding shown before stays, whatever happens to this load.
        idExportTraj->setEnabled(false);
        ResetPrimaryCharts();
        m_archive.StartDir = folderOf(Name);
        m_archive.LastPrimFile = Name;
        setCaption();
        if (index == 1 || index == 6) {
            // If a ТАЭ-3 table gives no listing lines, the tu, CRD and period steps are skipped
            // and the result stays false.
            if (!LoadPrimaryTAE(Name))
                return;
            // The profile is chosen in order: ".RAWDATA" for kind 6, otherwise ".prof.1", then
            // ".prof", then ".RAW". The raw forms are read with profileMode false. A missing
            // profile is passed over silently, unlike the tu and CRD files.
            QString profile;
            bool profileMode = true;
            if (index == 6) {
                profile = CompanionFile(Name, ".RAWDATA");
                profileMode = false;
            } else if (CompanionExists(CompanionFile(Name, ".prof.1"))) {
                profile = CompanionFile(Name, ".prof.1");
            } else if (CompanionExists(CompanionFile(Name, ".prof"))) {
                profile = CompanionFile(Name, ".prof");
            } else {
                profile = CompanionFile(Name, ".RAW");
                profileMode = false;
            }
            if (CompanionExists(profile)) {
                const QString failed = nameOf(profile) + QString::fromUtf8(" ошибка!");
                try {
                    // Only a profile that loads enables the trajectory export. A false return and
                    // a thrown error both end in the same message.
                    if (m_archive.LoadProf(profile, profileMode))
                        idExportTraj->setEnabled(true);
                    else
                        message(failed);
                } catch (const StationError& e) {
                    message(failed + "\n" + QString::fromUtf8(e.what()));
                }
            }
        }
        // Under filter 3, the chosen file is itself the tu file unless it is a ".CRD" file; then
        // its ".tu" companion is used. The CRD file is always looked for beside the tu file.
        const QString tu =
            index == 3 && !hasExtension(Name, {".CRD"}) ? Name : CompanionFile(Name, ".tu");
        loadIfPresent(tu, [&](const QString& Path) { m_archive.LoadTU(Path, true); });
        loadIfPresent(CompanionFile(tu, ".CRD"),
                      [&](const QString& Path) { m_archive.LoadCRD(Path, true); });

        if (index != 6 && mniTDRequest->isChecked()) {
            const int remembered = m_filterIndex;
            const QString first8 = nameOf(Name).left(8);
            const std::optional<tFileChoice> periods =
                chooseFile({QString::fromUtf8("Найдите периоды телеметрии ") +
                                QFileInfo(Name).completeBaseName().toUpper(),
                            {QString::fromUtf8("Периоды телеметрии Вектор|*.TD;*.CD")},
                            1,
                            first8 + "-????.TD;" + first8 + "-????.CD",
                            "TD;CD",
                            m_archive.StartDir});
            m_filterIndex = remembered;
            if (periods) {
                // A ".TD" file is read as clock-time periods and anything else as CD, and the TD
                // page is told which.
                const bool clock = hasExtension(periods->Path, {".TD"});
                if (clock)
                    m_archive.LoadTD(periods->Path);
                else
                    m_archive.LoadCD(periods->Path);
                m_charts->TDPage->SetClockTime(clock);
            }
        }
        // The profile is plotted only when at least one of the tu, CRD or profile buffers has
        // points.
        if (m_archive.PrimTU.Count() > 0 || m_archive.PrimCRD.Count() > 0 ||
            m_archive.PrimProf.Count() > 0)
            m_charts->Series.PlotPrimaryProfile(m_archive);
        // The load counts as successful even when the tu or CRD file was missing, since those
        // cases only produce messages. The secondary opens then become available.
        result = true;
        for (QAction* item : {idSecondary, idSecondaryM, idSecondaryKRV})
            item->setEnabled(true);
    });
    return result;
}

bool TfmMainFrm::LoadPrimaryTAE(const QString& Name)
{
    // The primary charts were reset by the caller.
    if (m_filterIndex == 6)
        m_archive.LoadTAEAlt(Name, true);
    else
        m_archive.LoadTAE(Name, true);
    // Success depends on the listing having lines, not on what the plot drew.
    m_charts->Series.PlotPrimaryTAE(m_archive);
    setListing(lbPrim, ArchiveFileLines(Name));
    appendTempText(Name, lbPrim);
    return lbPrim->count() > 0;
}

void TfmMainFrm::appendTempText(const QString& Name, QListWidget* List)
{
    // A missing TEMP text produces a "missing" message, and the listing keeps the table's lines
    // only.
    loadIfPresent(tempTextOf(Name),
                  [List](const QString& Path) { List->addItems(ArchiveFileLines(Path)); });
}

bool TfmMainFrm::loadIfPresent(const QString& Path, const std::function<void(const QString&)>& Load)
{
    // Exceptions from Load are not caught here; they reach runCommand.
    if (!CompanionExists(Path)) {
        message(nameOf(Path) + Missing);
        return false;
    }
    Load(Path);
    return true;
}

bool TfmMainFrm::loadBUFR(const QString& Name, bool Primary, QListWidget* List)
{
    QStringList listing;
    bool loaded = false;
    try {
        // The listing is filled even when decoding throws, so whatever was decoded before the
        // error is still shown. The exception is then passed on to runCommand.
        loaded = m_archive.LoadBUFR(Name, Primary, listing);
    } catch (...) {
        setListing(List, listing);
        throw;
    }
    setListing(List, listing);
    if (!loaded)
        message(nameOf(Name) + Failed);
    return loaded;
}

bool TfmMainFrm::LoadPrimaryBUFR(const QString& Name)
{
    bool result = false;
    runCommand(true, [&] {
        // Nothing of the sounding shown before stays, whatever happens to this load: not its
        // charts, not its decoded report (which the exports would write).
        idExportTraj->setEnabled(false);
        ResetPrimaryCharts();
        // The old report and title are cleared before decoding, so a failed decode leaves no old
        // track for the exports. Unlike the other primary loads, StartDir is left unchanged.
        m_archive.PrimUARep.Reset(true, true);
        m_archive.PrimBUFRTitle.clear();
        m_archive.LastPrimFile = Name;
        // The file name is shown until decoding succeeds; then the decoded title replaces it.
        setWindowTitle(Caption + ":" + nameOf(Name));
        if (!loadBUFR(Name, true, lbPrim))
            return;
        m_charts->Series.PlotPrimaryBUFR(m_archive.PrimUARep);
        idExportTraj->setEnabled(true);
        QString caption = Caption + ":" + m_archive.PrimBUFRTitle;
        if (secondaryShown())
            caption += "/" + QFileInfo(m_archive.SecFile).completeBaseName().toUpper();
        setWindowTitle(caption);
        result = true;
        // Only the plain secondary open is enabled after a BUFR primary; the АВК-М and KRV opens
        // keep their state.
        idSecondary->setEnabled(true);
        // The KML and static-map entries need at least two track points; with one point both stay
        // disabled.
        const bool track = m_charts->Series.XY.Count() > 1;
        idKML->setEnabled(track);
        idGMStatic->setEnabled(track);
    });
    return result;
}

bool TfmMainFrm::LoadPrimaryCOR(const QString& Name)
{
    bool result = false;
    runCommand(true, [&] {
        ResetPrimaryCharts();
        idExportTraj->setEnabled(false);
        m_archive.StartDir = folderOf(Name);
        m_archive.LastPrimFile = Name;
        setCaption();
        const QString ftr = CompanionFile(Name, ".FTR");
        // Without the FTR file, the user may go on with the COR file alone. That path plots no
        // flight data and leaves the export disabled. An FTR file that exists but fails to load
        // stops the command.
        if (!CompanionExists(ftr)) {
            if (!m_dialogs->AskYesNo(nameOf(ftr) +
                                     QString::fromUtf8(" не найден! Попробовать открыть COR?")))
                return;
        } else {
            if (!m_archive.LoadFTR(ftr, true)) {
                message(nameOf(ftr) + Failed);
                return;
            }
            m_charts->Series.PlotPrimaryCOR(m_archive);
            idExportTraj->setEnabled(true);
        }
        // The listing is the text of the chosen file itself.
        setListing(lbPrim, ArchiveFileLines(Name));
        // Success requires the ".COR" companion to exist. A COR that fails to load only produces a
        // message, and the command still counts as successful.
        const bool corFound = loadIfPresent(CompanionFile(Name, ".COR"), [&](const QString& Cor) {
            if (!m_archive.LoadCOR(Cor, true))
                message(nameOf(Cor) + Failed);
            else if (m_archive.PrimCOR.Count() > 0)
                m_charts->Series.PlotPrimaryProfile(m_archive);
        });
        if (!corFound)
            return;
        result = true;
        for (QAction* item : {idSecondary, idSecondaryM, idSecondaryKRV})
            item->setEnabled(true);
    });
    return result;
}

void TfmMainFrm::idSecondaryClick()
{
    const std::optional<tFileChoice> choice = chooseFile(
        {OpenTitle, SecondaryFilters(), m_filterIndex, QString(), "TAE3", m_archive.StartDir});
    if (!choice)
        return;
    // The switch uses the secondary list's positions: 3 is SR10, 4 is BUFR, and 1, 2 and 5 go to
    // the ТАЭ-3 path, which loads levels only for 1 and 5.
    switch (choice->FilterIndex) {
    case 3:
        LoadSecondaryCOR(choice->Path);
        break;
    case 4:
        LoadSecondaryBUFR(choice->Path);
        break;
    default:
        LoadSecondaryTAE(choice->Path, choice->FilterIndex);
    }
}

void TfmMainFrm::resetSecondaryCharts(bool Tracks)
{
    m_charts->TempPage->ResetZoom();
    m_charts->WindPage->ResetZoom();
    // Tracks also resets the trajectory, rise-rate and 3D zooms, for the secondary kinds that
    // bring a track.
    if (Tracks) {
        m_charts->XYPage->ResetZoom();
        m_charts->ZPage->ResetZoom();
        m_charts->Page3D->ResetZoom();
    }
    m_charts->Series.ClearSecondarySeries();
}

void TfmMainFrm::loadSecondaryTUCRD(const QString& Name)
{
    // The buffers are emptied first, so a missing file leaves nothing of the previous secondary.
    // The series are plotted only when the tu buffer has points, so a CRD file alone is not drawn.
    m_archive.SecTU.Clear();
    m_archive.SecCRD.Clear();
    loadIfPresent(CompanionFile(Name, ".tu"),
                  [&](const QString& Path) { m_archive.LoadTU(Path, false); });
    loadIfPresent(CompanionFile(Name, ".CRD"),
                  [&](const QString& Path) { m_archive.LoadCRD(Path, false); });
    if (m_archive.SecTU.Count() > 0)
        m_charts->Series.PlotSecondaryTUCRD(m_archive);
}

void TfmMainFrm::LoadSecondaryTAE(const QString& Name, int Entry)
{
    // Entry 2 (TU/CRD) loads no level table, only the tu and CRD files beside the chosen file.
    const bool levels = Entry == 1 || Entry == 5;
    if (levels && !hasExtension(Name, {".TAE3", ".TAE03"}))
        return;
    runCommand(false, [&] {
        m_archive.SecFile = Name;
        if (Entry == 1)
            m_archive.LoadTAE(Name, false);
        else if (Entry == 5)
            m_archive.LoadTAEAlt(Name, false);
        idClearSecondary->setEnabled(true);
        lbSec.clear();
        lbSecWin2->clear();
        resetSecondaryCharts(false);
        // lbSec is set twice: first to the table's lines, then read back from the widget after the
        // TEMP text is appended, so in the end it holds both.
        if (levels) {
            m_charts->Series.PlotSecondaryLevels(m_archive);
            lbSec = ArchiveFileLines(Name);
            setListing(lbSecWin2, lbSec);
            appendTempText(Name, {lbSecWin2});
            lbSec = linesOf(lbSecWin2);
        }
        loadSecondaryTUCRD(Name);
        setCaption();
    });
}

void TfmMainFrm::LoadSecondaryCOR(const QString& Name)
{
    // The check upper-cases the name, so the dialog's "*.ref" files pass. Other names are ignored
    // with no message.
    if (!hasExtension(Name, {".REF"}))
        return;
    runCommand(false, [&] {
        // The listing is shown before the FTR file is checked, so it stays on screen even when the
        // command stops there.
        lbSec = ArchiveFileLines(Name);
        setListing(lbSecWin2, lbSec);
        const QString ftr = CompanionFile(Name, ".FTR");
        if (!CompanionExists(ftr)) {
            message(nameOf(ftr) + Missing);
            return;
        }
        // SecFile names the FTR file, so the caption takes its base name from that path.
        m_archive.SecFile = ftr;
        if (!m_archive.LoadFTR(ftr, false)) {
            message(nameOf(ftr) + Failed);
            return;
        }
        idClearSecondary->setEnabled(true);
        resetSecondaryCharts(true);
        m_charts->Series.PlotSecondaryCOR(m_archive);
        // The COR buffer is emptied before the optional load, so a missing COR leaves no old
        // points. The COR is plotted through the TU/CRD series.
        m_archive.SecCOR.Clear();
        loadIfPresent(CompanionFile(Name, ".COR"),
                      [&](const QString& Path) { m_archive.LoadCOR(Path, false); });
        if (m_archive.SecCOR.Count() > 0)
            m_charts->Series.PlotSecondaryTUCRD(m_archive);
        setCaption();
    });
}

void TfmMainFrm::LoadSecondaryBUFR(const QString& Name)
{
    runCommand(false, [&] {
        // SecFile changes before decoding, so it changes even when the decode fails.
        m_archive.SecFile = Name;
        if (!loadBUFR(Name, false, lbSecWin2))
            return;
        idClearSecondary->setEnabled(true);
        resetSecondaryCharts(true);
        m_charts->Series.PlotSecondaryBUFR(m_archive.SecUARep);
        // The caption shows both decoded titles, and the listing page becomes current.
        setWindowTitle(Caption + "-" + m_archive.PrimBUFRTitle + "/" + m_archive.SecBUFRTitle);
        PageControlTU->setCurrentWidget(tsPrimary);
    });
}

void TfmMainFrm::idSecondaryMClick()
{
    PageControlTU->setCurrentWidget(tsPrimary);
    const QString filter = QString::fromUtf8("Данные зондирования АВКМ (KN*.*)");
    // The two filter entries share one description. A name that matches neither "KN*.*" nor "*.KN"
    // is ignored with no message. The folder is kept in SecDir, apart from the primary's StartDir.
    const std::optional<tFileChoice> choice = chooseFile({OpenTitle,
                                                          {filter + "|KN*.*", filter + "|*.KN"},
                                                          m_filterIndex,
                                                          "KN*.*;*.KN",
                                                          ".KN",
                                                          m_archive.SecDir});
    if (!choice)
        return;
    const QString name = choice->Path;
    if (!matchesMask(name, "KN*.*") && !matchesMask(name, "*.KN"))
        return;
    m_archive.SecDir = folderOf(name);
    runCommand(false, [&] {
        m_archive.SecFile = name;
        m_archive.LoadKNLevels(name);
        idClearSecondary->setEnabled(true);
        setCaption();
        lbSec.clear();
        lbSecWin2->clear();
        resetSecondaryCharts(false);
        m_charts->Series.PlotSecondaryLevels(m_archive);
        // The АВК-М listing is in the DOS code page.
        lbSec = ArchiveFileLines(name, "IBM 866");
        setListing(lbSecWin2, lbSec);
        m_archive.SecTU.Clear();
        m_archive.SecCRD.Clear();
        const QFileInfo info(name);
        // The companion is the same name without its last suffix, found whatever its case:
        // "KN0123.045" gives "KN0123".
        const QString companion =
            ResolvePathNoCase(info.dir().filePath(info.fileName().section('.', 0, -2)));
        // The TU/CRD series are plotted only when that companion exists and loads.
        if (QFileInfo(companion).isFile() && m_archive.LoadKNTUCRD(companion))
            m_charts->Series.PlotSecondaryTUCRD(m_archive);
    });
}

void TfmMainFrm::idSecondaryKRVClick()
{
    // The filter index is saved before the one-entry dialogs below, which would set it to 1. It is
    // restored on every path out.
    const int remembered = m_filterIndex;
    PageControlTU->setCurrentWidget(tsPrimary);
    const std::optional<tFileChoice> choice =
        chooseFile({OpenTitle,
                    {QString::fromUtf8("Данные зондирования АВК-KRV (*.EDT)|*.EDT")},
                    1,
                    "*.EDT",
                    ".EDT",
                    m_archive.SecDir});
    if (!choice || !matchesMask(choice->Path, "*.EDT")) {
        m_filterIndex = remembered;
        return;
    }
    const QString name = choice->Path;
    m_archive.SecDir = folderOf(name);
    runCommand(false, [&] {
        m_archive.SecFile = name;
        m_archive.LoadEDTLevels(name);
        idClearSecondary->setEnabled(true);
        setCaption();
        lbSec.clear();
        lbSecWin2->clear();
        resetSecondaryCharts(true);
        m_charts->Series.PlotSecondaryLevels(m_archive);
        // The listing comes from the ".RES" file beside the EDT file, not from the EDT file
        // itself.
        lbSec = ArchiveFileLines(CompanionFile(name, ".RES"));
        setListing(lbSecWin2, lbSec);
        m_archive.SecTU.Clear();
        m_archive.SecCRD.Clear();
        QString folder, mask;
        // The helper gives the folder and mask for the coordinates dialog. Cancelling that dialog
        // keeps the levels and draws no track.
        WorkstationCoordinates(name, folder, mask);
        const std::optional<tFileChoice> coordinates =
            chooseFile({QString::fromUtf8("Найдите данные координат"),
                        {QString::fromUtf8("Первичные данные координат (*.CR?)|*.CR?")},
                        1,
                        mask,
                        QString(),
                        folder});
        if (coordinates && m_archive.LoadEDTCoords(coordinates->Path))
            m_charts->Series.PlotSecondaryTUCRD(m_archive);
    });
    // This restores the index after the inner coordinates dialog as well.
    m_filterIndex = remembered;
}
