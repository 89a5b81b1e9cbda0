#pragma once
// Helpers of the corrector's core tests: a recorder of the prompts, and small launches written
// into a temporary folder.

#include "CorrectorPrompts.h"
#include "LaunchRows.h"

#include <QString>
#include <QStringList>

#include <deque>

class TPromptRecorder : public TCorrectorPrompts {
public:
    void ShowMessage(const QString& Text) override { Messages << Text; }
    // Answers from Answers in turn, then No (the default answer).
    bool Confirm(const QString& Caption, const QString& Text) override
    {
        Asked << Caption;
        Questions << Text;
        if (Answers.empty())
            return false;
        const bool yes = Answers.front();
        Answers.pop_front();
        return yes;
    }
    void Progress(int Percent) override { Percents.push_back(Percent); }
    QStringList Messages, Asked, Questions;
    std::deque<bool> Answers;
    std::vector<int> Percents;
};

// The lines of a file's rows, as the lists show them.
QStringList LinesOf(const TRowLines& Lines);

// Writes Lines (CP1251, CR LF) to Path.
void WriteLines(const QString& Path, const QStringList& Lines);
// The file's lines (CP1251, without line ends).
QStringList FileLines(const QString& Path);

// A .info of station 27612 started at 23:30 on 23.11.2026, with an unknown key, a comment line
// that names a key in its text, and the keys in a station's own order.
QStringList SampleInfoLines();

// Waits until the file Path exists (a program started on a launch writes it), however long a
// busy machine makes it take; the test's time-out ends a wait for a file that never comes.
void WaitForFile(const QString& Path);

// A launch "<Folder>/<Name>" with SampleInfoLines(), the telemetry rows "t T U" and the
// coordinate rows "t R Az El" (radians) given.
void WriteLaunch(const QString& Folder, const QString& Name, const QStringList& TU,
                 const QStringList& CRD);
