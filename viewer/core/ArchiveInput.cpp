#include "ArchiveInput.h"

#include "MiscLib.h"
#include "StationError.h"

TArchiveInput::TArchiveInput(const QString& Name) : m_file(ResolvePathNoCase(Name))
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw InOutError(
            QStringLiteral("Не удалось открыть файл %1: %2").arg(Name, m_file.errorString()));
    m_text.AssignTextStream(&m_file);
    m_text.Reset();
}

bool TArchiveInput::SkipToLineWith(const QByteArray& Marker, QByteArray* Line)
{
    while (!m_text.Eof()) {
        const QByteArray line = m_text.ReadLn();
        if (line.contains(Marker)) {
            if (Line)
                *Line = line;
            return true;
        }
    }
    return false;
}
