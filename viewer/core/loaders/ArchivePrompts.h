#pragma once
// How the archive loaders tell the user something or ask a question without owning a window.
// The main window answers with message boxes and input boxes; tests answer with a recorder.

#include <QString>

#include <exception>
#include <optional>

class TArchivePrompts {
public:
    virtual ~TArchivePrompts() = default;
    // A message the user reads and confirms; the load goes on or has ended as its caller says.
    virtual void ShowMessage(const QString& Text) = 0;
    // A loader's warning about the file it read: what it dropped or how it read the file. A
    // load gives at most one per file, after reading it; the rows it read stay.
    virtual void ShowWarning(const QString& Text) { ShowMessage(Text); }
    // A warning with the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& Text) = 0;
    // A text-input box with Title, Prompt and the input preset to Preset; no value when the
    // user cancels.
    virtual std::optional<QString> AskText(const QString& Title, const QString& Prompt,
                                           const QString& Preset) = 0;
};

// Raised when the user cancels a question that ends the open command without a message.
class TOpenCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "open cancelled"; }
};
