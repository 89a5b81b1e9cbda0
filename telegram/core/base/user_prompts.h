#pragma once

#include <QString>

// How the core asks the observer something, warns or reports progress without owning a window.
// The main window answers with message boxes and its status bar; tests answer with a recorder;
// batch runs pass none and are never asked.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // A question with the answers "Да" and "Нет"; true for "Да".
    virtual bool question(const QString& title, const QString& text) = 0;
    virtual void warning(const QString& title, const QString& text) = 0;
    // Progress of a long step, 0..100.
    virtual void progress(int percent) = 0;
};
