#pragma once
// Draws the lines of the telemetry and coordinate lists: the file's line with tab stops at
// 35/4, 75/4 and 100/4 widths of "0", on maroon (purple when selected) for a rejected row,
// yellow text for a rejected humidity, underlined when the row's time was corrected. The size
// it reports is that of the widest line laid out with the same tab stops, so no column is cut
// and the list scrolls sideways when it is narrower.

#include <QFont>
#include <QStyledItemDelegate>

#include <array>
#include <functional>

class TRowListModel;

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
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    // Where the text of a line goes in a font: the advance of every octet of the code page and
    // the tab stops.
    struct TTabLayout {
        QFont Font;
        std::array<double, 256> Advance{};
        std::array<double, 3> Stops{};
        double NextStop(double X) const;
        double Width(const QByteArray& Line) const;
    };
    const TTabLayout& layout(const QFont& Font) const;
    double widest(const TRowListModel& Model, const TTabLayout& Layout) const;

    std::function<TRowLook(int)> m_look;
    mutable TTabLayout m_layout;
    mutable bool m_haveLayout = false;
    mutable const TRowListModel* m_measured = nullptr; // the model and revision of m_widest
    mutable int m_measuredRevision = -1;
    mutable double m_widest = 0;
};
