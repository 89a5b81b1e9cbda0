// TmfPelagor: the state file and the release journal - read at the start and when a release
// opens, the journal written when a part is sent, the state file written at the end.
#include "PelagorMF.h"

#include "MATHAUX.h"
#include "PelagorMF_shared.h"
#include "base/UAuxUtils.h"
#include "fMCMbx.h"
#include "settings/StateFileLock.h"
#include "settings/uMyIni.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

using namespace PelagorWindow;

void TmfPelagor::loadStateFile()
{
    // The loaded counters replace the ones in memory; lists are cut to the lengths that
    // listLengths gives.
    const TLoadedState s =
        LoadStateFile(TMyIniFile(StateFile()), listLengths(), options.ObserverOn);
    counters = s.Counters;
    {
        // Signals are blocked so that refilling the observer box fires none of its change
        // handlers.
        const QSignalBlocker b(cmbObserver);
        cmbObserver->clear();
        cmbObserver->addItems(s.Observers);
        // With observer entry on, no observer is preselected and the field starts empty, so one
        // must be typed; otherwise the first stored observer is used.
        cmbObserver->setCurrentIndex(options.ObserverOn ? -1 : 0);
        if (options.ObserverOn)
            cmbObserver->setEditText(QString());
    }
    TReleaseMetadata m = s.Meta;
    m.Observer = cmbObserver->currentText();
    showMetadata(m);
    show61616(TMetadataRules::Group61616Applicable(message->singleRadar, sondeChoice().TypeCode,
                                                   sondeChoice().Text));
    // Whatever showMetadata set, the freshly loaded state counts as unchanged.
    stateChanged = false;
}

bool TmfPelagor::showReleaseJournal()
{
    using namespace MetaField;
    // The journal lives beside the release file, so each release keeps its own record of what was
    // sent.
    TMyIniFile journal(ReleaseJournalPath(message->releaseFile));
    TJournalContents contents;
    const bool journalLoaded =
        LoadReleaseJournal(journal, currentMetadata(), listLengths(), options.Repeated,
                           message->configVersion, contents);
    if (journalLoaded) {
        if (!contents.Warning.isEmpty())
            ShowMessage(contents.Warning);
        showMetadata(contents.Meta);
        selectObserver(contents.Meta.Observer);
        // At most eight journal entries are applied, entry i to button i+1, each with the BBB it
        // was sent with.
        for (int i = 0; i < contents.Parts.size() && i < 8; ++i)
            if (contents.Parts[i].Sent)
                strikeOut(i + 1, contents.Parts[i].BBB);
        changeMark = false;
        CheckField(Ascent);
        if (options.Repeated)
            CheckField(Repeated);
        if (!cmbObserver->currentText().isEmpty())
            CheckField(Observer);
        CheckField(Sonde);
        if (!edtSondeId->text().isEmpty())
            CheckField(Serial);
        for (int tag : {Balloon, Gas, Nozzle, Train, Termination})
            CheckField(tag);
    } else {
        // Without a journal, the ascent number is derived from the nominal time and the last
        // stored number, without firing the spin box's handlers.
        const QSignalBlocker b(speAscentNumber);
        speAscentNumber->setValue(
            TMetadataRules::DefaultAscentNumber(message->nominalTime, counters.LastNum));
    }
    return journalLoaded;
}

void TmfPelagor::strikeOut(int Tag, const QString& BBB)
{
    QPushButton* b = SendButton(Tag);
    QFont f = b->font();
    f.setStrikeOut(true);
    b->setFont(f);
    // strikeOut appends to the current text: "TTAA" sent with "CCA" becomes "TTAA-CCA".
    b->setText(b->text() + "-" + BBB);
}

void TmfPelagor::markPartSent(int Tag)
{
    QPushButton* b = SendButton(Tag);
    // The caption is rebuilt from the fixed names, so sending a part again does not stack BBB
    // suffixes.
    QString caption = QString::fromUtf8(kPartCaptions[Tag - 1]);
    if (Tag == 5 && message->layerFlag)
        caption += "(" + QString::number(int(RoundHalfEven(message->layerPeriod * 24))) + ")";
    if (!bbbText.isEmpty())
        caption += "-" + bbbText;
    b->setText(caption);
    QFont f = b->font();
    f.setBold(false);
    f.setStrikeOut(true);
    b->setFont(f);
    paint(b, kBlack);
    // Sending either BUFR part clears the exit guard.
    if (Tag == 7 || Tag == 8)
        exitGuard = false;

    TMyIniFile journal(ReleaseJournalPath(message->releaseFile));
    MarkPartSent(journal, QLatin1String(kJournalParts[Tag - 1]), bbbText,
                 QDateTime::currentDateTime(), versionText(QStringLiteral("v%1.%2.%3 build %4")));
    // Only TTBB and the two BUFR parts save changed metadata into the journal, and the changed
    // flag is reset afterwards.
    if ((Tag == 2 || Tag == 7 || Tag == 8) && rules.JournalChanged()) {
        SaveReleaseState(journal, TStateMode::Journal, currentMetadata(), counters,
                         message->launchTime);
        rules.SetJournalChanged(false);
    }
    auto colour = [](const QWidget* W) { return W->palette().color(QPalette::WindowText); };
    // The red BBB group turns blue only once both BUFR buttons and TTBB are painted black.
    if (colour(gbxBBB) == kRed && colour(btnBUFRAB) == kBlack && colour(btnBUFRCD) == kBlack &&
        colour(btnTTBB) == kBlack)
        paint(gbxBBB, kBlue);
}

void TmfPelagor::writeState()
{
    TMyIniFile ini(StateFile());
    try {
        // The counters as other runs left them: this run's write never puts one back. A run
        // that could not take the lock and said so does not wait for it again.
        const TStateFileLock lock(StateFile(),
                                  stateLockReported ? 0 : TStateFileLock::DefaultTimeoutMs);
        // The counters are re-read under the lock first, so numbers that other runs have advanced
        // are not overwritten.
        RefreshCounters(ini, counters);
        SaveReleaseState(ini, TStateMode::State, currentMetadata(), counters, message->launchTime);
        if (options.ObserverOn) {
            QStringList observers;
            for (int i = 0; i < cmbObserver->count(); ++i)
                observers << cmbObserver->itemText(i);
            WriteObservers(ini, observers);
        }
    } catch (const TStateFileLockError& e) {
        // A lock failure already shown once goes only to the log.
        if (stateLockReported)
            WriteLog(QStringLiteral("Состояние не записано: ") + e.message());
        else
            ShowMessage(e.message());
    } catch (const StationError& e) {
        ShowMessage(e.message());
    }
    // The reminder waits for an observer's answer; a batch leaves it as it is.
    if (BatchFirst() || BatchSecond()) {
        stateChanged = false;
        return;
    }
    TCloseQuestions questions;
    questions.Message = ShowMessage;
    questions.Ask = [this](const QString& Title, const QString& Text, const QString& B1,
                           const QString& B2) {
        return AskMC({Title, Text, B1, B2}, MCIcon::Warning, 0, 0);
    };
    OrientationReminder(ini, message->systemNumber, station.HasCorrAz && station.HasCorrEl,
                        station.CorrAz, station.CorrEl, QDateTime::currentDateTime(), questions);
    stateChanged = false;
}
