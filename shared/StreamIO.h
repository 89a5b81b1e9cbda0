#pragma once
// A Pascal-style text file over any byte stream: reset (read from the stream's start),
// rewrite (write from the start, without truncating), append (write at the end), with a
// 128-octet buffer. The stream is borrowed: the owner frees it after Close.

#include <QByteArray>
#include <QIODevice>
#include <QString>

class TTextFile {
public:
    enum class Mode {
        Closed,
        Input,
        Output
    };
    static constexpr int BufferSize = 128;

    TTextFile() = default;
    ~TTextFile();
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    // Binds the file to Stream, which must not be null and must be open. Closes a previous binding.
    void AssignTextStream(QIODevice* stream);
    QIODevice* GetTextStream() const;

    void Reset();   // input from the stream's first octet
    void Rewrite(); // output from the stream's first octet; the stream's tail stays
    void Append();  // output after the stream's last octet
    void Close();   // flushes output; the stream stays open where the last access left it
    void Flush();
    Mode mode() const { return m_mode; }

    // Input. Each raises InOutError when the file is not open for reading.
    bool Eof();
    bool Eoln();            // at CR, LF or the end
    bool ReadChar(char& c); // false at the end
    bool PeekChar(char& c);
    QByteArray ReadLn(); // up to CR LF, LF or CR (consumed, not stored)

    // Output. Each raises InOutError when the file is not open for writing.
    void Write(const QByteArray& bytes);
    void Write(const QString& text);               // CP1251
    void WriteLn(const QString& text = QString()); // text and CR LF

private:
    // Closes, then opens the stream in Mode at its first octet or after its last one.
    void open(Mode mode, bool atEnd);
    void requireInput();
    void requireOutput();
    bool fill();

    QIODevice* m_stream = nullptr;
    Mode m_mode = Mode::Closed;
    char m_buffer[BufferSize] = {};
    int m_pos = 0;
    int m_end = 0;
};
