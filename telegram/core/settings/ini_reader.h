#pragma once

#include <map>
#include <string>

// A whole INI file parsed once (inih, default options) into a table of values, answering typed
// look-ups with defaults. Sections and names match regardless of case; a key given more than
// once yields its values joined by a line feed. Values are the file's bytes as they stand.
class IniReader {
public:
    explicit IniReader(const std::string& fileName);

    // 0: clean; -1: the file cannot be opened; positive: the line number of the first line that
    // does not parse (the readable lines before and after it are used).
    int parseError() const { return m_parseError; }

    // The stored value when the key exists, even an empty one; else the default.
    std::string get(const std::string& section, const std::string& name,
                    const std::string& defaultValue) const;
    // The stored value when the key exists and is not empty; else the default.
    std::string getString(const std::string& section, const std::string& name,
                          const std::string& defaultValue) const;
    // Every character but the digits is dropped, then the rest is read as a C integer literal
    // (a leading 0 makes it octal); the default when nothing converts.
    int getInteger(const std::string& section, const std::string& name, int defaultValue) const;
    // The value as a decimal number with '.' (whatever the locale); the default when no
    // character converts.
    double getReal(const std::string& section, const std::string& name, double defaultValue) const;
    // true/yes/on/1 and false/no/off/0 in any case; anything else gives the default.
    bool getBoolean(const std::string& section, const std::string& name, bool defaultValue) const;

private:
    static std::string makeKey(const std::string& section, const std::string& name);
    static int valueHandler(void* user, const char* section, const char* name, const char* value);

    int m_parseError;
    std::map<std::string, std::string> m_values;
};
