#pragma once

// How a release reader asks the observer while it reads: a multi-choice box and a plain
// message. The main window answers with its dialogs, tests with a recorder.

#include <QString>
#include <QStringList>

class TReleaseQuestions {
public:
    virtual ~TReleaseQuestions() = default;
    // A question box with 1 to 4 buttons; returns the number (from 1) of the button pressed,
    // 2 when the box is closed through its frame. defaultButton and cancelButton are button
    // numbers or 0 for none.
    virtual int Ask(const QString& title, const QString& text, const QStringList& buttons,
                    int defaultButton, int cancelButton) = 0;
    virtual void Message(const QString& text) = 0;
    // True when nobody answers (a batch run): a reader then asks no read-error question but
    // fails the load with the read error, so that a damaged release is never sent.
    virtual bool Unattended() const { return false; }
};
