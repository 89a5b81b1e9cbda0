#pragma once

#include <QString>

// Fixed-column number fields of the tables written beside a launch (profile file, TAE-3,
// source data). Numbers are written with '.' whatever the locale, and a value halfway between
// two printed values rounds away from zero, as the station's older programs printed them.
namespace column_format {

// printf "%<width>.<precision>f": the value right-aligned in `width` characters, longer when it
// does not fit. The value rounded is the shortest decimal that reads back as `value`, so 0.25
// gives "0.3" and 12.3455 (to three places) "12.346".
QString fixed(double value, int width, int precision);

// A field of `blanks` leading blanks and a number `width` characters wide. A number that is
// wider takes the leading blanks, one blank always staying, so the field keeps its place in
// the row as long as the number fits; only a number wider than `blanks + width - 1` widens the
// row. With one leading blank this is exactly printf " %<width>.<precision>f".
QString field(double value, int blanks, int width, int precision);

// `blanks` blanks followed by `text`: a missing value in its slash form.
QString missing(int blanks, const char* slashes);

// The time of a level as the tables print it: the absolute value rounded half up to whole
// seconds.
int whole_seconds(float time);

// A text field of the launch description (cloud code, sonde code), stored in CP1251.
QString station_text(const char* cp1251);

}  // namespace column_format
