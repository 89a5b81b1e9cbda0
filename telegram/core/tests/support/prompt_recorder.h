#pragma once

// The observer of the tests: answers every question with `answer` and keeps the questions and
// the warnings ("title|text") it was shown and the progress steps reported.

#include "base/user_prompts.h"

#include <QStringList>

#include <vector>

class prompt_recorder : public UserPrompts {
public:
    bool question(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void progress(int percent) override;

    // The titles of the warnings, in order.
    QStringList warning_titles() const;

    bool answer = true;
    QStringList questions;
    QStringList warnings;
    std::vector<int> steps;
};
