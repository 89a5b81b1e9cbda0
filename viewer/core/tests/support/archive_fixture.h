#pragma once
// Test helpers of the viewer's core: a recorder that answers the loaders' questions, and
// fixture files written into a temporary folder.

#include "loaders/ArchivePrompts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <optional>

// Records every message and question; answers from queues (Yes and cancel when empty).
class PromptRecorder : public TArchivePrompts {
public:
    void ShowMessage(const QString& Text) override;
    void ShowWarning(const QString& Text) override;
    bool AskYesNo(const QString& Text) override;
    std::optional<QString> AskText(const QString& Title, const QString& Prompt,
                                   const QString& Preset) override;

    QStringList messages;
    QStringList warnings;                           // the loaders' warnings about their files
    QStringList questions;                          // the yes/no texts and the text-input prompts
    QStringList presets;                            // the presets of the text-input boxes
    std::deque<bool> yesNoAnswers;                  // Yes when empty
    std::deque<std::optional<QString>> textAnswers; // cancel when empty
};

// A temporary folder holding fixture files.
class FixtureFolder {
public:
    // Writes Lines joined by CR LF (and a final CR LF) in CP1251; returns the file's path.
    QString WriteText(const QString& Name, const QStringList& Lines) const;
    QString WriteBytes(const QString& Name, const QByteArray& Bytes) const;
    QString Path(const QString& Name) const { return m_dir.filePath(Name); }

private:
    QTemporaryDir m_dir;
};
