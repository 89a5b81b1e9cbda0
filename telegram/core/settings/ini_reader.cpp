/*
 * Feeds each name/value pair that inih reports into one map through a static callback, then
 * answers every typed getter from that map by way of get(). All getters therefore share the same
 * case-folded key and fall back to their default the same way when a key is missing.
 */
#include "settings/ini_reader.h"

#include <ini.h>

#include <cstdlib>
#include <locale.h>

IniReader::IniReader(const std::string& fileName)
{
    // inih calls valueHandler once per pair with this object as user data, so the map is complete
    // before the constructor returns.
    m_parseError = ini_parse(fileName.c_str(), valueHandler, this);
}

std::string IniReader::makeKey(const std::string& section, const std::string& name)
{
    // Only ASCII capitals are folded, e.g. section "Sonde0" and name "Name" become "sonde0=name".
    std::string key = section + "=" + name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

int IniReader::valueHandler(void* user, const char* section, const char* name, const char* value)
{
    IniReader* reader = static_cast<IniReader*>(user);
    // operator[] creates an empty entry on first sight; a repeated key appends after a line feed,
    // so "a" then "b" stores "a\nb". Returning 1 tells inih to go on parsing.
    std::string& stored = reader->m_values[makeKey(section, name)];
    if (!stored.empty())
        stored += "\n";
    stored += value;
    return 1;
}

std::string IniReader::get(const std::string& section, const std::string& name,
                           const std::string& defaultValue) const
{
    const auto it = m_values.find(makeKey(section, name));
    return it == m_values.end() ? defaultValue : it->second;
}

std::string IniReader::getString(const std::string& section, const std::string& name,
                                 const std::string& defaultValue) const
{
    const std::string value = get(section, name, "");
    return value.empty() ? defaultValue : value;
}

int IniReader::getInteger(const std::string& section, const std::string& name,
                          int defaultValue) const
{
    // E.g. "1 000" keeps "1000" and gives 1000; a value with no digit, or a missing key, gives the
    // default.
    std::string digits;
    for (char c : get(section, name, ""))
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.empty())
        return defaultValue;
    char* end = nullptr;
    const long number = std::strtol(digits.c_str(), &end, 0);
    return end > digits.c_str() ? int(number) : defaultValue;
}

double IniReader::getReal(const std::string& section, const std::string& name,
                          double defaultValue) const
{
    // One C numeric locale, made on the first call and kept, so "2.5" reads as 2.5 even where the
    // process locale uses ','.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    const std::string value = get(section, name, "");
    const char* begin = value.c_str();
    char* end = nullptr;
    const double number = strtod_l(begin, &end, cLocale);
    // Trailing text is ignored: "8.0 Hz" gives 8.0.
    return end > begin ? number : defaultValue;
}

bool IniReader::getBoolean(const std::string& section, const std::string& name,
                           bool defaultValue) const
{
    // Lowercased first so "Yes" or "ON" match the words below.
    std::string value = get(section, name, "");
    for (char& c : value)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    if (value == "true" || value == "yes" || value == "on" || value == "1")
        return true;
    if (value == "false" || value == "no" || value == "off" || value == "0")
        return false;
    return defaultValue;
}
