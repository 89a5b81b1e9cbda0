/*
 * Shows a TRowLines set as display-only rows read on demand; each SetLines resets the view and
 * bumps Revision so cached measurements go stale.
 */
#include "RowListModel.h"

void TRowListModel::SetLines(const TRowLines* Lines)
{
    beginResetModel();
    m_lines = Lines;
    ++m_revision;
    endResetModel();
}

int TRowListModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() || !m_lines ? 0 : int(m_lines->Count());
}

QVariant TRowListModel::data(const QModelIndex& Index, int Role) const
{
    if (Role != Qt::DisplayRole || !m_lines || !Index.isValid() ||
        size_t(Index.row()) >= m_lines->Count())
        return QVariant();
    return m_lines->Line(size_t(Index.row()));
}
