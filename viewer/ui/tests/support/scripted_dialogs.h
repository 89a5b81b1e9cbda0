#pragma once
// Answers the viewer window's questions and file choices from a script and records what it
// was asked and told, so that the window can be driven offscreen.

#include "ViewerDialogs.h"

#include <QStringList>

#include <deque>
#include <vector>

class TScriptedDialogs : public TViewerDialogs {
public:
    void ShowMessage(const QString& Text) override { Messages << Text; }
    bool AskYesNo(const QString& Text) override
    {
        Asked << Text;
        return Yes;
    }
    std::optional<QString> AskText(const QString& Title, const QString&,
                                   const QString& Preset) override
    {
        Asked << Title;
        return Preset;
    }
    // The next scripted file, with the filter entry it was chosen in; cancel when none is left.
    std::optional<tFileChoice> ChooseFile(const tFileRequest& Request) override
    {
        Requests.push_back(Request);
        if (Files.empty())
            return std::nullopt;
        const tFileChoice choice = Files.front();
        Files.pop_front();
        return choice;
    }

    QStringList Messages, Asked;
    bool Yes = true;
    std::vector<tFileRequest> Requests;
    std::deque<tFileChoice> Files;
};
