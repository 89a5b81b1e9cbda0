// TmfPelagor: the creation steps - STATION.CNF, Pelagor.CNF and the options, the release
// reader with its lists, ZOLK.CNF, the state file, the last release again and the start release.
#include "PelagorMF.h"

#include "PelagorMF_shared.h"
#include "VCLAux.h"
#include "base/UAuxUtils.h"
#include "readers/ReleaseReaders.h"
#include "settings/uMyIni.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace PelagorWindow;

void TmfPelagor::Initialise()
{
    // The reference time is one hour before now in UTC, and reopenLastRelease and the reader's
    // default folder and open filter all measure against it; at 12:00 UTC it is 11:00.
    referenceTime = QDateTime::currentDateTimeUtc().addSecs(-3600);

    // Each step below needs the one before it: the reader needs the code-table path from
    // Pelagor.CNF, loadLayouts and loadStateFile need the reader, and reopenLastRelease needs the
    // counters and the initial folder.
    const QString stationPath = cnfPath(context.ConfigFolder, "STATION.CNF");
    if (!QFileInfo::exists(stationPath))
        throw StationError(QStringLiteral("Не найден ") + stationPath);
    station = ReadStationCnf(TMyIniFile(stationPath));
    // A missing sounding-system number, or one above 12, stops the start before any reader is
    // made.
    if (!station.HasARVK || station.ARVK > 12)
        throw StationError(QStringLiteral("Проверьте настройки в файле STATION.CNF\r"
                                          "Система зондирования указана неверно!"));

    const QString settingsPath = cnfPath(context.ConfigFolder, "Pelagor.CNF");
    if (!QFileInfo::exists(settingsPath))
        throw StationError(QStringLiteral("Не найден ") + settingsPath);
    {
        // The settings stay open through createReader, which reads the reader's default folder
        // from them.
        const TMyIniFile settings(settingsPath);
        options = ReadPelagorCnf(settings, QDir(context.ConfigFolder).path() + "/");
        // codeTablePath must be set here, because createReader loads the code tables from it.
        codeTablePath = options.BUFRCNF;
        applyOptions();
        createReader(station.ARVK, settings);
    }

    loadLayouts();
    loadStateFile();
    reopenLastRelease();
    // markPartSent clears this guard once a BUFR part has gone out.
    exitGuard = context.Switches.ExitGuard;

    const QString start = GetStartRelease();
    if (!start.isEmpty()) {
        // When a batch switch is set, the send's result becomes the batch result and the window
        // closes right after the one release.
        const bool sent = runStartRelease(start, StartTermination(), BatchFirst(), BatchSecond());
        if (BatchFirst() || BatchSecond()) {
            batchSucceeded = sent;
            formClose();
            batchRan = true;
        }
    }
    // Hand-overs that came while the window was made run now.
    if (--busy == 0 && !pendingHandOvers.isEmpty())
        QTimer::singleShot(0, this, &TmfPelagor::runHandOvers);
}

void TmfPelagor::applyOptions()
{
    // RaRaOn values 0 and 1 fix the sonde, so the observer cannot choose one; any other value
    // enables the list.
    const bool sondeFixed = options.RaRaOn == 0 || options.RaRaOn == 1;
    cmbRaRa->setEnabled(!sondeFixed);
    lblRaRa->setEnabled(!sondeFixed);
    btnDelObserver->setEnabled(options.ObserverOn);
    cmbObserver->setEditable(options.ObserverOn);
    // An entered observer is limited to four characters, and the box adds nothing to its list by
    // itself.
    if (options.ObserverOn) {
        cmbObserver->setInsertPolicy(QComboBox::NoInsert);
        cmbObserver->lineEdit()->setMaxLength(4);
    }
    // When repeated releases are off, the choice is forced to No and locked.
    if (!options.Repeated) {
        rdgRepeated->setEnabled(false);
        rbtRepeatedNo->setChecked(true);
        paint(rdgRepeated, kBlack);
    }
    // Only the six text buttons depend on the options; the two BUFR buttons stay as they are.
    btnTTAA->setVisible(options.btnTTAA);
    btnTTBB->setVisible(options.btnTTBB);
    btnTTCC->setVisible(options.btnTTCC);
    btnTTDD->setVisible(options.btnTTDD);
    btnPriz->setVisible(options.btnPriz);
    btnLayer->setVisible(options.btnLayer);
}

void TmfPelagor::createReader(int System, const TMyIniFile& Settings)
{
    // The reader class is chosen by the sounding-system number (CreateReleaseReader).
    message = ReaderFactory(System, &questions);
    WriteLog(QStringLiteral("ARVK ") + QString::number(System));
    WriteLog(QStringLiteral("ARVK-k ") + QString::number(message->systemNumber));
    WriteLog(QStringLiteral("ARVK-a 1"));
    // Station settings and code tables are the reader's preconditions, and failing either stops
    // the start.
    if (!message->LoadStationSettings(context.ConfigFolder, System))
        throw StationError(QStringLiteral("Ошибка загрузки данных станции"));
    WriteLog(QStringLiteral("LocalInfo OK"));
    if (!message->LoadCodeTables(codeTablePath))
        throw StationError(QStringLiteral("Ошибка загрузки настроек BUFR"));
    WriteLog(QStringLiteral("BUFROpt OK"));
    // The sonde list's order matters, because its current index later picks the sonde's type code
    // and national digits.
    cmbRaRa->addItems(message->SondeList());
    WriteLog(QStringLiteral("RaRa OK"));
    cmbBalloon->addItems(message->BalloonList());
    WriteLog(QStringLiteral("Balloon OK"));
    cmbGas->addItems(message->GasList());
    WriteLog(QStringLiteral("Gas OK"));
    cmbTerminationReason->addItems(message->TerminationList());
    WriteLog(QStringLiteral("TerminationReason OK"));

    setWindowTitle(message->stationIndexText + QStringLiteral("-центр сообщений(") +
                   message->GetSystemTitle() + ")");
    QApplication::setApplicationDisplayName(QStringLiteral("Pelagor ") + message->stationIndexText);

    bool found = false;
    // When the default folder is found, the ascent label turns blue; otherwise the second name
    // filter, if there is one, is preselected.
    message->GetDefaultFolder(Settings, found, initialFolder, referenceTime);
    WriteLog(QStringLiteral("InitialDir OK"));
    odlInfo->setDirectory(initialFolder);
    const QString filter = message->GetOpenFilter(referenceTime);
    if (!filter.isEmpty())
        odlInfo->setNameFilters(NameFiltersOf(filter));
    if (found)
        paint(lblAscent, kBlue);
    else if (odlInfo->nameFilters().size() > 1)
        odlInfo->selectNameFilter(odlInfo->nameFilters().at(1));
    SetReleaseFilter(*message, options.FilterOn);

    // The metadata rules combine the options with what the reader reports: its metadata variant
    // and its single-radar setting.
    TMetadataOptions o;
    o.RaRaOn = options.RaRaOn;
    o.ObserverOn = options.ObserverOn;
    o.Repeated = options.Repeated;
    o.Group61616 = options.Group61616;
    o.InjectRaRa = options.InjectRaRa;
    o.MetadataVariant = message->metadataVariant;
    o.SingleRadar = message->singleRadar;
    rules = TMetadataRules(o);
}

void TmfPelagor::loadLayouts()
{
    const QString zolkPath = cnfPath(context.ConfigFolder, "ZOLK.CNF");
    if (!QFileInfo::exists(zolkPath))
        throw StationError(QStringLiteral("Не найден ") + zolkPath);
    const TMyIniFile zolk(zolkPath);
    QStringList warnings;
    // Warnings from the spooling section are only shown, and loading goes on after them.
    ReadSpooling(zolk, spooling, warnings);
    for (const QString& w : warnings)
        ShowMessage(w);
    ReadMailTxt(zolk, mailTxt);
    ReadMailBin(zolk, mailBin);
    ReadPriz(zolk, priz);
    ReadFM35(zolk, fm35);
    ReadSLOY(zolk, sloy);
    // The send tasks are built last, because they take the spooling and both mail layouts read
    // above.
    ReadSendTasks(zolk, spooling, mailTxt, mailBin, sendTasks);
    // A spool folder that is set but missing is emptied above; what was set is kept, so that a
    // channel whose copy goes there never counts a copy that was not made as sent.
    tlgSaveSet =
        zolk.ReadString(QStringLiteral("SPOOLING"), QStringLiteral("TLGSave"), QString()).trimmed();
    bufrSaveSet = zolk.ReadString(QStringLiteral("SPOOLING"), QStringLiteral("BUFRSave"), QString())
                      .trimmed();
    // The layer period is stored as a fraction of a day: UTCBias 3 gives 0.125, and markPartSent
    // turns it back into 3 for the caption "СЛОЙ(3)".
    message->SetLayerFlag(sloy.SLOYLoc ? 1 : 0);
    message->SetLayerPeriod(sloy.UTCBias / 24.0);
    if (sloy.SLOYYYGG && sloy.SLOYLoc)
        btnLayer->setText(QStringLiteral("СЛОЙ(") + QString::number(sloy.UTCBias) + ")");
    // A failed BUFR setup reports only the path of ZOLK.CNF.
    if (!message->LoadBUFRSettings(zolk))
        throw StationError(zolkPath);
}

void TmfPelagor::reopenLastRelease()
{
    // An invalid last launch time, or one on day number 0, means there is no release to reopen.
    if (!counters.LastDt.isValid() || DateTimeToDayNumber(counters.LastDt) == 0)
        return;
    // The stored launch time's figures against the reference time's, as the state file has
    // always been compared.
    const QDateTime last(counters.LastDt.date(), counters.LastDt.time(), Qt::UTC);
    // A release is reopened only when its launch plus six hours is not before the reference time;
    // with the reference at 11:00, a launch at 05:30 reopens and one at 04:30 does not.
    if (last.addSecs(6 * 3600) < referenceTime)
        return;
    // The release's info file is looked for in the initial folder, under the name the reader
    // derives from the stored launch time.
    const QString path = QDir(initialFolder).filePath(message->MakeInfoFileName(counters.LastDt));
    if (QFileInfo::exists(path))
        SelectRelease(path);
    else
        ShowMessage(QStringLiteral("Не могу найти ") + path);
}
