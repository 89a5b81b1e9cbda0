#include "logger.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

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
    char text[80];
    const std::time_t now = std::time(nullptr);
    std::strftime(text, sizeof text, "%Y-%m-%d.%H:%M:%S", std::localtime(&now));
    return text;
}

void Logger::writeLine(const char* mode, const std::string& text)
{
    // Opened and closed around every line, so each line is on disk when log returns.
    std::FILE* file = std::fopen(logFileName().c_str(), mode);
    if (!file)
        return;
    const std::string line = timestamp() + ":\t" + text + "\n";
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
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
