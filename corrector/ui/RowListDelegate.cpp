#include "RowListDelegate.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

TRowListDelegate::TRowListDelegate(std::function<TRowLook(int)> Look, QObject* Parent)
    : QStyledItemDelegate(Parent), m_look(std::move(Look))
{
}

void TRowListDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                             const QModelIndex& Index) const
{
    const TRowLook look = m_look(Index.row());
    const bool selected = Option.state & QStyle::State_Selected;
    QColor background = Option.palette.color(QPalette::Base);
    QColor text = Option.palette.color(QPalette::Text);
    if (selected) {
        background = Option.palette.color(QPalette::Highlight);
        text = Option.palette.color(QPalette::HighlightedText);
    }
    if (look.Rejected)
        background = selected ? QColor(128, 0, 128) : QColor(128, 0, 0);
    if (look.TextRejected)
        text = Qt::yellow;
    Painter->save();
    Painter->fillRect(Option.rect, background);
    QFont font = Option.font;
    font.setUnderline(look.TimeCorrected);
    Painter->setFont(font);
    Painter->setPen(text);
    const double zero = QFontMetricsF(font).horizontalAdvance('0');
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setTabArray({double(std::lround(35 / 4.0 * zero)), double(std::lround(75 / 4.0 * zero)),
                        double(std::lround(100 / 4.0 * zero))});
    layout.setWrapMode(QTextOption::NoWrap);
    Painter->drawText(Option.rect, Index.data().toString(), layout);
    Painter->restore();
}
