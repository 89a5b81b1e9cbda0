#include "telegrams/column_format.h"

#include <QTextCodec>

#include <charconv>
#include <cmath>
#include <string>

namespace column_format {

QString fixed(double value, int width, int precision)
{
    if (!std::isfinite(value))
        return QString::asprintf("%*f", width, value);
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string digits(buffer, result.ptr);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.erase(0, 1);
    std::string whole = digits, fraction;
    const std::size_t dot = digits.find('.');
    if (dot != std::string::npos) {
        whole = digits.substr(0, dot);
        fraction = digits.substr(dot + 1);
    }
    const bool round_up = static_cast<int>(fraction.size()) > precision && fraction[precision] >= '5';
    fraction.resize(precision, '0');
    std::string number = whole + fraction;  // the magnitude in units of the last printed place
    if (round_up) {
        int i = static_cast<int>(number.size()) - 1;
        for (; i >= 0 && number[i] == '9'; --i)
            number[i] = '0';
        if (i >= 0)
            ++number[i];
        else
            number.insert(number.begin(), '1');
    }
    std::string text = number.substr(0, number.size() - precision);
    if (precision > 0)
        text += '.' + number.substr(number.size() - precision);
    if (negative)
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.c_str()).rightJustified(width);
}

QString field(double value, int blanks, int width, int precision)
{
    const QString number = fixed(value, 0, precision);
    const int room = blanks + width - (blanks > 0 ? 1 : 0);
    if (number.size() <= room)
        return number.rightJustified(blanks + width);
    return QString(blanks > 0 ? 1 : 0, QLatin1Char(' ')) + number;
}

QString missing(int blanks, const char* slashes)
{
    return QString(blanks, QLatin1Char(' ')) + QLatin1String(slashes);
}

int whole_seconds(float time)
{
    return static_cast<int>(std::fabs(time) + 0.5f);
}

QString station_text(const char* cp1251)
{
    return QTextCodec::codecForName("Windows-1251")->toUnicode(cp1251);
}

}  // namespace column_format
