/*
 * Intercepts the key presses of one line edit and lets a key filter judge each typed character
 * before the edit sees it. A refused character is swallowed with a beep. A taken one, possibly
 * replaced, is inserted or backspaced here and then followed by the Typed callback.
 */
#include "EditKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

// With the edit as parent, this filter is deleted together with the edit.
TEditKeyFilter::TEditKeyFilter(QLineEdit* Edit, TKeyFilter Filter, std::function<void()> Typed)
    : QObject(Edit), m_edit(Edit), m_filter(Filter), m_typed(std::move(Typed))
{
    Edit->installEventFilter(this);
}

bool TEditKeyFilter::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != m_edit || Event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    // Shortcuts, moves, deletes and the focus keys keep their usual meaning: the filters judge
    // typed characters.
    if (key->text().isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier) ||
        key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    // Backspace is handed to the filter as '\b', so it can be judged against the current text and
    // cursor like a typed character.
    const QChar typed = key->key() == Qt::Key_Backspace ? QChar('\b') : key->text().at(0);
    const QChar taken = FilterKey(m_filter, typed, m_edit->text(), m_edit->cursorPosition());
    if (taken.isNull()) {
        QApplication::beep();
        return true;
    }
    if (m_edit->isReadOnly())
        return false;
    if (taken == '\b')
        m_edit->backspace();
    else
        m_edit->insert(QString(taken));
    m_typed();
    return true;
}
