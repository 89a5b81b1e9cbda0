// TmfPelagor: what the metadata rules decide, shown - a field checked on each edit or visit,
// its colours, the send buttons that may be pressed and the parts an edit touches.
#include "PelagorMF.h"

#include "PelagorMF_shared.h"
#include "VCLAux.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

using namespace PelagorWindow;

namespace {

// Keep never reaches this function, because CheckField tests for it first. Any other value falls
// back to black.
QColor colourOf(TFieldColour Colour)
{
    switch (Colour) {
    case TFieldColour::Red:
        return kRed;
    case TFieldColour::Blue:
        return kBlue;
    default:
        return kBlack;
    }
}

} // namespace

// checking blocks re-entry. Setting widgets inside the check would otherwise call onInfoChange and
// eventFilter again. Tag must be 1 to 10 in MetaField order, because it indexes controls and
// labels. Nothing is checked before a message exists.
void TmfPelagor::CheckField(int Tag)
{
    using namespace MetaField;
    if (!message || checking)
        return;
    checking = true;
    TReleaseMetadata m = currentMetadata();
    const TFieldCheck r = rules.CheckField(Tag, m, sondeChoice(), changeMark, cbxBBB->isChecked());
    showField(Tag, m);

    QWidget* const controls[10] = {speAscentNumber, rdgRepeated,         cmbObserver, cmbRaRa,
                                   edtSondeId,      cmbBalloon,          cmbGas,      speNozzleLift,
                                   speTrainLen,     cmbTerminationReason};
    // Repeated has no label, so its entry is nullptr and only its group box carries the colour.
    QLabel* const labels[10] = {lblAscentNumber, nullptr,       lblObserver, lblRaRa,
                                lblSondeId,      lblBalloon,    lblGas,      lblNozzleLift,
                                lblTrainLen,     lblTermination};
    if (r.Colour != TFieldColour::Keep) {
        paint(controls[Tag - 1], colourOf(r.Colour));
        paint(labels[Tag - 1], colourOf(r.Colour));
    }
    // Accepted initials that are not in the list yet are added to the combo, so they can be chosen
    // again.
    if (Tag == Observer && rules.Valid(Observer) && ComboIndexOf(cmbObserver, m.Observer) < 0) {
        const QSignalBlocker b(cmbObserver);
        cmbObserver->addItem(m.Observer);
        cmbObserver->setEditText(m.Observer);
    }
    if (r.SondeChecked)
        show61616(r.Group61616Applicable);
    // The mark is cleared after each check, so a later focus check runs without it.
    changeMark = false;

    applyButtons();
    bool touched = false;
    const struct {
        bool touch;
        QPushButton* button;
    } touches[] = {{r.TouchTTBB, btnTTBB}, {r.TouchBUFR1, btnBUFRAB}, {r.TouchBUFR2, btnBUFRCD}};
    // A send button drawn with strikeout whose part this edit touches is painted red, and then the
    // BBB group is painted red as well.
    for (const auto& t : touches)
        if (t.touch && t.button->font().strikeOut()) {
            paint(t.button, kRed);
            touched = true;
        }
    if (touched)
        paint(gbxBBB, kRed);
    // The info group caption takes the rules' colour only once the second BUFR message may be
    // sent.
    if (rules.BUFR2Enabled())
        paint(gbxInfo, colourOf(rules.InfoCaption()));
    checking = false;
}

void TmfPelagor::applyButtons()
{
    btnTTBB->setEnabled(rules.TTBBEnabled());
    btnBUFRAB->setEnabled(rules.BUFR1Enabled());
    btnBUFRCD->setEnabled(rules.BUFR2Enabled());
}

// Edits are ignored before a release is ready or while a check is running. So is any sender
// without a field tag. Otherwise the edit is marked as a change, and the state and journal are
// flagged as changed.
void TmfPelagor::onInfoChange()
{
    if (!formReady || checking)
        return;
    const QVariant tag = sender() ? sender()->property(kTag) : QVariant();
    if (!tag.isValid())
        return;
    changeMark = true;
    stateChanged = true;
    rules.SetJournalChanged(true);
    CheckField(tag.toInt());
}

// A mouse press on a label focuses its enabled buddy, and that FocusIn then checks the field
// through this same filter. The event is always passed on, never consumed.
bool TmfPelagor::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonPress) {
        if (auto* l = qobject_cast<QLabel*>(Watched); l && l->buddy() && l->buddy()->isEnabled())
            l->buddy()->setFocus(Qt::MouseFocusReason);
    }
    if (Event->type() == QEvent::FocusIn && formReady && !checking) {
        const QVariant tag = Watched->property(kTag);
        if (tag.isValid())
            CheckField(tag.toInt());
    }
    return QWidget::eventFilter(Watched, Event);
}

// Paints the group red along with each enabled label, combo, spin box, line edit or check box
// placed directly in it, except the 61616 line. The ascent number is skipped because it is still
// disabled at this point. The BBB group and everything in it go back to black.
void TmfPelagor::paintInfoRequired()
{
    paint(gbxInfo, kRed);
    for (QWidget* w : gbxInfo->findChildren<QWidget*>())
        if (w->isEnabled() &&
            (qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) ||
             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
             qobject_cast<QCheckBox*>(w)) &&
            w != lbl61616 && w->parentWidget() == gbxInfo)
            paint(w, kRed);
    paint(gbxBBB, kBlack);
    for (QWidget* w : gbxBBB->findChildren<QWidget*>())
        paint(w, kBlack);
}
