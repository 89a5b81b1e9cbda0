// TmfPelagor: opening a release - the fields and buttons cleared, the release read, its
// journal shown, its sonde code figures matched with the chosen sonde, the window made ready.
#include "PelagorMF.h"

#include "MATHAUX.h"
#include "PelagorMF_shared.h"
#include "fMCMbx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

using namespace PelagorWindow;

// Returns without changes if the dialog is cancelled or no file is chosen. A StationError from
// opening is shown as a message. The dialog's selection is cleared after every run.
void TmfPelagor::btnAscentClick()
{
    const TBusy b(*this);
    if (odlInfo->exec() != QDialog::Accepted || odlInfo->selectedFiles().isEmpty())
        return;
    const QString file = odlInfo->selectedFiles().first();
    try {
        SelectRelease(file);
    } catch (const StationError& e) {
        ShowMessage(e.message());
    }
    odlInfo->selectFile(QString());
}

// 255 means no sonde code figures were read. The form is cleared before the release is read, so a
// failed open leaves formReady false and every send button reset. The code is matched only when
// sonde codes are on and one was read, and, with RaRaOn 3, only when no journal was loaded.
bool TmfPelagor::SelectRelease(const QString& FileName)
{
    clearRelease();
    uint8_t sondeCode = 255;
    if (!message->OpenRelease(FileName, sondeCode))
        return false;
    const int system = message->systemNumber;
    const bool sondeCodes = options.RaRaOn >= 1 && options.RaRaOn <= 3;
    if (((system >= 1 && system <= 9) || system == 11) && sondeCodes && sondeCode == 255)
        ShowMessage(QStringLiteral("Ошибка чтения кодовых цифр для типа радиозонда/системы из "
                                   "данных выпуска ") +
                    message->releaseName);

    resetReleaseState();
    paintInfoRequired();
    const bool journalLoaded = showReleaseJournal();
    if (sondeCodes && sondeCode != 255 && (!journalLoaded || options.RaRaOn != 3))
        matchSondeCode(sondeCode);
    showReleaseReady();
    return true;
}

// formReady goes false first, so signals raised while clearing are ignored by onInfoChange and
// eventFilter.
void TmfPelagor::clearRelease()
{
    formReady = false;
    lblAscent->clear();
    rbtRepeatedNo->setChecked(true);
    if (options.ObserverOn) {
        const QSignalBlocker b(cmbObserver);
        cmbObserver->setCurrentIndex(-1);
        cmbObserver->setEditText(QString());
    }
    edtSondeId->clear();
    // setChecked does not emit clicked, so cbxBBBClick is called directly to disable the BBB
    // controls and clear bbbText.
    if (cbxBBB->isChecked()) {
        cbxBBB->setChecked(false);
        cbxBBBClick();
    }
    cmbTerminationReason->setCurrentIndex(-1);
    message->Clear(false);
    for (int tag = 1; tag <= 8; ++tag)
        resetSendButton(SendButton(tag), false);
}

// Compares only the last two digits of the type code. For example, a type code of 123 matches
// SondeCode 23. If they differ, the first entry with those digits is found. With RaRaOn 3 the user
// is asked first: answer 2, the "Использовать" choice, switches to it. Otherwise the switch
// happens at once, or, if no entry matches, a message says the figures are no longer used.
void TmfPelagor::matchSondeCode(uint8_t SondeCode)
{
    const int selected = message->GetSondeTypeCode(cmbRaRa->currentIndex()) % 100;
    if (SondeCode != selected) {
        int found = -1;
        for (int i = 0; i < cmbRaRa->count() && found < 0; ++i)
            if (message->GetSondeTypeCode(i) % 100 == SondeCode)
                found = i;
        if (found >= 0 && options.RaRaOn == 3) {
            const int answer = AskMC({QStringLiteral("Запрос"),
                                      QStringLiteral("В данных выпуска ") + message->releaseName +
                                          QStringLiteral("\rкодовые цифры радиозонда/системы:") +
                                          QString::number(SondeCode) +
                                          QStringLiteral("\rне совпадают с заданными:") +
                                          QString::number(selected) + "!",
                                      QStringLiteral("Оставить ") + QString::number(selected),
                                      QStringLiteral("Использовать ") + QString::number(SondeCode)},
                                     MCIcon::Question, 1, 0);
            if (answer == 2)
                cmbRaRa->setCurrentIndex(found);
        } else if (found >= 0) {
            cmbRaRa->setCurrentIndex(found);
        } else {
            ShowMessage(QStringLiteral("Кодовые цифры радиозонда/системы:") +
                        QString::number(SondeCode) + QStringLiteral("\rв данных выпуска ") +
                        message->releaseName + QStringLiteral("\rбольше не используются!"));
        }
        // The 61616 line is refreshed only after a mismatch, since only then may the sonde choice
        // have changed.
        show61616(TMetadataRules::Group61616Applicable(message->singleRadar, sondeChoice().TypeCode,
                                                       sondeChoice().Text));
    }
}

// Marks the form ready for field checks and shows the release name with its nominal time. The four
// TEMP parts except TTBB, plus СЛОЙ and ПРИЗ, are enabled outright; TTBB follows the rules. The
// BUFR buttons stay as they are until applyButtons runs from a field check.
void TmfPelagor::showReleaseReady()
{
    formReady = true;
    lblAscentNumber->setEnabled(true);
    speAscentNumber->setEnabled(true);
    paint(lblAscent, kBlue);
    lblAscent->setText(message->releaseName + "|" +
                       message->nominalTime.toString(QStringLiteral("dd.MM.yy hh:mm")) +
                       QStringLiteral(" ВСВ"));
    for (QPushButton* b : {btnTTAA, btnTTCC, btnTTDD, btnPriz, btnLayer})
        b->setEnabled(true);
    rules.ReleaseReady();
    btnTTBB->setEnabled(rules.TTBBEnabled());
}

// Restores the default caption on all eight send buttons. When the release has a layer, its
// caption shows the layer period times 24, rounded half to even. For example, 0.25 gives
// "СЛОЙ(6)".
void TmfPelagor::resetReleaseState()
{
    rules.ResetReleaseState();
    paint(gbxInfo, kRed);
    for (int tag = 1; tag <= 8; ++tag)
        SendButton(tag)->setText(QString::fromUtf8(kPartCaptions[tag - 1]));
    if (message->layerFlag)
        btnLayer->setText(QStringLiteral("СЛОЙ(") +
                          QString::number(int(RoundHalfEven(message->layerPeriod * 24))) + ")");
}
