#pragma once
// The profile list of the check view: a model over the message's levels (one line per level,
// built when drawn, so any number of levels opens at once), the delegate that draws a line with
// its colours and struck-through rejected columns, the list itself and its header line.

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <vector>

class TUAMessage;

class TProfileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        RejectedRole = Qt::UserRole + 1,
        StrikesRole
    };
    TProfileListModel(const TUAMessage& message, const std::vector<uint8_t>& sets,
                      QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Lines first..last changed (reject sets or flags); all of them after a reset.
    void linesChanged(int first, int last);
    void reset();

private:
    const TUAMessage& msg;
    const std::vector<uint8_t>& sets;
};

class TProfileLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The average width of "+-0123456789", the unit of the struck column spans.
    static double averageCharWidth(const QFontMetricsF& metrics);
    static constexpr int TextMargin = 2;
};

// The list: multiple selection, where a Ctrl-click selects just the clicked line.
class TProfileListView : public QListView {
public:
    explicit TProfileListView(QWidget* parent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

// The header line above the list, scrolled with it; white on navy while the list has the focus.
class TProfileHeader : public QWidget {
public:
    explicit TProfileHeader(QWidget* parent = nullptr);
    void setOffset(int pixels);
    void setListFocused(bool focused);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int offset = 0;
    bool listFocused = false;
};
