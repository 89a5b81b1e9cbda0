// TmfPelagor: the ten release metadata fields - read into and shown from the metadata, the
// sonde choice, the 61616 group, the observer list - and the BBB indicator.
#include "PelagorMF.h"

#include "PelagorMF_shared.h"
#include "VCLAux.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

using namespace PelagorWindow;

// Takes a snapshot of the ten widgets in the form the rules check. The observer is the edit text,
// not the selected entry. The three table versions are filled in only when a message exists;
// otherwise they keep their defaults.
TReleaseMetadata TmfPelagor::currentMetadata() const
{
    TReleaseMetadata m;
    m.AscentNumber = speAscentNumber->value();
    m.Repeated = rbtRepeatedYes->isChecked();
    m.Observer = cmbObserver->currentText();
    m.RaRa = cmbRaRa->currentIndex();
    m.RS = edtSondeId->text();
    m.BManuf = cmbBalloon->currentIndex();
    m.Gas = cmbGas->currentIndex();
    m.NozzleKg = speNozzleLift->value();
    m.TrainM = speTrainLen->value();
    m.Termination = cmbTerminationReason->currentIndex();
    if (message) {
        m.IntTab = message->masterTableVersion;
        m.LocTab = message->localTableVersion;
        m.BufrCnf = message->configVersion;
    }
    return m;
}

// Writes one field of Meta back to its widget. CheckField calls it after the rules have checked
// the metadata, so a value the rules corrected appears on screen.
void TmfPelagor::showField(int Tag, const TReleaseMetadata& Meta)
{
    using namespace MetaField;
    switch (Tag) {
    case Ascent: {
        // The blocker stops valueChanged from reporting this write as a user edit.
        const QSignalBlocker b(speAscentNumber);
        speAscentNumber->setValue(Meta.AscentNumber);
        break;
    }
    case Repeated:
        (Meta.Repeated ? rbtRepeatedYes : rbtRepeatedNo)->setChecked(true);
        break;
    case Observer:
        // The text is written only when it differs, so typing in the field is not disturbed. The
        // cursor then goes to the end of the text.
        if (cmbObserver->isEditable() && cmbObserver->currentText() != Meta.Observer) {
            const QSignalBlocker b(cmbObserver);
            cmbObserver->setEditText(Meta.Observer);
            cmbObserver->lineEdit()->setCursorPosition(Meta.Observer.size());
        }
        break;
    case Sonde:
        cmbRaRa->setCurrentIndex(Meta.RaRa);
        break;
    case Serial:
        // setText does not emit textEdited, so no blocker is needed here. As with the observer,
        // the text is written only when it differs, so the cursor is not moved while typing.
        if (edtSondeId->text() != Meta.RS) {
            edtSondeId->setText(Meta.RS);
            edtSondeId->setCursorPosition(Meta.RS.size());
        }
        break;
    case Balloon:
        cmbBalloon->setCurrentIndex(Meta.BManuf);
        break;
    case Gas:
        cmbGas->setCurrentIndex(Meta.Gas);
        break;
    case Nozzle: {
        const QSignalBlocker b(speNozzleLift);
        speNozzleLift->setValue(Meta.NozzleKg);
        break;
    }
    case Train: {
        const QSignalBlocker b(speTrainLen);
        speTrainLen->setValue(Meta.TrainM);
        break;
    }
    case Termination:
        cmbTerminationReason->setCurrentIndex(Meta.Termination);
        break;
    }
}

// Shows the tags from Ascent to Termination in order, except the observer, whose combo text is
// left as it is.
void TmfPelagor::showMetadata(const TReleaseMetadata& Meta)
{
    for (int tag = MetaField::Ascent; tag <= MetaField::Termination; ++tag)
        if (tag != MetaField::Observer)
            showField(tag, Meta);
}

// TypeCode keeps its default when there is no message or no sonde is selected (index -1).
TSondeChoice TmfPelagor::sondeChoice() const
{
    TSondeChoice c;
    c.Text = cmbRaRa->currentText();
    if (message && cmbRaRa->currentIndex() >= 0)
        c.TypeCode = message->GetSondeTypeCode(cmbRaRa->currentIndex());
    return c;
}

// Each count is at least 1, even when a combo is empty.
TListLengths TmfPelagor::listLengths() const
{
    TListLengths l;
    l.Sondes = std::max(1, cmbRaRa->count());
    l.Balloons = std::max(1, cmbBalloon->count());
    l.Gases = std::max(1, cmbGas->count());
    l.Terminations = std::max(1, cmbTerminationReason->count());
    return l;
}

// Needs message to be set, because it reads the national digits for the current sonde index. Bold
// blue marks the group as applicable, grey as not.
void TmfPelagor::show61616(bool Applicable)
{
    QFont f = lbl61616->font();
    f.setBold(Applicable);
    lbl61616->setFont(f);
    paint(lbl61616, Applicable ? kBlue : kGrey);
    lbl61616->setText(QStringLiteral("61616 ") + message->NationalDigits(cmbRaRa->currentIndex()));
}

// Selects the entry with these initials, adding it first if it is missing. The blocker keeps the
// change from reaching onInfoChange. Empty initials change nothing.
void TmfPelagor::selectObserver(const QString& Initials)
{
    if (Initials.isEmpty())
        return;
    const QSignalBlocker b(cmbObserver);
    int i = ComboIndexOf(cmbObserver, Initials);
    if (i < 0) {
        cmbObserver->addItem(Initials);
        i = cmbObserver->count() - 1;
    }
    cmbObserver->setCurrentIndex(i);
}

// Does nothing when the observer field is off or no entry is selected. After the removal the first
// entry is selected, or the text is cleared if none are left. The field is then checked without
// the change mark.
void TmfPelagor::btnDelObserverClick()
{
    if (!options.ObserverOn || cmbObserver->currentIndex() < 0)
        return;
    {
        const QSignalBlocker b(cmbObserver);
        cmbObserver->removeItem(cmbObserver->currentIndex());
        cmbObserver->setCurrentIndex(cmbObserver->count() > 0 ? 0 : -1);
        if (cmbObserver->count() == 0)
            cmbObserver->setEditText(QString());
    }
    stateChanged = true;
    CheckField(MetaField::Observer);
}

// Sets the indicator from the current controls. For example, checked with CCx and 'B' gives "CCB"
// in blue. RRx can be chosen only when options.RRx is set. Unchecked clears the text, resets the
// letter to 'A' and paints the group black.
void TmfPelagor::cbxBBBClick()
{
    const bool on = cbxBBB->isChecked();
    rbtRRx->setEnabled(on && options.RRx);
    rbtCCx->setEnabled(on);
    cmbBBBChar->setEnabled(on);
    if (on) {
        bbbText = (rbtCCx->isChecked() ? QStringLiteral("CC") : QStringLiteral("RR")) +
                  cmbBBBChar->currentText();
        paint(gbxBBB, kBlue);
    } else {
        bbbText.clear();
        cmbBBBChar->setCurrentIndex(0);
        paint(gbxBBB, kBlack);
    }
    lblBBB->setText(bbbText);
}
