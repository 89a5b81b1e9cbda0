#pragma once
// Window utilities: finding a combo entry by its text, and the release open dialog.

#include <QString>
#include <QStringList>

class QComboBox;
class QFileDialog;
class QWidget;

// Index of the first item that equals Text exactly (case counts); -1 when there is none, the
// list is empty or there is no combo.
int ComboIndexOf(const QComboBox* Combo, const QString& Text);

// The open dialog for releases: an existing file only, resizable, and read-only, so that the
// observer cannot create, rename or delete folders from it.
QFileDialog* MakeReleaseOpenDialog(QWidget* Parent);

// A filter in the form "Text|mask|Text|mask..." as the release readers give it, turned into the
// dialog's name filters ("Text (mask)").
QStringList NameFiltersOf(const QString& Filter);
