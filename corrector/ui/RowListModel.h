#pragma once
// The lines of a launch file's rows for a list view, shown as the file holds them. The model
// reads them from the launch's rows as the view asks, so a long file is never copied into the
// list.

#include "LaunchRows.h"

#include <QAbstractListModel>

class TRowListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The lines shown (none: an empty list); they must outlive the model or the next call.
    void SetLines(const TRowLines* Lines);
    const TRowLines* Lines() const { return m_lines; }
    // Counts the changes of the lines, so that what was measured on them can be renewed.
    int Revision() const { return m_revision; }

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

private:
    const TRowLines* m_lines = nullptr;
    int m_revision = 0;
};
