#pragma once
// An archive file opened for reading: found whatever the letter case of its name, read line
// by line through the text file over a stream, closed when the object goes. It counts the
// lines, so that every read error names the file and the line, and keeps the tally of a
// table whose loader drops bad lines and reads on: the first bad line for the one warning the
// file gives, and the count. A table of MaxBadLines bad lines, or whose first MaxBadLines
// lines hold no row, is refused as not a table of its kind (TNotATableError).

#include "StreamIO.h"
#include "TextReader.h"

#include <QFile>
#include <QString>

// A file that is not a table of the kind its loader reads.
class TNotATableError : public StationError {
public:
    using StationError::StationError;
};

class TArchiveInput {
public:
    static constexpr int MaxBadLines = 100;

    // InOutError naming the file when it cannot be opened. Kind names the table in the
    // refusal ("ТАЭ-3"); a file read without a Kind is never refused.
    explicit TArchiveInput(const QString& Name, const QString& Kind = QString());

    // The text file itself, for reads that span lines; they are not counted as lines.
    TTextFile& Text() { return m_text; }
    bool Eof() { return m_text.Eof(); }
    // The next line without its line end. Raises TNotATableError when a table's first
    // MaxBadLines lines held no row.
    QByteArray ReadLn();
    // Reads lines until one contains Marker (stored in Line when given); false at the end of
    // the file.
    bool SkipToLineWith(const QByteArray& Marker, QByteArray* Line = nullptr);

    // The file's name without its folder, and the number of the line read last (1-based).
    const QString& FileName() const { return m_fileName; }
    int LineNumber() const { return m_lineNumber; }
    // The line read last is the file's last and has no line end: cut short, as a crash
    // leaves a file that was being written.
    bool LineCut() { return !m_endsWithLineEnd && m_text.Eof(); }

    // The line read last as a warning shows it: in CP1251, a long line cut short.
    QString LineText() const;
    // Reason as the read error of the line read last: the file, the line and Reason. When
    // lines were dropped before it, the text tells of them too, so that the error that ends
    // a load is the file's one message.
    TextReadError LineError(const StationError& Reason) const;
    // Text about the whole file: its name, then Text.
    QString FileText(const QString& Text) const { return m_fileName + ": " + Text; }

    // A row was taken from the line read last.
    void RowRead() { ++m_rows; }
    // The line read last is dropped for Reason. The MaxBadLines-th raises TNotATableError.
    void BadLine(const StationError& Reason);
    int BadLines() const { return m_badLines; }
    // The one warning of the dropped lines: Title, the first of them with its reason and its
    // text, and their count. Empty when no line was dropped.
    QString BadLinesWarning(const QString& Title) const;

private:
    [[noreturn]] void refuse(const QString& Why) const;
    // "file, строка N: Reason".
    QString where(const StationError& Reason) const;

    QFile m_file;
    TTextFile m_text;
    QString m_fileName;
    QString m_kind;
    bool m_endsWithLineEnd = true;
    int m_lineNumber = 0;
    QByteArray m_line;
    int m_rows = 0;
    int m_badLines = 0;
    QString m_firstBad; // the first dropped line's error and its text
};
