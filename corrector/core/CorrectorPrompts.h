#pragma once
// How the corrector's core tells the observer something without owning a window: the main
// window shows a message box, tests record the texts.

#include <QString>

class TCorrectorPrompts {
public:
    virtual ~TCorrectorPrompts() = default;
    virtual void ShowMessage(const QString& Text) = 0;
};
