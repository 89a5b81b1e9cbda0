#pragma once

#include <string>

// Drosmin's diagnostic log: one process-wide logger that appends time-stamped single lines to
// "log.txt" in the working folder. It never reports errors and never stops the program.
class Logger {
public:
    static Logger* instance();

    // Starts the log of this run: empties "log.txt" and writes the start lines.
    void start();
    void openLogFile();

    // printf-style; the text becomes one line (inner line ends removed, at most 254 characters).
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void setEnabled(unsigned char enabled);
    bool enabled() const;

    // Local time as "%Y-%m-%d.%H:%M:%S".
    static std::string timestamp();

    // The file the next line goes to.
    const std::string& fileName() const;

private:
    Logger();
    void writeLine(const char* mode, const std::string& text);
};
