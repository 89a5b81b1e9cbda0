/*
 * Implements the corrector's questions with Qt's standard message, input, file and progress
 * dialogs, each parented to the widget given at construction. Text for message and question boxes
 * first passes through shown, which turns each carriage return into a line feed. The progress box
 * is created on the first report below 100 and destroyed by a report of 100 or more. A later long
 * opening therefore gets a fresh box and a fresh one-second delay.
 */
#include "CorrectorDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// The station's messages use "\r" for a line break.
QString shown(QString Text)
{
    // The parameter is taken by value, so replace changes only this copy and returns it; for
    // example "a\rb" becomes "a\nb".
    return Text.replace('\r', '\n');
}

} // namespace

TMessageBoxDialogs::TMessageBoxDialogs(QWidget* Parent) : m_parent(Parent) {}

TMessageBoxDialogs::~TMessageBoxDialogs() = default;

bool TMessageBoxDialogs::Confirm(const QString& Caption, const QString& Text)
{
    // The default button is No, so pressing Enter without a choice declines; only the Yes button
    // gives true.
    return QMessageBox::question(m_parent, Caption, shown(Text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void TMessageBoxDialogs::Progress(int Percent)
{
    // Any value of 100 or more, for example 150, destroys the box; when no box exists the reset
    // does nothing, so a finish report without a box is allowed.
    if (Percent >= 100) {
        m_progress.reset();
        return;
    }
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(QString::fromUtf8("Чтение выпуска..."),
                                                       QString(), 0, 100, m_parent);
        m_progress->setWindowTitle(QApplication::applicationDisplayName());
        m_progress->setWindowModality(Qt::WindowModal);
        // Without a cancel button the reading cannot be stopped from the box, and window modality
        // blocks the main window while the box shows.
        m_progress->setCancelButton(nullptr);
        // The box appears only if the work is still running one second after the setValue(0) that
        // follows; a short opening shows nothing.
        m_progress->setMinimumDuration(1000);
        m_progress->setValue(0); // the second starts now
    }
    m_progress->setValue(Percent);
}

void TMessageBoxDialogs::ShowMessage(const QString& Text)
{
    QMessageBox::information(m_parent, QApplication::applicationDisplayName(), shown(Text));
}

std::optional<QString> TMessageBoxDialogs::AskText(const QString& Caption, const QString& Prompt,
                                                   const QString& Preset)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, Caption, Prompt, QLineEdit::Normal, Preset, &ok);
    // ok is false only when the box was cancelled; an accepted box returns its text even when that
    // text is empty.
    if (!ok)
        return std::nullopt;
    return text;
}

TCorrectorDialogs::Answer TMessageBoxDialogs::AskYesNoCancel(const QString& Caption,
                                                             const QString& Text)
{
    // No default button is passed here, unlike Confirm; any result other than Yes or No, Cancel
    // included, becomes Answer::Cancel.
    switch (QMessageBox::question(m_parent, Caption, shown(Text),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

bool TMessageBoxDialogs::AskYesNo(const QString& Caption, const QString& Text)
{
    return QMessageBox::question(m_parent, Caption, shown(Text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString TMessageBoxDialogs::ChooseLaunch(const QString& Folder)
{
    // The details view, and no folder creation, as the station's open dialogs show it.
    QFileDialog dialog(m_parent, QString::fromUtf8("Выбор выпуска"), Folder,
                       QString::fromUtf8("Файл начальных данных (*.info)"));
    // Qt's own dialog is used instead of the platform's, so the detail view and ReadOnly, which
    // hides folder creation, take effect.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("info");
    // Cancelling, or an accepted dialog with no selected file, returns an empty string, as the
    // interface documents for a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
