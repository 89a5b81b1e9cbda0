/*
 * Opens one archive file read-only, its name resolved regardless of letter case, and reads it line
 * by line while counting lines. It builds the errors and warnings that name the file and the line.
 * Skipped bad lines are counted and only the first is remembered. Too many bad lines, or no table
 * row early in a file of a named kind, refuse the file with TNotATableError.
 */
#include "loaders/ArchiveInput.h"

#include "MiscLib.h"

#include <QFileInfo>

namespace {

// The most of a bad line a warning shows: a line of a file that is no table can be long.
const int ShownLineLength = 120;

} // namespace

TArchiveInput::TArchiveInput(const QString& Name, const QString& Kind)
    : m_file(ResolvePathNoCase(Name)), m_fileName(QFileInfo(m_file.fileName()).fileName()),
      m_kind(Kind)
{
    // The error names the file as asked for, with Qt's reason.
    if (!m_file.open(QIODevice::ReadOnly))
        throw InOutError(
            QStringLiteral("Не удалось открыть файл %1: %2").arg(Name, m_file.errorString()));
    // Whether the last line has its line end: a file cut by a crash lacks it.
    char last = '\n';
    // An empty file keeps '\n' and counts as ending in a line end; the seek moves the file
    // position, so it comes before the text reader is attached and reset.
    if (m_file.size() > 0 && m_file.seek(m_file.size() - 1) && m_file.getChar(&last))
        m_endsWithLineEnd = last == '\r' || last == '\n';
    m_text.AssignTextStream(&m_file);
    m_text.Reset();
}

QByteArray TArchiveInput::ReadLn()
{
    // Checked before each read: with a kind given and no row counted after MaxBadLines lines, the
    // file is refused; an empty kind turns this off.
    if (!m_kind.isEmpty() && m_rows == 0 && m_lineNumber >= MaxBadLines)
        refuse(QStringLiteral("в первых %1 строках нет ни одной строки таблицы").arg(MaxBadLines));
    m_line = m_text.ReadLn();
    ++m_lineNumber;
    return m_line;
}

bool TArchiveInput::SkipToLineWith(const QByteArray& Marker, QByteArray* Line)
{
    while (!Eof()) {
        const QByteArray line = ReadLn();
        if (line.contains(Marker)) {
            if (Line)
                *Line = line;
            return true;
        }
    }
    return false;
}

QString TArchiveInput::where(const StationError& Reason) const
{
    // The line number is that of the last line read.
    return QStringLiteral("%1, строка %2: %3")
        .arg(m_fileName, QString::number(m_lineNumber), Reason.message());
}

QString TArchiveInput::LineText() const
{
    const QString text = FromCp1251(m_line);
    // A line over 120 characters shows its first 120 and then "...".
    return text.size() > ShownLineLength ? text.left(ShownLineLength) + "..." : text;
}

TextReadError TArchiveInput::LineError(const StationError& Reason) const
{
    QString text = where(Reason);
    // A fatal line error also reports how many bad lines were skipped before it and where the
    // first one was.
    if (m_badLines > 0)
        text += "\n" + QStringLiteral("Перед этим пропущено строк с ошибками: %1, первая: %2")
                           .arg(m_badLines)
                           .arg(m_firstBad);
    return TextReadError(text);
}

void TArchiveInput::BadLine(const StationError& Reason)
{
    if (++m_badLines == 1)
        m_firstBad = where(Reason) + "\n" + LineText();
    // Reaching MaxBadLines bad lines refuses the whole file as not a table.
    if (m_badLines >= MaxBadLines)
        refuse(QStringLiteral("%1 строк с ошибками чтения, первая из них: %2")
                   .arg(m_badLines)
                   .arg(m_firstBad));
}

QString TArchiveInput::BadLinesWarning(const QString& Title) const
{
    // With no bad lines the result is empty, so warning() shows nothing.
    if (m_badLines == 0)
        return QString();
    return Title + "\n" + m_firstBad + "\n" +
           QStringLiteral("Пропущено строк с ошибками: %1").arg(m_badLines);
}

void TArchiveInput::refuse(const QString& Why) const
{
    throw TNotATableError(
        QStringLiteral("Файл %1 не похож на таблицу %2: %3").arg(m_fileName, m_kind, Why));
}
