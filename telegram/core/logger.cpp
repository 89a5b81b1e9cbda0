#include "logger.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace {

unsigned char loggingEnabled = 1;

std::string initialLogFileName()
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M", std::localtime(&now));
    return std::string("logs/Log") + stamp + ".txt";
}

std::string& logFileName()
{
    static std::string name = initialLogFileName();
    return name;
}

} // namespace

Logger::Logger() { loggingEnabled = 1; }

Logger* Logger::instance()
{
    static Logger* logger = new Logger;
    return logger;
}

void Logger::start() { openLogFile(); }

void Logger::setEnabled(unsigned char enabled) { loggingEnabled = enabled; }

bool Logger::enabled() const { return loggingEnabled != 0; }

const std::string& Logger::fileName() const { return logFileName(); }

std::string Logger::timestamp()
{
    // Formatted once per second: the pipeline may log thousands of lines in one.
    static std::time_t last = -1;
    static std::string text;
    const std::time_t now = std::time(nullptr);
    if (now != last) {
        char buffer[80];
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d.%H:%M:%S", std::localtime(&now));
        text = buffer;
        last = now;
    }
    return text;
}

// The log file stays open between lines and is flushed after each one, so every line is in the
// file as soon as log returns without paying an open and a close per line. It is opened again
// whenever the name, or the working folder a relative name depends on, has changed.
void Logger::writeLine(const char* mode, const std::string& text)
{
    static std::FILE* file = nullptr;
    static std::string openPath;
    std::string path = logFileName();
    if (path.empty() || path[0] != '/') {
        char folder[4096];
        if (!getcwd(folder, sizeof folder))
            return;
        path = std::string(folder) + "/" + path;
    }
    if (file && (path != openPath || mode[0] == 'w')) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file) {
        file = std::fopen(path.c_str(), mode);
        if (!file)
            return;
        openPath = path;
    }
    const std::string line = timestamp() + ":\t" + text + "\n";
    std::fwrite(line.data(), 1, line.size(), file);
    if (std::fflush(file) != 0) {
        // A failed write (a full disk, a removed folder) is retried on a fresh open next time.
        std::fclose(file);
        file = nullptr;
    }
}

void Logger::openLogFile()
{
    if (!loggingEnabled)
        return;
    logFileName() = "log.txt";
    writeLine("w", "start");
    log("DRZ: start");
    log("%s", logFileName().c_str());
}

void Logger::log(const char* format, ...)
{
    if (!loggingEnabled)
        return;
    char buffer[255];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);

    std::string text;
    for (const char* c = buffer; *c; ++c)
        if (*c != '\n')
            text += *c;
    writeLine("a", text);
}
