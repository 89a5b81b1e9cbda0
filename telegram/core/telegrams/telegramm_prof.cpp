/*
 * Builds the fixed-column profile text for one launch. `encode` writes the header and column line,
 * then a row for each extrapolated standard isobaric surface, then one row per profile level.
 * `save` writes the result under a name chosen by `abPartsOnly`. For levels without their own
 * radar sample, the rows take range, angles, height and pressure from the launch's interpolating
 * accessors. Every field is built with `column_format::field` or `missing`, so measured, gap and
 * extrapolated rows share one set of column widths.
 */
#include "telegrams/telegramm_prof.h"

#include "base/angles.h"
#include "base/command_line_flags.h"
#include "launch/launch_info.h"
#include "profile/isobar_extrapolation.h"
#include "telegrams/column_format.h"

#include <QDate>
#include <QTime>

#include <cmath>

using column_format::field;
using column_format::missing;

namespace {

const char* const crlf = "\r\n";

// Wind direction and speed of -1 mean "no wind".
bool no_wind(float value)
{
    // -1 is matched with a tolerance of 0.005 rather than exactly. So -1.002 still counts as no
    // wind, while -0.99 does not.
    return std::fabs(value + 1.0f) < 0.005f;
}

} // namespace

const char* const telegramm_prof::column_line =
    "   t      d     h       P      E      A      D     V      T  U   TD  SP";

telegramm_prof::telegramm_prof(launch_info* l)
{
    set_launch(l);
}

void telegramm_prof::encode_header()
{
    // `launch` is dereferenced without a check; `encode`, the caller shown, returns early when it
    // is null.
    const launch_info& l = *launch;
    const QDate date(l.start_year, l.start_month, l.start_day);
    const QTime time(l.start_hour, l.start_minute);
    text = QStringLiteral("Индекс станции : %1").arg(l.station_index) + crlf;
    // The date and both time lines are dropped together when either part is invalid (for example a
    // `start_month` of 13), so the header never carries half a date.
    if (date.isValid() && time.isValid()) {
        text += "Дата выпуска : " + date.toString("dd.MM.yyyy") + crlf;
        text += "Местное время выпуска : " + time.toString("hh:mm") + crlf;
        text += "Время выпуска по ВСВ : " + time.toString("hh:mm") + crlf;
    }
    text +=
        QStringLiteral("Код облачности : %1").arg(column_format::station_text(l.nebulosity_code)) +
        crlf;
    text += QStringLiteral("Код радиозонда : %1").arg(l.sonde_type) + crlf;
    text += QStringLiteral("Приземная ошибка температуры : %1 ГРАД.")
                .arg(QString::number(l.ground_temperature_error, 'g', 6)) +
            crlf;
    text += QStringLiteral("Приземная ошибка влажности   : %1 %")
                .arg(QString::number(l.ground_humidity_error, 'g', 6)) +
            crlf;
    text += QStringLiteral("Версия ПО обработки: %1 ")
                .arg(QString::asprintf(" %01d.%02d.%02d", 1, 1, 33)) +
            crlf;
    text += QLatin1String(column_line) + crlf;
}

QString telegramm_prof::extrapolated_row(float height, float pressure)
{
    // The leading "   0" fills the same four-wide time column that `level_row` writes with "%4d".
    // Every column except height and pressure is slashes, so these rows line up with the measured
    // rows.
    return QStringLiteral("   0") + missing(1, "//////") + field(height, 1, 5, 0) +
           field(pressure, 1, 7, 2) + missing(1, "//////") + missing(1, "//////") +
           missing(1, "////// /////") + missing(1, "//////") + missing(1, "//") +
           missing(1, "////") + " " + crlf;
}

QString telegramm_prof::level_row(int k)
{
    const profile_level& lv = launch->levels[k];
    // A gap level is printed only when it is a standard isobar or standard height. Otherwise the
    // empty string makes `encode` append nothing for it.
    if (lv.no_meteo && !lv.std_isobar && !lv.std_height)
        return QString();
    QString row = QString::asprintf("%4d", column_format::whole_seconds(lv.time));

    // A level without its own radar sample takes its coordinates from its neighbours in time.
    const bool own = static_cast<int>(lv.range) != 0;
    const float range = own ? lv.range : launch->slant_range_at(k);
    const float azimuth = degrees(own ? lv.azimuth : launch->azimuth_at(k));
    const float elevation = degrees(own ? lv.elevation : launch->elevation_at(k));
    const float height = own ? lv.height : launch->height_at(k);
    const float pressure = own ? lv.pressure : launch->pressure_at(k);

    // A gap row keeps time, height and pressure. Range, both angles, wind, temperature with
    // humidity and dew point are slashes, and no marks are appended.
    if (lv.no_meteo) {
        row += missing(1, "//////") + field(height, 1, 5, 0) + field(pressure, 1, 7, 2) +
               missing(1, "//////") + missing(1, "//////") + missing(1, "////// /////") +
               missing(1, "////// //") + missing(1, "////");
        return row + crlf;
    }
    row += field(range, 1, 6, 0) + field(height, 1, 5, 0) + field(pressure, 1, 7, 2) +
           field(elevation, 1, 6, 2) + field(azimuth, 1, 6, 2);
    // Either value at -1 blanks the whole wind pair, so a level with a direction but no speed
    // prints neither.
    if (no_wind(lv.wind_direction) || no_wind(lv.wind_speed))
        row += missing(1, "////// /////");
    else
        row += field(lv.wind_direction, 1, 6, 2) + field(lv.wind_speed, 1, 5, 2);
    row += field(lv.temperature, 1, 6, 2) + field(lv.humidity, 1, 2, 0) +
           field(lv.dew_point_depression, 1, 4, 1);
    return row + " " + profile_marks(lv) + crlf;
}

void telegramm_prof::encode()
{
    // Without a launch, `text` is left as it was.
    if (!launch)
        return;
    encode_header();
    // Extrapolated surfaces go in before the measured levels, so their rows precede the first
    // level's row.
    for (const extrapolated_isobar& isobar : missing_standard_isobars(*launch))
        text += extrapolated_row(isobar.height, isobar.pressure);
    for (int k = 0; k < static_cast<int>(launch->levels.size()); ++k)
        text += level_row(k);
}

bool telegramm_prof::save()
{
    // Clearing `path` first means a failed write cannot leave behind the name from an earlier
    // save.
    path.clear();
    return save_as(abPartsOnly ? QStringLiteral("prof") : QStringLiteral("prof.1"), &path);
}
