/*
 * Answers the viewer's prompts with Qt message boxes, an input dialog and a non-native open
 * dialog. Every method holds a TArrowCursor for its whole body, so the arrow shows over any wait
 * cursor until the dialog returns. ChooseFile turns the request's "caption|masks" entries into Qt
 * name filters with lower-case variants. It maps the 1-based filter index to and from the dialog.
 * When the file name is a mask, it filters the list through TMaskProxy.
 */
#include "ViewerDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace {

// Masks of a "*.A;*.B" list, in upper and lower case (archives come from Windows).
QStringList masksOf(const QString& Masks)
{
    // Only a mask containing upper-case letters gets a lower-case copy. For example,
    // "*.TAE03;*.txt" gives "*.TAE03", "*.tae03" and "*.txt".
    QStringList out;
    for (const QString& mask : Masks.split(';', Qt::SkipEmptyParts)) {
        out << mask.trimmed();
        if (mask.toLower() != mask)
            out << mask.trimmed().toLower();
    }
    // A mask listed twice, or one that matches another's lower-case copy, is kept once.
    out.removeDuplicates();
    return out;
}

// Shows folders and the files whose names match one of the masks, whatever their case.
class TMaskProxy : public QSortFilterProxyModel {
public:
    // Each wildcard becomes a regular expression matched case-insensitively, so no case variants
    // are needed here.
    TMaskProxy(const QString& Masks, QObject* Parent) : QSortFilterProxyModel(Parent)
    {
        for (const QString& mask : Masks.split(';', Qt::SkipEmptyParts))
            m_masks << QRegularExpression(
                QRegularExpression::wildcardToRegularExpression(mask.trimmed()),
                QRegularExpression::CaseInsensitiveOption);
    }

protected:
    bool filterAcceptsRow(int Row, const QModelIndex& Parent) const override
    {
        const auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        const QModelIndex index = sourceModel()->index(Row, 0, Parent);
        // Folders always pass so that the user can browse. With a source model that is not a
        // file-system model, every row passes.
        if (!model || model->isDir(index))
            return true;
        const QString name = model->fileName(index);
        for (const QRegularExpression& mask : m_masks)
            if (mask.match(name).hasMatch())
                return true;
        return false;
    }

private:
    QList<QRegularExpression> m_masks;
};

// The arrow cursor while the user answers: questions come during loads, under the wait cursor.
struct TArrowCursor {
    // The constructor pushes onto the override-cursor stack and the destructor pops it, so the
    // earlier cursor comes back however the dialog call ends.
    TArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~TArrowCursor() { QApplication::restoreOverrideCursor(); }
    // Not copyable, because a copy would pop the cursor a second time.
    TArrowCursor(const TArrowCursor&) = delete;
    TArrowCursor& operator=(const TArrowCursor&) = delete;
};

} // namespace

void TViewerQtDialogs::ShowMessage(const QString& Text)
{
    const TArrowCursor arrow;
    QMessageBox::information(m_parent, QApplication::applicationDisplayName(), Text);
}

void TViewerQtDialogs::ShowWarning(const QString& Text)
{
    const TArrowCursor arrow;
    QMessageBox::warning(m_parent, QApplication::applicationDisplayName(), Text);
}

bool TViewerQtDialogs::AskYesNo(const QString& Text)
{
    const TArrowCursor arrow;
    // Only the Yes button returns true; any other way of closing the box returns false.
    return QMessageBox::warning(m_parent, QApplication::applicationDisplayName(), Text,
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> TViewerQtDialogs::AskText(const QString& Title, const QString& Prompt,
                                                 const QString& Preset)
{
    const TArrowCursor arrow;
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, Title, Prompt, QLineEdit::Normal, Preset, &ok);
    // Cancel gives no value, while an accepted empty text is returned as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<tFileChoice> TViewerQtDialogs::ChooseFile(const tFileRequest& Request)
{
    const TArrowCursor arrow;
    QFileDialog dialog(m_parent, Request.Title, Request.Folder);
    // ReadOnly keeps the dialog from creating or renaming entries.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters;
    for (const QString& entry : Request.Filters) {
        const QString caption = entry.section('|', 0, 0);
        // For example, "Tables|*.TAE03;*.txt" becomes "Tables (*.TAE03 *.tae03 *.txt)".
        filters << caption + " (" + masksOf(entry.section('|', 1)).join(' ') + ")";
    }
    dialog.setNameFilters(filters);
    // An index outside 1..count leaves the dialog on its first filter.
    if (Request.FilterIndex >= 1 && Request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[Request.FilterIndex - 1]);
    // Only the first extension of a ";" list is used, without its dot. For example, ".tae03;.txt"
    // gives "tae03".
    QString extension = Request.DefaultExtension.section(';', 0, 0);
    if (extension.startsWith('.'))
        extension.remove(0, 1);
    dialog.setDefaultSuffix(extension);
    // A name with "*" or "?" becomes a list filter rather than a preset name. The proxy belongs to
    // the dialog and is freed with it.
    if (Request.FileName.contains('*') || Request.FileName.contains('?'))
        dialog.setProxyModel(new TMaskProxy(Request.FileName, &dialog));
    else if (!Request.FileName.isEmpty())
        dialog.selectFile(Request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    tFileChoice choice;
    choice.Path = dialog.selectedFiles().first();
    // indexOf gives -1 when the chosen filter is not in the list, which makes 0, so the requested
    // index is returned instead.
    choice.FilterIndex = filters.indexOf(dialog.selectedNameFilter()) + 1;
    if (choice.FilterIndex < 1)
        choice.FilterIndex = Request.FilterIndex;
    return choice;
}
