#pragma once
// An archive file opened for reading: found whatever the letter case of its name, read through
// the text file over a stream, closed when the object goes.

#include "StreamIO.h"

#include <QFile>
#include <QString>

class TArchiveInput {
public:
    // InOutError naming the file when it cannot be opened.
    explicit TArchiveInput(const QString& Name);

    TTextFile& Text() { return m_text; }
    QFile& File() { return m_file; }
    bool Eof() { return m_text.Eof(); }
    QByteArray ReadLn() { return m_text.ReadLn(); }
    // Reads lines until one contains Marker (stored in Line when given); false at the end of
    // the file.
    bool SkipToLineWith(const QByteArray& Marker, QByteArray* Line = nullptr);

private:
    QFile m_file;
    TTextFile m_text;
};
