#include "support/prompt_recorder.h"

bool prompt_recorder::question(const QString& title, const QString& text)
{
    questions << title + "|" + text;
    return answer;
}

void prompt_recorder::warning(const QString& title, const QString& text)
{
    warnings << title + "|" + text;
}

void prompt_recorder::progress(int percent)
{
    steps.push_back(percent);
}

QStringList prompt_recorder::warning_titles() const
{
    QStringList titles;
    for (const QString& w : warnings)
        titles << w.section('|', 0, 0);
    return titles;
}
