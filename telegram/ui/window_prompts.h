#pragma once

#include "base/user_prompts.h"

class QProgressBar;
class QWidget;

// The window's answer to the core's prompts: message boxes over `parent` and the status bar's
// progress bar.
class UiPrompts : public UserPrompts {
public:
    UiPrompts(QWidget* parent, QProgressBar* progressBar);

    bool question(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void progress(int percent) override;

private:
    QWidget* parent;
    QProgressBar* progressBar;
};
