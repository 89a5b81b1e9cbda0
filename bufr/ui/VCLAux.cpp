/*
 * Helpers for Qt widgets: a linear search over a combo box's item texts, the building of a
 * non-native, read-only open dialog for release files, and the turning of pipe-separated filter
 * strings into that dialog's name filters, which the dialog builder uses for its own filters.
 */
#include "VCLAux.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>

int ComboIndexOf(const QComboBox* Combo, const QString& Text)
{
    if (!Combo)
        return -1;
    for (int i = 0; i < Combo->count(); ++i)
        if (Combo->itemText(i) == Text)
            return i;
    return -1;
}

QFileDialog* MakeReleaseOpenDialog(QWidget* Parent)
{
    auto* dialog = new QFileDialog(Parent, QStringLiteral("Выберите выпуск"));
    // The toolkit's own dialog, whose folder-creation button can be taken away.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDefaultSuffix(QStringLiteral("info"));
    dialog->setNameFilters(
        NameFiltersOf(QStringLiteral("Последние выпуски|*.info|Все выпуски|*.info")));
    dialog->setSizeGripEnabled(true);
    // The button is looked up by object name among the non-native dialog's children; when no child
    // has that name, nothing is hidden and the dialog is still returned.
    if (auto* newFolder = dialog->findChild<QAbstractButton*>(QStringLiteral("newFolderButton")))
        newFolder->hide();
    return dialog;
}

QStringList NameFiltersOf(const QString& Filter)
{
    const QStringList parts = Filter.split('|');
    QStringList filters;
    // Parts are taken two at a time, and a trailing text with no mask is dropped. Example:
    // "A|*.info;*.txt" splits into two parts and gives "A (*.info *.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return filters;
}
