#pragma once
// Applies a key filter to a line edit: a key the filter refuses is dropped with a beep, a key it
// takes (a ',' turned into '.') is typed, and the edit reports that it was typed into.

#include "KeyValidator.h"

#include <QObject>

#include <functional>

class QLineEdit;

class TEditKeyFilter : public QObject {
    Q_OBJECT
public:
    // Typed runs after each key that passes.
    TEditKeyFilter(QLineEdit* Edit, TKeyFilter Filter, std::function<void()> Typed);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QLineEdit* m_edit;
    TKeyFilter m_filter;
    std::function<void()> m_typed;
};
