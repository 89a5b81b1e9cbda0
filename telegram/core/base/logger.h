#pragma once

#include <string>

// Drosmin's diagnostic log: one process-wide logger that appends time-stamped single lines to
// "log.txt" in the working folder. It never reports errors and never stops the program.
//
// A line is in the file as soon as log returns, except while a Logger::Buffered object exists:
// a launch pass logs thousands of lines, which are then kept in memory and written at once when
// the pass ends, or earlier through flush (before any message box, so the log tells what led to
// it while the box is open).
class Logger {
public:
    static Logger* instance();

    // Starts the log of this run: empties "log.txt" and writes the start lines.
    void start();
    void openLogFile();

    // printf-style; the text becomes one line (inner line ends removed, at most 254 characters).
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Writes out the lines kept in memory.
    void flush();

    // Keeps the lines in memory from construction to destruction (nested ones to the outermost).
    class Buffered {
    public:
        Buffered();
        ~Buffered();
        Buffered(const Buffered&) = delete;
        Buffered& operator=(const Buffered&) = delete;
    };

    void setEnabled(unsigned char enabled);
    bool enabled() const;

    // Local time as "%Y-%m-%d.%H:%M:%S".
    static std::string timestamp();

    // The file the next line goes to.
    const std::string& fileName() const;

private:
    Logger();
};
