/*
 * Starts the archive in the current folder and passes messages, and only non-empty warnings, to
 * the prompts when set.
 */
#include "loaders/Archive.h"

#include "loaders/ArchivePrompts.h"

#include <QDir>

TArchive::TArchive() : StartDir(QDir::currentPath()) {}

void TArchive::message(const QString& Text) const
{
    if (m_prompts)
        m_prompts->ShowMessage(Text);
}

void TArchive::warning(const QString& Text) const
{
    if (m_prompts && !Text.isEmpty())
        m_prompts->ShowWarning(Text);
}
