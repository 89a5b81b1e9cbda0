/*
 * TTextFile keeps one 128-octet buffer for either direction. Reads refill it from the stream when
 * it is drained; writes collect octets and hand them over when it fills, on Flush and on Close.
 * Every open path closes first, so pending output reaches the old position before the stream is
 * repositioned. For input, m_pos and m_end mark the next octet and the buffered end; for output,
 * only m_pos, the pending count, is used.
 */
#include "StreamIO.h"

#include "MiscLib.h"
#include "StationError.h"

TTextFile::~TTextFile()
{
    try {
        Close();
    } catch (...) {
        // A failing flush at destruction has nobody to report to.
    }
}

void TTextFile::AssignTextStream(QIODevice* stream)
{
    if (!stream)
        throw StationError(QStringLiteral("Assertion failure (StreamIO: пустой поток)"));
    // Close runs while m_stream still names the previous stream, so any pending output is flushed
    // there and not into the new one.
    Close();
    m_stream = stream;
    m_mode = Mode::Closed;
    m_pos = m_end = 0;
}

QIODevice* TTextFile::GetTextStream() const
{
    if (!m_stream)
        throw StationError(QStringLiteral("Assertion failure (StreamIO: поток не назначен)"));
    return m_stream;
}

void TTextFile::open(Mode mode, bool atEnd)
{
    QIODevice* s = GetTextStream();
    Close();
    if (!s->seek(atEnd ? s->size() : 0))
        throw InOutError(QStringLiteral("Ошибка позиционирования потока"));
    m_mode = mode;
    m_pos = m_end = 0;
}

void TTextFile::Reset()
{
    open(Mode::Input, false);
}

void TTextFile::Rewrite()
{
    open(Mode::Output, false);
}

void TTextFile::Append()
{
    open(Mode::Output, true);
}

void TTextFile::Close()
{
    if (m_mode == Mode::Output)
        Flush();
    m_mode = Mode::Closed;
    m_pos = m_end = 0;
}

void TTextFile::Flush()
{
    if (m_mode != Mode::Output || m_pos == 0)
        return;
    // On a short write m_pos is left as it is, so the same octets stay pending.
    if (m_stream->write(m_buffer, m_pos) != m_pos)
        throw InOutError(QStringLiteral("Ошибка записи в поток: %1").arg(m_stream->errorString()));
    m_pos = 0;
}

void TTextFile::requireInput()
{
    if (m_mode != Mode::Input)
        throw InOutError(QStringLiteral("Файл не открыт для чтения"));
}

void TTextFile::requireOutput()
{
    if (m_mode != Mode::Output)
        throw InOutError(QStringLiteral("Файл не открыт для записи"));
}

bool TTextFile::fill()
{
    if (m_pos < m_end)
        return true;
    // A count of 0 marks the end of the stream; the count never exceeds BufferSize, so the int
    // cast keeps it.
    const qint64 got = m_stream->read(m_buffer, BufferSize);
    if (got < 0)
        throw InOutError(QStringLiteral("Ошибка чтения потока: %1").arg(m_stream->errorString()));
    m_pos = 0;
    m_end = int(got);
    return m_end > 0;
}

bool TTextFile::Eof()
{
    requireInput();
    return !fill();
}

bool TTextFile::Eoln()
{
    char c;
    return !PeekChar(c) || c == '\r' || c == '\n';
}

bool TTextFile::PeekChar(char& c)
{
    requireInput();
    if (!fill())
        return false;
    c = m_buffer[m_pos];
    return true;
}

bool TTextFile::ReadChar(char& c)
{
    if (!PeekChar(c))
        return false;
    ++m_pos;
    return true;
}

QByteArray TTextFile::ReadLn()
{
    requireInput();
    QByteArray line;
    while (fill()) {
        // Take the buffered characters up to the line end in one piece.
        const char* start = m_buffer + m_pos;
        const int available = m_end - m_pos;
        int n = 0;
        while (n < available && start[n] != '\r' && start[n] != '\n')
            ++n;
        line.append(start, n);
        m_pos += n;
        // An n below available means a CR or LF stopped the scan. That octet is consumed, and
        // after a CR a following LF is taken too, with PeekChar refilling the buffer when the CR
        // was the last octet buffered.
        if (n < available) {
            const char end = m_buffer[m_pos++];
            char next;
            if (end == '\r' && PeekChar(next) && next == '\n')
                ++m_pos;
            break;
        }
    }
    return line;
}

void TTextFile::Write(const QByteArray& bytes)
{
    requireOutput();
    for (char c : bytes) {
        // Flushing before storing keeps at most BufferSize octets pending.
        if (m_pos == BufferSize)
            Flush();
        m_buffer[m_pos++] = c;
    }
}

void TTextFile::Write(const QString& text)
{
    Write(ToCp1251(text));
}

void TTextFile::WriteLn(const QString& text)
{
    Write(ToCp1251(text) + "\r\n");
}
