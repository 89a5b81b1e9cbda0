#pragma once
// Answers the window's questions from a script and records its messages, so that the window
// can be driven offscreen.

#include "CorrectorDialogs.h"

#include <QStringList>

#include <deque>
#include <vector>

class TScriptedDialogs : public TCorrectorDialogs {
public:
    void ShowMessage(const QString& Text) override { Messages << Text; }
    // Answers from Confirms in turn, then No (the default answer).
    bool Confirm(const QString& Caption, const QString&) override
    {
        Asked << Caption;
        if (Confirms.empty())
            return false;
        const bool yes = Confirms.front();
        Confirms.pop_front();
        return yes;
    }
    void Progress(int Percent) override { Percents.push_back(Percent); }
    std::optional<QString> AskText(const QString& Caption, const QString&,
                                   const QString& Preset) override
    {
        Asked << Caption;
        Presets << Preset;
        if (Texts.empty())
            return std::nullopt;
        // A queued std::nullopt answers like an empty queue, so a test can script a refusal
        // partway through a sequence of texts.
        const std::optional<QString> answer = Texts.front();
        Texts.pop_front();
        return answer;
    }
    Answer AskYesNoCancel(const QString& Caption, const QString&) override
    {
        Asked << Caption;
        if (Answers.empty())
            return Answer::Cancel;
        const Answer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    bool AskYesNo(const QString& Caption, const QString&) override
    {
        Asked << Caption;
        // There is no queue here, so every yes/no question is answered No.
        return false;
    }
    QString ChooseLaunch(const QString& Folder) override
    {
        // ChosenFrom records the folder offered, and Launch is returned unchanged; it stays empty
        // unless the test set it.
        ChosenFrom = Folder;
        return Launch;
    }

    QStringList Messages, Asked, Presets;
    std::deque<std::optional<QString>> Texts;
    std::deque<Answer> Answers;
    std::deque<bool> Confirms;
    std::vector<int> Percents;
    QString Launch, ChosenFrom;
};
