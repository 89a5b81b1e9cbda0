/*
 * Builds the source-data table for one launch. `encode` appends a header (launch date, surface
 * wind and pressure, station position, index), then one row per level from `level_row`. `save`
 * writes it as "RAW". Unlike the profile file, `encode_header` appends to `text` instead of
 * replacing it.
 */
#include "telegrams/telegramm_raw.h"

#include "base/angles.h"
#include "launch/launch_info.h"
#include "telegrams/column_format.h"

#include <QDate>
#include <QTime>

using column_format::field;
using column_format::missing;

namespace {

const char* const crlf = "\r\n";

} // namespace

telegramm_raw::telegramm_raw(launch_info* l)
{
    set_launch(l);
}

bool telegramm_raw::save()
{
    return save_as(QStringLiteral("RAW"));
}

void telegramm_raw::encode_header()
{
    const launch_info& l = *launch;
    const QDate date(l.start_year, l.start_month, l.start_day);
    const QTime time(l.start_hour, l.start_minute);
    // With an invalid date or time, the title line is left out entirely.
    if (date.isValid() && time.isValid())
        text += "ИСХОДНЫЕ ДАННЫЕ ЗОНДИРОВАНИЯ ЗА " + date.toString("dd.MM.yyyy") + " " +
                time.toString("hh:mm") + "\n";
    text += "ПРИЗЕМНЫЙ ВЕТЕР (D V) : " + column_format::fixed(l.ground_wind_direction, 3, 0) + " " +
            column_format::fixed(l.ground_wind_speed, 2, 0) + crlf;
    text += "ПРИЗЕМНОЕ ДАВЛЕНИЕ : " + column_format::fixed(l.ground_pressure, 6, 1) + crlf;
    text += QStringLiteral("РАСПОЛОЖЕНИЕ СТАНЦИИ : ") + crlf;
    // The int casts truncate to whole degrees, so a latitude of 55.9 prints as 55.
    text +=
        QString::asprintf("    ШИРОТА : %3d ДОЛГОТА : %3d", static_cast<int>(l.station_latitude),
                          static_cast<int>(l.station_longitude)) +
        crlf;
    text += QString::asprintf("    ВЫСОТА НАД УРОВНЕМ МОРЯ : %5d", l.station_height) + crlf;
    text += QString::asprintf("СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ : %5d", l.station_index) + crlf;
    text += QStringLiteral("КОД ОБЛАЧНОСТИ : ") + crlf;
    text += QStringLiteral("ВРЕМ     H      D      E      A     T  U") + crlf;
}

QString telegramm_raw::level_row(int k) const
{
    const profile_level& lv = launch->levels[k];
    // Left out are the first level, every standard isobar, any level at time 0, and gap levels
    // that are not standard heights.
    if (k == 0 || lv.std_isobar || lv.time == 0.0f || (lv.no_meteo && !lv.std_height))
        return QString();
    QString row = QString::asprintf("%4d", column_format::whole_seconds(lv.time));
    // A level without its own radar sample takes its coordinates from its neighbours in time.
    const bool own = lv.range != 0.0f;
    row += field(own ? lv.height : launch->height_at(k), 1, 5, 0);
    // A gap row keeps time and height; the remaining five columns are slashes, and it ends there.
    if (lv.no_meteo)
        return row + missing(1, "//////") + missing(1, "//////") + missing(1, "//////") +
               missing(1, "/////") + missing(1, "//") + crlf;
    // The column order here is height, then range, elevation, azimuth, temperature and humidity.
    row += field(own ? lv.range : launch->slant_range_at(k), 1, 6, 0);
    row += field(degrees(own ? lv.elevation : launch->elevation_at(k)), 1, 6, 2);
    row += field(degrees(own ? lv.azimuth : launch->azimuth_at(k)), 1, 6, 2);
    row += field(lv.temperature, 1, 5, 1) + field(lv.humidity, 1, 2, 0);
    return row + crlf;
}

void telegramm_raw::encode()
{
    if (!launch)
        return;
    encode_header();
    for (int k = 0; k < static_cast<int>(launch->levels.size()); ++k)
        text += level_row(k);
}
