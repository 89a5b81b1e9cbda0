#pragma once
// The questions the corrector's window asks: messages, input boxes, Yes/No(/Cancel) boxes, the
// open dialog and the progress of a long opening. The window asks through this interface so
// that tests can answer instead of an observer; TMessageBoxDialogs is the interactive one.

#include "CorrectorPrompts.h"

#include <QString>

#include <memory>
#include <optional>

class QProgressDialog;
class QWidget;

class TCorrectorDialogs : public TCorrectorPrompts {
public:
    enum class Answer {
        Yes,
        No,
        Cancel
    };
    // An input box preset to Preset; no value when cancelled.
    virtual std::optional<QString> AskText(const QString& Caption, const QString& Prompt,
                                           const QString& Preset) = 0;
    virtual Answer AskYesNoCancel(const QString& Caption, const QString& Text) = 0;
    virtual bool AskYesNo(const QString& Caption, const QString& Text) = 0;
    // The launch description file to open, starting in Folder; empty when cancelled.
    virtual QString ChooseLaunch(const QString& Folder) = 0;
};

class TMessageBoxDialogs : public TCorrectorDialogs {
public:
    explicit TMessageBoxDialogs(QWidget* Parent);
    ~TMessageBoxDialogs() override;
    void ShowMessage(const QString& Text) override;
    bool Confirm(const QString& Caption, const QString& Text) override;
    // A progress box that shows when the work takes more than a second; 100 closes it.
    void Progress(int Percent) override;
    std::optional<QString> AskText(const QString& Caption, const QString& Prompt,
                                   const QString& Preset) override;
    Answer AskYesNoCancel(const QString& Caption, const QString& Text) override;
    bool AskYesNo(const QString& Caption, const QString& Text) override;
    QString ChooseLaunch(const QString& Folder) override;

private:
    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_progress;
};
