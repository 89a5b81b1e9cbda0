/*
 * Shows each level of a message as one text line in a list and draws it. The model builds each
 * line's text and struck column spans only when a view asks for them, reading the message and the
 * reject sets by reference. Because of that, the owner must keep both alive and call linesChanged
 * or reset after changing them. The delegate paints each line by its selected and rejected state
 * and draws a horizontal line over each struck span. The view sets the fixed-pitch font and this
 * delegate. The header draws the column captions shifted by the list's horizontal scroll.
 */
#include "CheckProfileList.h"

#include <QMouseEvent>
#include <QPainter>

#include "FixedPitchFont.h"
#include "check/CheckRejects.h"

namespace {

const QColor Maroon(128, 0, 0);
const QColor Navy(0, 0, 128);

} // namespace

TProfileListModel::TProfileListModel(const TUAMessage& message,
                                     const std::vector<uint8_t>& rejectSets, QObject* parent)
    : QAbstractListModel(parent), msg(message), sets(rejectSets)
{
}

int TProfileListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so an index with a parent has no rows.
    return parent.isValid() ? 0 : msg.levelCount;
}

QVariant TProfileListModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    // Sets is indexed by the same row, so it must hold one entry per level.
    if (!index.isValid() || row >= msg.levelCount)
        return QVariant();
    const tMsgLevel& level = msg.levels[row];
    switch (role) {
    case Qt::DisplayRole:
        return ProfileLineText(level, sets[row]);
    // Any non-zero reject set marks the whole line as rejected.
    case RejectedRole:
        return sets[row] != 0;
    case StrikesRole: {
        QVariantList spans;
        // Spans travel in a QVariantList as QPoints: x is the first column and y the last, both in
        // character units.
        for (const TStrikeSpan& s : StruckColumns(level, sets[row]))
            spans << QPoint(s.from, s.to);
        return spans;
    }
    default:
        return QVariant();
    }
}

void TProfileListModel::linesChanged(int first, int last)
{
    // An empty or reversed range, such as 5..3, emits nothing.
    if (first >= 0 && last >= first)
        emit dataChanged(index(first), index(last));
}

void TProfileListModel::reset()
{
    // Nothing changes between the two calls; together they make every view query rowCount and all
    // lines again.
    beginResetModel();
    endResetModel();
}

// ------------------------------------------------------------------------------- delegate

double TProfileLineDelegate::averageCharWidth(const QFontMetricsF& metrics)
{
    // The string has 12 characters, so this is one character's width. In a fixed-pitch font,
    // column n starts n times this width from the text's left edge.
    return metrics.horizontalAdvance(QStringLiteral("+-0123456789")) / 12;
}

void TProfileLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const bool rejected = index.data(TProfileListModel::RejectedRole).toBool();
    QColor text, back;
    // Four cases: selected or not, crossed with rejected or not. A rejected line stays
    // distinguishable even while selected.
    if (selected && !rejected) {
        text = Qt::white;
        back = Qt::blue;
    } else if (selected) {
        text = Qt::cyan;
        back = QColor(112, 112, 112);
    } else if (!rejected) {
        text = Qt::black;
        back = Qt::white;
    } else {
        text = Maroon;
        back = QColor(248, 248, 248);
    }
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, back);
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawText(r.adjusted(TextMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    const QVariantList spans = index.data(TProfileListModel::StrikesRole).toList();
    if (!spans.isEmpty()) {
        // The strike runs at mid-height. With a unit of 8 px, span 3..7 runs from TextMargin+24 to
        // TextMargin+56 px from the left edge.
        const double unit = averageCharWidth(QFontMetricsF(option.font));
        const double y = r.top() + r.height() / 2.0;
        // Unselected strikes are maroon even on a line drawn in black.
        painter->setPen(selected ? Qt::cyan : Maroon);
        for (const QVariant& v : spans) {
            const QPoint s = v.toPoint();
            painter->drawLine(QPointF(r.left() + TextMargin + s.x() * unit, y),
                              QPointF(r.left() + TextMargin + s.y() * unit, y));
        }
    }
    // Restore the font and pen so the next item starts from the view's painter state.
    painter->restore();
}

QSize TProfileLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics m(option.font);
    // Every line is as wide as the header text plus a margin on each side, which sets the list's
    // horizontal scroll range.
    return QSize(m.horizontalAdvance(ProfileListHeader) + 2 * TextMargin, m.height() + 1);
}

// ------------------------------------------------------------------------------- list

TProfileListView::TProfileListView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With uniform sizes the view asks for one size hint only, and sizeHint ignores the index
    // anyway.
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFont(FixedPitchFont());
    setItemDelegate(new TProfileLineDelegate(this));
}

QItemSelectionModel::SelectionFlags TProfileListView::selectionCommand(const QModelIndex& index,
                                                                       const QEvent* event) const
{
    // In extended selection a Ctrl-click would toggle the line. Here it replaces the selection
    // with the clicked line.
    if (event && event->type() == QEvent::MouseButtonPress &&
        (static_cast<const QMouseEvent*>(event)->modifiers() & Qt::ControlModifier))
        return QItemSelectionModel::ClearAndSelect;
    return QListView::selectionCommand(index, event);
}

// ------------------------------------------------------------------------------- header

TProfileHeader::TProfileHeader(QWidget* parent) : QWidget(parent)
{
    setFont(FixedPitchFont());
    // Ignored horizontally so the long caption never widens the layout; the height is fixed by
    // sizeHint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize TProfileHeader::sizeHint() const
{
    const QFontMetrics m(font());
    return QSize(m.horizontalAdvance(ProfileListHeader), m.height() + 4);
}

void TProfileHeader::setOffset(int pixels)
{
    // Pixels the list is scrolled horizontally; paintEvent moves the caption left by this much.
    offset = pixels;
    update();
}

void TProfileHeader::setListFocused(bool focused)
{
    listFocused = focused;
    update();
}

void TProfileHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), listFocused ? Navy : QColor(Qt::white));
    p.setPen(listFocused ? QColor(Qt::white) : Navy);
    // Subtracting the offset keeps the captions above the same columns as the scrolled lines.
    p.drawText(rect().adjusted(TProfileLineDelegate::TextMargin + 1 - offset, 0, 0, 0),
               Qt::AlignLeft | Qt::AlignVCenter, ProfileListHeader);
}
