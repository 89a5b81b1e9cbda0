#pragma once
// How the corrector's core tells the observer something, asks a question or shows the progress
// of a long opening without owning a window: the main window shows message boxes and a progress
// dialog, tests record the texts and answer from a script.

#include <QString>

class TCorrectorPrompts {
public:
    virtual ~TCorrectorPrompts() = default;
    virtual void ShowMessage(const QString& Text) = 0;
    // A Yes/No question whose answer is No unless the observer chooses Yes: the default button
    // (Enter) and closing the box keep the files as they are.
    virtual bool Confirm(const QString& Caption, const QString& Text) = 0;
    // The part of a long opening done so far, 0 to 100.
    virtual void Progress(int Percent) { (void)Percent; }
};
