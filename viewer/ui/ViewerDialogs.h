#pragma once
// The questions and file choices of the viewer's commands. The window asks through this
// interface; TViewerQtDialogs answers with message boxes and the open dialog, tests with a
// script.

#include "loaders/ArchivePrompts.h"

#include <QStringList>

class QWidget;

// One request to the open dialog. Filters are "caption|mask" entries, masks separated by ";".
struct tFileRequest {
    QString Title;
    QStringList Filters;
    int FilterIndex = 1; // 1-based
    QString FileName;    // a name, or a mask of names ("*" and "?", several separated by ";")
    QString DefaultExtension;
    QString Folder;
};

struct tFileChoice {
    QString Path;        // absolute
    int FilterIndex = 1; // the entry chosen in the dialog, 1-based
};

class TViewerDialogs : public TArchivePrompts {
public:
    // The file chosen, or no value when the dialog is cancelled.
    virtual std::optional<tFileChoice> ChooseFile(const tFileRequest& Request) = 0;
};

class TViewerQtDialogs : public TViewerDialogs {
public:
    explicit TViewerQtDialogs(QWidget* Parent) : m_parent(Parent) {}

    void ShowMessage(const QString& Text) override;
    void ShowWarning(const QString& Text) override;
    bool AskYesNo(const QString& Text) override;
    std::optional<QString> AskText(const QString& Title, const QString& Prompt,
                                   const QString& Preset) override;
    // A non-native dialog in detail view that creates no folders; a file-name mask filters the
    // list like the entry's own mask does.
    std::optional<tFileChoice> ChooseFile(const tFileRequest& Request) override;

private:
    QWidget* m_parent;
};
