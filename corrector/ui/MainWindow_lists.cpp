// TfmMainFrm, the row lists and their selection: a run of selected lines becomes the time range
// the charts mark, a click on a chart selects rows, and Ctrl with a press starts a new selection.
#include "MainWindow.h"

#include "CorrectorCharts.h"

#include <QListView>
#include <QMouseEvent>

void TfmMainFrm::listSelectionChanged(QListView* List)
{
    // The first selected line p and the last line q of the run of selected lines from p.
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& r : List->selectionModel()->selection())
        ranges.emplace_back(r.top(), r.bottom());
    std::sort(ranges.begin(), ranges.end());
    int p = -1, q = -1;
    for (const auto& [top, bottom] : ranges) {
        if (p < 0)
            p = top;
        else if (top > q + 1)
            break;
        q = std::max(q, bottom);
    }
    if (List == m_lbxTLM) {
        m_tlmSel = SelectRows(m_launch.TU.Rows, p, q);
        m_charts->SetTelemetrySelection(m_tlmSel);
    } else {
        m_crdSel = SelectRows(m_launch.CRD.Rows, p, q);
        m_charts->SetCoordinateSelection(m_crdSel);
    }
}

void TfmMainFrm::seriesClicked(QListView* List, int Row)
{
    QAbstractItemModel* model = List->model();
    if (Row < 0 || Row >= model->rowCount())
        return;
    QItemSelectionModel* selection = List->selectionModel();
    auto selectedRows = [selection] {
        std::vector<int> rows;
        for (const QItemSelectionRange& r : selection->selection())
            for (int i = r.top(); i <= r.bottom() && rows.size() < 3; ++i)
                rows.push_back(i);
        return rows;
    };
    if (selectedRows().size() > 1)
        selection->clearSelection();
    selection->setCurrentIndex(model->index(Row, 0), QItemSelectionModel::Select);
    const std::vector<int> selected = selectedRows();
    if (selected.size() == 2) {
        const int a = std::min(selected[0], selected[1]), b = std::max(selected[0], selected[1]);
        selection->select(QItemSelection(model->index(a, 0), model->index(b, 0)),
                          QItemSelectionModel::Select);
    }
}

bool TfmMainFrm::eventFilter(QObject* Watched, QEvent* Event)
{
    // A left press with Ctrl starts a new selection in a list.
    if (Event->type() == QEvent::MouseButtonPress &&
        (Watched == m_lbxTLM->viewport() || Watched == m_lbxCRD->viewport())) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() & Qt::ControlModifier)
            (Watched == m_lbxTLM->viewport() ? m_lbxTLM : m_lbxCRD)->clearSelection();
    }
    return QMainWindow::eventFilter(Watched, Event);
}
