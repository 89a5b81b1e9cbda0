#include "base/logger.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace {

unsigned char loggingEnabled = 1;

// Lines logged but not yet in the file, and how many Buffered objects keep them back.
std::string pending;
int bufferedDepth = 0;

constexpr std::size_t max_text = 254;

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

// The time stamp, formatted once per second: the pipeline may log thousands of lines in one.
const std::string& currentStamp()
{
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

// Appends the pending lines to the log file (or, with "w", empties it first). The file stays
// open for appending between writes; it is opened again whenever the name, or the working
// folder a relative name depends on, has changed. Lines that cannot be written are lost,
// silently.
void writePending(const char* mode)
{
    static std::FILE* file = nullptr;
    static std::string openPath;
    std::string path = logFileName();
    if (path.empty() || path[0] != '/') {
        char folder[4096];
        if (!getcwd(folder, sizeof folder)) {
            pending.clear();
            return;
        }
        path = std::string(folder) + "/" + path;
    }
    if (file && (path != openPath || mode[0] == 'w')) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file) {
        file = std::fopen(path.c_str(), mode);
        // Unbuffered: the lines go out in one write, which another program appending to the
        // same log (a second run in the same folder) cannot split.
        if (file)
            std::setvbuf(file, nullptr, _IONBF, 0);
        openPath = path;
    }
    if (file) {
        const std::size_t written = std::fwrite(pending.data(), 1, pending.size(), file);
        // A failed write (a full disk, a removed folder) is retried on a fresh open next time;
        // after emptying the file, it is opened again for appending, as another run appends.
        if (written != pending.size() || std::fflush(file) != 0 || mode[0] == 'w') {
            std::fclose(file);
            file = nullptr;
        }
    }
    pending.clear();
}

void addLine(const char* text, std::size_t length)
{
    pending += currentStamp();
    pending += ":\t";
    pending.append(text, length);
    pending += '\n';
    if (bufferedDepth == 0)
        writePending("a");
}

// Whether every conversion of the format is one that formatText does itself: %% and d, i, u
// (with l, ll or z), s, c and f, without flags, width or precision.
bool simpleFormat(const char* format)
{
    for (const char* f = std::strchr(format, '%'); f; f = std::strchr(f + 1, '%')) {
        ++f;
        if (*f == '%')
            continue;
        const bool integerLength = *f == 'l' || *f == 'z';
        if (f[0] == 'l' && f[1] == 'l')
            ++f;
        if (integerLength)
            ++f;
        if (*f == '\0' || !std::strchr(integerLength ? "diu" : "diuscf", *f))
            return false;
    }
    return true;
}

// %f of a value: what printf writes, six decimals rounded half to even. The values logged are
// mostly floats, which are done exactly in integer arithmetic (mantissa times a million, shifted
// by the exponent); anything else goes to to_chars. Returns the end of the text.
char* writeFixed6(char* out, char* end, double value)
{
    const float single = static_cast<float>(value);
    if (static_cast<double>(single) != value || !(std::fabs(value) < 1.0e12))
        return std::to_chars(out, end, value, std::chars_format::fixed, 6).ptr;
    // The float is mantissa * 2^-shift.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xff);
    const std::uint64_t mantissa = biased ? (bits & 0x7fffffu) | 0x800000u : bits & 0x7fffffu;
    const int shift = biased ? 150 - biased : 149;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * 1000000u;
    std::uint64_t millionths = 0; // values below 2^-100 round to 0
    if (shift <= 0) {
        millionths = static_cast<std::uint64_t>(scaled << -shift);
    } else if (shift < 100) {
        millionths = static_cast<std::uint64_t>(scaled >> shift);
        const unsigned __int128 rest =
            scaled - (static_cast<unsigned __int128>(millionths) << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (millionths & 1) != 0))
            ++millionths;
    }
    if (std::signbit(value))
        *out++ = '-';
    out = std::to_chars(out, end, millionths / 1000000).ptr;
    *out++ = '.';
    std::uint64_t decimals = millionths % 1000000;
    for (int i = 5; i >= 0; --i, decimals /= 10)
        out[i] = static_cast<char>('0' + decimals % 10);
    return out + 6;
}

// The same text as vsnprintf(out, max_text + 1, format, args) gives, faster for the common
// conversions.
void formatText(char (&out)[max_text + 1], const char* format, va_list args)
{
    if (!simpleFormat(format)) {
        std::vsnprintf(out, sizeof out, format, args);
        return;
    }
    char* p = out;
    char* const end = out + max_text;
    const auto put = [&p, end](const char* text, std::size_t n) {
        n = std::min<std::size_t>(n, static_cast<std::size_t>(end - p));
        std::memcpy(p, text, n);
        p += n;
    };
    char number[400]; // the longest double in %f: 309 digits, sign, point and 6 decimals
    for (const char* f = format; *f && p < end; ++f) {
        if (*f != '%') {
            *p++ = *f;
            continue;
        }
        ++f;
        int longs = 0;
        for (; *f == 'l'; ++f)
            ++longs;
        const bool sized = *f == 'z';
        if (sized)
            ++f;
        std::to_chars_result r{number, std::errc()};
        switch (*f) {
        case '%':
            *p++ = '%';
            break;
        case 'd':
        case 'i':
            if (sized)
                r = std::to_chars(number, number + sizeof number, va_arg(args, std::ptrdiff_t));
            else if (longs == 0)
                r = std::to_chars(number, number + sizeof number, va_arg(args, int));
            else if (longs == 1)
                r = std::to_chars(number, number + sizeof number, va_arg(args, long));
            else
                r = std::to_chars(number, number + sizeof number, va_arg(args, long long));
            put(number, r.ptr - number);
            break;
        case 'u':
            if (sized)
                r = std::to_chars(number, number + sizeof number, va_arg(args, std::size_t));
            else if (longs == 0)
                r = std::to_chars(number, number + sizeof number, va_arg(args, unsigned));
            else if (longs == 1)
                r = std::to_chars(number, number + sizeof number, va_arg(args, unsigned long));
            else
                r = std::to_chars(number, number + sizeof number, va_arg(args, unsigned long long));
            put(number, r.ptr - number);
            break;
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!text)
                text = "(null)";
            put(text, std::strlen(text));
            break;
        }
        case 'c':
            *p++ = static_cast<char>(va_arg(args, int));
            break;
        case 'f':
            put(number, writeFixed6(number, number + sizeof number, va_arg(args, double)) - number);
            break;
        }
    }
    *p = '\0';
}

} // namespace

Logger::Logger()
{
    loggingEnabled = 1;
}

Logger* Logger::instance()
{
    static Logger* logger = new Logger;
    return logger;
}

void Logger::start()
{
    openLogFile();
}

void Logger::setEnabled(unsigned char enabled)
{
    loggingEnabled = enabled;
}

bool Logger::enabled() const
{
    return loggingEnabled != 0;
}

const std::string& Logger::fileName() const
{
    return logFileName();
}

std::string Logger::timestamp()
{
    return currentStamp();
}

void Logger::flush()
{
    if (!pending.empty())
        writePending("a");
}

Logger::Buffered::Buffered()
{
    ++bufferedDepth;
}

Logger::Buffered::~Buffered()
{
    if (--bufferedDepth == 0)
        Logger::instance()->flush();
}

void Logger::openLogFile()
{
    if (!loggingEnabled)
        return;
    flush();
    logFileName() = "log.txt";
    pending = currentStamp() + ":\tstart\n";
    writePending("w");
    log("DRZ: start");
    log("%s", logFileName().c_str());
}

void Logger::log(const char* format, ...)
{
    if (!loggingEnabled)
        return;
    char buffer[max_text + 1];
    va_list args;
    va_start(args, format);
    formatText(buffer, format, args);
    va_end(args);

    // One line: the text up to its end, without its line ends.
    char text[max_text];
    std::size_t length = 0;
    for (const char* c = buffer; *c; ++c)
        if (*c != '\n')
            text[length++] = *c;
    addLine(text, length);
}
