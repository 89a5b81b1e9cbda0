#pragma once
// Key filters of the initial-data edits: each says which typed characters an edit takes. A
// refused key gives a null character (the window beeps and drops it). Paste is not filtered:
// the checks of the saves catch what it brings.

#include <QChar>
#include <QString>

enum class TKeyFilter {
    Digit,        // 0-9
    DigitSlash,   // 0-9 and '/'
    Integer,      // 0-9 and '-' anywhere
    UnsignedReal, // 0-9 and one '.'; ',' becomes '.'
    SignedReal,   // as UnsignedReal, and '-' with the caret at the start
};

// The character the edit takes for Key (backspace always passes), or a null character. Text is
// the edit's whole text and Caret the caret position.
QChar FilterKey(TKeyFilter Filter, QChar Key, const QString& Text, int Caret);
