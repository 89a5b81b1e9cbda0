// TfmMainFrm, the row edits: rejecting and restoring the selected rows, correcting a time fault
// and shifting the flight time, with the charts and the lists redrawn after each.
#include "MainWindow.h"

#include "CorrectorCharts.h"
#include "MiscLib.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QTabWidget>

// Refresh redraws from the launch, then both stored selections are set on the charts again.
void TfmMainFrm::refreshCharts()
{
    m_charts->Refresh(m_launch);
    m_charts->SetCoordinateSelection(m_crdSel);
    m_charts->SetTelemetrySelection(m_tlmSel);
}

void TfmMainFrm::rowsEdited(QListView* List, Flag Changes)
{
    // After any row edit, the file is flagged as changed and its list's tab is brought forward and
    // repainted.
    refreshCharts();
    setFlag(Changes, true);
    m_listPages->setCurrentWidget(List);
    List->setFocus();
    List->viewport()->update();
}

template <typename Item>
void TfmMainFrm::toggleSelectedRejects(std::vector<Item>& Rows, const TTimeSelection& Selection,
                                       QListView* List, Flag Changes)
{
    // A selection that starts at row 0, or no selection (-1), toggles nothing.
    if (Selection.FirstIndex <= 0)
        return;
    // The ends are ordered, so a selection made upward toggles the same rows.
    ToggleRejects(Rows, size_t(std::min(Selection.FirstIndex, Selection.LastIndex)),
                  size_t(std::max(Selection.FirstIndex, Selection.LastIndex)));
    rowsEdited(List, Changes);
}

void TfmMainFrm::idMarkTUClick()
{
    toggleSelectedRejects(m_launch.TU.Rows, m_tlmSel, m_lbxTLM, Flag::TU);
}

void TfmMainFrm::idMarkCRDClick()
{
    toggleSelectedRejects(m_launch.CRD.Rows, m_crdSel, m_lbxCRD, Flag::CRD);
}

template <typename Item>
bool TfmMainFrm::correctTimeFault(std::vector<Item>& Rows, const TTimeSelection& Selection,
                                  const QString& Caption)
{
    // Every refusal returns false with the rows unchanged: no selection, no correctable fault at
    // the first selected row, unreadable text, a negative shift, or a shift that does not fit.
    if (Selection.FirstIndex < 0)
        return false;
    const size_t i = size_t(Selection.FirstIndex);
    const auto fault = CorrectableTimeFault(Rows, i);
    if (!fault)
        return false;
    double shift = fault->Step; // a cancelled box shifts by the previous step
    const auto answer =
        m_dialogs->AskText(Caption, QString::fromUtf8("Введите/подтвердите предполагаемое время"),
                           FloatToStrTrim(fault->ProposedTime, 0, 2));
    if (answer) {
        double time;
        if (!StrToFloatOk(*answer, time))
            return false;
        // For example, a fault time of 120 and a typed 150 give a shift of 30, added to row i and
        // every row after it.
        shift = time - fault->FaultTime;
        if (shift < 0)
            return false;
    }
    if (!ShiftFits(Rows, i, shift)) // a time beyond what the file's field holds
        return false;
    ShiftTimesFrom(Rows, i, shift);
    return true;
}

void TfmMainFrm::timeFaultCorrected(QListView* List, QLabel* FaultTime, const char* Action,
                                    Flag Changes)
{
    // The label is cleared and the command disabled, and the selection's time range is taken again
    // from the list because the rows' times moved.
    FaultTime->clear();
    m_actions[Action]->setEnabled(false);
    listSelectionChanged(List);
    rowsEdited(List, Changes);
}

void TfmMainFrm::idTLMTimeClick()
{
    if (correctTimeFault(m_launch.TU.Rows, m_tlmSel, QString::fromUtf8("Коррекция времени TLM")))
        timeFaultCorrected(m_lbxTLM, m_lblTUFault, "TLMTime", Flag::TU);
}

void TfmMainFrm::idCRDTimeClick()
{
    if (correctTimeFault(m_launch.CRD.Rows, m_crdSel, QString::fromUtf8("Коррекция времени CRD")))
        timeFaultCorrected(m_lbxCRD, m_lblCRDFault, "CRDTime", Flag::CRD);
}

void TfmMainFrm::idTimeShiftClick()
{
    const auto answer = m_dialogs->AskText(
        QString::fromUtf8("Коррекция полетного времени"),
        QString::fromUtf8("Введите предполагаемую задержку(-)/опережение(+), с"), "0");
    // A cancelled box and text ParseFlightTimeShift rejects both leave the times unchanged.
    const auto shift = answer ? ParseFlightTimeShift(*answer) : std::nullopt;
    if (!shift)
        return;
    // Both files shift from row 1, so row 0 keeps its time. Both files are then flagged as changed
    // and both selections are taken again.
    ShiftTimesFrom(m_launch.CRD.Rows, 1, *shift);
    ShiftTimesFrom(m_launch.TU.Rows, 1, *shift);
    listSelectionChanged(m_lbxTLM);
    listSelectionChanged(m_lbxCRD);
    refreshCharts();
    setFlag(Flag::CRD, true);
    setFlag(Flag::TU, true);
    m_lbxTLM->viewport()->update();
    m_lbxCRD->viewport()->update();
}
