/*
 * Draws list lines as octets laid out with a per-font advance table and three tab stops, and gives
 * every row one size: the widest line measured with that table. layout() rebuilds the table only
 * for a new font and then drops the cached width. widest() caches the width per model address and
 * revision, so a SetLines forces a new measurement. paint() starts each tab-separated part at the
 * stop the measurement used, which keeps the ink within the reported width.
 */
#include "RowListDelegate.h"

#include "MiscLib.h"
#include "RowListModel.h"

#include <QPainter>

#include <cmath>

TRowListDelegate::TRowListDelegate(std::function<TRowLook(int)> Look, QObject* Parent)
    : QStyledItemDelegate(Parent), m_look(std::move(Look))
{
}

// Returns the first stop past X, so a tab that sits exactly on a stop moves on to the next one.
// Beyond the last stop, stops fall on its multiples: with stops 70, 150 and 200, X=200 gives
// (1+1)*200 = 400.
double TRowListDelegate::TTabLayout::NextStop(double X) const
{
    for (double stop : Stops)
        if (stop > X)
            return stop;
    // Beyond the last stop, tabs keep its spacing.
    return (std::floor(X / Stops.back()) + 1) * Stops.back();
}

double TRowListDelegate::TTabLayout::Width(const QByteArray& Line) const
{
    double x = 0;
    for (char c : Line)
        x = c == '\t' ? NextStop(x) : x + Advance[static_cast<unsigned char>(c)];
    return x;
}

const TRowListDelegate::TTabLayout& TRowListDelegate::layout(const QFont& Font) const
{
    if (m_haveLayout && m_layout.Font == Font)
        return m_layout;
    const QFontMetricsF metrics(Font);
    m_layout.Font = Font;
    for (int octet = 0; octet < 256; ++octet) {
        // An octet that converts to no text advances 0.
        const QString text = FromCp1251(QByteArray(1, char(octet)));
        m_layout.Advance[size_t(octet)] = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    }
    const double zero = metrics.horizontalAdvance('0');
    // Rounded to whole pixels: a "0" 8 pixels wide gives stops at 70, 150 and 200.
    m_layout.Stops = {double(std::lround(35 / 4.0 * zero)), double(std::lround(75 / 4.0 * zero)),
                      double(std::lround(100 / 4.0 * zero))};
    m_haveLayout = true;
    m_measured = nullptr; // another font: measure again
    return m_layout;
}

double TRowListDelegate::widest(const TRowListModel& Model, const TTabLayout& Layout) const
{
    if (m_measured == &Model && m_measuredRevision == Model.Revision())
        return m_widest;
    m_widest = 0;
    // A model with no lines measures 0.
    if (const TRowLines* lines = Model.Lines())
        for (size_t i = 0; i < lines->Count(); ++i)
            m_widest = std::max(m_widest, Layout.Width(lines->Bytes(i)));
    m_measured = &Model;
    m_measuredRevision = Model.Revision();
    return m_widest;
}

QSize TRowListDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    const auto* model = qobject_cast<const TRowListModel*>(Index.model());
    if (!model)
        return QStyledItemDelegate::sizeHint(Option, Index);
    const TTabLayout& l = layout(Option.font);
    const QFontMetricsF metrics(Option.font);
    // One "0" more than the widest line, for the rounding of the glyphs' positions.
    return QSize(int(std::ceil(widest(*model, l) + metrics.horizontalAdvance('0'))),
                 int(std::ceil(metrics.height())) + 2);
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
    // A rejected row overrides even the selection background, and a rejected text overrides even
    // the selected pen.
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
    // Each part between tabs starts where the layout that sizes the list puts it.
    const TTabLayout& l = layout(Option.font);
    const QFontMetricsF metrics(font);
    const double baseline =
        Option.rect.top() + (Option.rect.height() - metrics.height()) / 2 + metrics.ascent();
    // The text goes back to octets, since the advances are indexed by them.
    const QByteArray line = ToCp1251(Index.data().toString());
    double x = 0, partX = 0;
    int from = 0;
    // Runs one step past the end so the last part is drawn too. For "1\t2" the tab draws "1" at 0
    // and sets x to the first stop, and the end draws "2" at that stop.
    for (int i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != '\t') {
            x += l.Advance[static_cast<unsigned char>(line[i])];
            continue;
        }
        Painter->drawText(QPointF(Option.rect.left() + partX, baseline),
                          FromCp1251(line.mid(from, i - from)));
        partX = x = l.NextStop(x);
        from = i + 1;
    }
    Painter->restore();
}
