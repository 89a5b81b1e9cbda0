#pragma once
// Draws the lines of the telemetry and coordinate lists: the file's line with tab stops at
// 35/4, 75/4 and 100/4 widths of "0", on maroon (purple when selected) for a rejected row,
// yellow text for a rejected humidity, underlined when the row's time was corrected.

#include <QStyledItemDelegate>

#include <functional>

// The state of a list line's row.
struct TRowLook {
    bool Rejected = false;     // the row (telemetry: its temperature)
    bool TextRejected = false; // telemetry: its humidity; coordinates: the row
    bool TimeCorrected = false;
};

class TRowListDelegate : public QStyledItemDelegate {
public:
    TRowListDelegate(std::function<TRowLook(int)> Look, QObject* Parent);
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;

private:
    std::function<TRowLook(int)> m_look;
};
