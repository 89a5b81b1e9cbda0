/*
 * Lays out the two-column ТАЭ-16 table for one launch. `encode` writes the header, resets the
 * level cursors and the extrapolated-isobar progress, then calls `encode_line` until both column
 * states reach 4 or `max_lines` lines are written. Each line asks the current left and right
 * section for one cell. A section returns an empty cell while it waits, and signals that it is
 * finished through `new_left_table_state` or `new_right_table_state`. The section cursors are
 * indices into `launch->levels`, moved forward with `find_from`.
 */
#include "telegrams/telegramm_tae16.h"

#include "base/logger.h"
#include "launch/launch_info.h"
#include "telegrams/column_format.h"

#include <QDate>
#include <QTime>

#include <cmath>

using column_format::field;
using column_format::fixed;

telegramm_tae16::telegramm_tae16(launch_info* l)
{
    set_launch(l);
    // Set one by one: the two-value constructor drops both values when either is out of range.
    if (l) {
        station.setLatitude(l->station_latitude);
        station.setLongitude(l->station_longitude);
    }
}

bool telegramm_tae16::save()
{
    return save_as("TAE16");
}

namespace {
// Degrees, minutes and seconds of |x|, the total first rounded to 0.1'' (half up) so that no
// part ever reaches 60.
QString dms_text(double x)
{
    // Works in tenths of an arc-second: 36000 per degree, 600 per minute. For example, 55.93336
    // gives 2013601 tenths, which splits into 55°, 56' (33600) and a remainder of 1, printed
    // "0.1''".
    const long long tenths = static_cast<long long>(std::floor(std::fabs(x) * 36000.0 + 0.5));
    const long long degrees = tenths / 36000;
    const long long minutes = tenths % 36000 / 600;
    const long long seconds = tenths % 600;
    return QString::fromUtf8("%1° %2' %3.%4''")
        .arg(degrees)
        .arg(minutes)
        .arg(seconds / 10)
        .arg(seconds % 10);
}

QString cell(const QString& s)
{
    // `leftJustified` pads but does not cut a longer string, so a cell over 37 characters would
    // shift the right column on that line.
    return s.leftJustified(telegramm_tae16::cell_width, QLatin1Char(' '));
}

const QString body_indent = QString(23, QLatin1Char(' '));
} // namespace

QString telegramm_tae16::latitude_text(double latitude)
{
    // Written as a negated range test so that NaN also ends in "///".
    if (!(latitude >= -90.0 && latitude <= 90.0))
        return "///";
    return dms_text(latitude) + (latitude >= 0 ? QString::fromUtf8(" С") : QString::fromUtf8(" Ю"));
}

QString telegramm_tae16::longitude_text(double longitude)
{
    if (!(longitude >= -180.0 && longitude <= 180.0))
        return "///";
    // Only exactly 0 gets no letter; any other longitude in range gets В when positive and З when
    // negative.
    if (longitude == 0)
        return dms_text(longitude);
    return dms_text(longitude) +
           (longitude > 0 ? QString::fromUtf8(" В") : QString::fromUtf8(" З"));
}

void telegramm_tae16::encode_header()
{
    const launch_info& l = *launch;
    const QString hyphens(74, QLatin1Char('-'));
    text = QString::fromUtf8("               ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-16\r\n\r\n");
    text +=
        body_indent + QString::fromUtf8("Широта: ") + latitude_text(station.latitude()) + "\r\n";
    text +=
        body_indent + QString::fromUtf8("Долгота: ") + longitude_text(station.longitude()) + "\r\n";
    const QDate date(l.start_year, l.start_month, l.start_day);
    const QTime time(l.start_hour, l.start_minute);
    // Two empty lines take the place of the date and time lines, so the lines below keep their
    // position.
    if (date.isValid() && time.isValid()) {
        text += body_indent + QString::fromUtf8("Дата: ") + date.toString("dd.MM.yyyy") + "\r\n";
        text += body_indent + QString::fromUtf8("Время: ") + time.toString("hh:mm") + "\r\n";
    } else {
        text += "\r\n\r\n";
    }
    text += body_indent + QString::fromUtf8("Код Облачности: ") +
            column_format::station_text(l.nebulosity_code) + "\r\n";
    // The rate is rounded to hundredths first, then multiplied by 60. For example, 5.004 becomes
    // 5.00, which gives 300.0 м/мин.
    const double rate = round_half_up(launch->mean_ascent_rate() * 100.0f) / 100.0 * 60.0;
    text += body_indent + QString::fromUtf8("Средняя скорость подъема: ") + fixed(rate, 3, 2) +
            QString::fromUtf8(" м/мин\r\n");
    text += body_indent + QString::fromUtf8("Радиозонд: ") + QString::number(l.sonde_type) + "\r\n";
    text += hyphens + "\r\n";
    text += "    H      P     T   U   Td   D    V     H      P     T   U   Td   D    V \r\n";
    text += QString::fromUtf8(
        "    м     гПа   °C   %   °C  град м/с    м     гПа   °C   %   °C  град м/с\r\n");
    text += hyphens + "\r\n";
    text += QString::fromUtf8(
        "Стандартные изобарические поверхности           Стандартные высоты       \r\n");
}

void telegramm_tae16::encode()
{
    if (!launch)
        return;
    encode_header();
    // The column states, `ground_line` and the section title flags are not reset here; they start
    // from their member initialisers.
    isobar_it = stdh_it = windsp_it = tsp_it = tropo_it = wshear_it = maxw_it = 0;
    next_missing_isobar = 0;
    missing_isobars = missing_standard_isobars(*launch);
    // Starting as done when the list is empty keeps `process_ltable_isobar` from indexing an empty
    // vector.
    missing_isobars_done = missing_isobars.empty();
    // `max_lines` bounds the loop even if a column never reaches state 4.
    for (int n = 0; n < max_lines && !(left_table_state == 4 && right_table_state == 4); ++n)
        encode_line();
}

telegramm_tae16::level_index telegramm_tae16::end() const
{
    return static_cast<level_index>(launch->levels.size());
}

template <class Pred>
telegramm_tae16::level_index telegramm_tae16::find_from(level_index it, Pred pred) const
{
    while (it < end() && !pred(launch->levels[it]))
        ++it;
    return it;
}

void telegramm_tae16::encode_line()
{
    // The new states start as copies, so a section that does not finish leaves its column where it
    // is. They are applied only after both cells are built, so both sections of one line see the
    // same pair of states.
    new_left_table_state = left_table_state;
    new_right_table_state = right_table_state;
    QString left;
    switch (left_table_state) {
    case 0:
        left = process_ltable_isobar();
        break;
    case 1:
        left = process_ltable_ground();
        break;
    case 2:
        left = process_ltable_tsp();
        break;
    case 3:
        left = process_ltable_tropopause();
        break;
    default:
        break;
    }
    QString right;
    switch (right_table_state) {
    case 0:
        right = process_rtable_stdh();
        break;
    case 1:
        right = process_rtable_windsp();
        break;
    case 2:
        right = process_rtable_wshear();
        break;
    case 3:
        right = process_rtable_maxw();
        break;
    default:
        break;
    }
    // The left cell is padded to 37 characters and a blank follows, so every right cell starts
    // after 38 characters.
    text += cell(left) + ' ' + right;
    Logger* log = Logger::instance();
    log->log("%d %d\n", left_table_state, right_table_state);
    log->log("left_table_state %d test\n", left_table_state);
    log->log("new_right_table_state %d test\n", new_right_table_state);
    right_table_state = new_right_table_state;
    left_table_state = new_left_table_state;
    text += "\r\n";
}

QString telegramm_tae16::process_ltable_isobar()
{
    Logger::instance()->log("process_ltable_isobar()\n");
    // Once the cursor is past the last standard isobar, the section returns an empty cell and
    // switches the left column to the ground layer (state 1).
    if (isobar_it < end())
        isobar_it = find_from(isobar_it, [](const profile_level& l) { return l.std_isobar != 0; });
    if (isobar_it >= end()) {
        new_left_table_state = 1;
        return QString();
    }
    const profile_level& found = launch->levels[isobar_it];
    // Extrapolated surfaces are written only while the first isobar found is under 1000 hPa. They
    // take one line each, with `isobar_it` held on that level until the list is used up. An isobar
    // at or above 1000 hPa, or any printed isobar, ends them.
    if (found.pressure < 1000.0f && !missing_isobars_done) {
        const extrapolated_isobar& m = missing_isobars[next_missing_isobar];
        if (++next_missing_isobar >= static_cast<int>(missing_isobars.size()))
            missing_isobars_done = true;
        // An extrapolated row has only height and pressure; the rest of the cell is padding.
        return QString::asprintf(" %5d", round_half_up(m.height)) + field(m.pressure, 1, 6, 1);
    }
    missing_isobars_done = true;
    ++isobar_it;
    return encode_row(found);
}

QString telegramm_tae16::process_ltable_ground()
{
    Logger::instance()->log("process_ltable_ground()\n");
    QString s;
    if (ground_line == 0)
        s = QString::fromUtf8("   Приземный слой над уровнем земли  ");
    else if (ground_line <= 12)
        s = ground_rows[ground_line - 1];
    else
        new_left_table_state = 2;
    ++ground_line;
    return s;
}

QString telegramm_tae16::process_ltable_tsp()
{
    // The temperature special points wait with empty cells while the right column is still in
    // standard heights. `process_rtable_windsp` waits for the left column in the same way, so the
    // two section titles land on the same line.
    if (right_table_state == 0)
        return QString();
    Logger::instance()->log("process_ltable_tsp()\n");
    if (!tsp_title) {
        tsp_title = true;
        return QString::fromUtf8("        Особые точки температуры    ");
    }
    tsp_it = find_from(tsp_it, [](const profile_level& l) { return l.sp_t != 0; });
    if (tsp_it >= end()) {
        new_left_table_state = 3;
        return QString();
    }
    // The post-increment makes the next search start after the row just printed.
    return encode_row(launch->levels[tsp_it++]);
}

QString telegramm_tae16::process_ltable_tropopause()
{
    // Paired with the wait in `process_rtable_wshear`, so the tropopause and largest-wind titles
    // share a line.
    if (right_table_state <= 1)
        return QString();
    Logger::instance()->log("process_ltable_tropopause()\n");
    if (!tropo_title) {
        tropo_title = true;
        return QString::fromUtf8("             Тропопаузы             ");
    }
    tropo_it = find_from(tropo_it, [](const profile_level& l) { return l.tropopause != 0; });
    if (tropo_it >= end()) {
        new_left_table_state = 4;
        return QString();
    }
    Logger::instance()->log("tropo found!!!\r\n");
    return encode_row(launch->levels[tropo_it++]);
}

QString telegramm_tae16::process_rtable_stdh()
{
    Logger::instance()->log("process_rtable_stdh()\n");
    // The end check comes before the search. When the search runs off the end, that call returns
    // an empty cell without switching; the switch to state 1 comes on the next call.
    if (stdh_it >= end()) {
        Logger::instance()->log("test\n");
        new_right_table_state = 1;
        return QString();
    }
    stdh_it = find_from(stdh_it, [](const profile_level& l) { return l.std_height != 0; });
    if (stdh_it >= end())
        return QString();
    return encode_row(launch->levels[stdh_it++]);
}

QString telegramm_tae16::process_rtable_windsp()
{
    if (left_table_state <= 1)
        return QString();
    Logger::instance()->log("process_rtable_windsp()\n");
    if (!windsp_title) {
        windsp_title = true;
        return QString::fromUtf8("            Особые точки ветра ");
    }
    // As with the standard heights, the state changes only on the call after the search has run
    // off the end.
    if (windsp_it >= end()) {
        Logger::instance()->log("test\n");
        new_right_table_state = 2;
        return QString();
    }
    windsp_it = find_from(windsp_it, [](const profile_level& l) { return l.sp_d || l.sp_v; });
    if (windsp_it >= end())
        return QString();
    return encode_row(launch->levels[windsp_it++]);
}

QString telegramm_tae16::process_rtable_wshear()
{
    if (left_table_state <= 2)
        return QString();
    Logger::instance()->log("process_rtable_wshear()\n");
    if (!wshear_title) {
        wshear_title = true;
        wshear_it = 0;
        return QString::fromUtf8("          Наибольший ветер       ");
    }
    wshear_it = find_from(wshear_it, [](const profile_level& l) { return l.max_wind_vr != 0; });
    if (wshear_it >= end()) {
        Logger::instance()->log("testsdfsd\n");
        new_right_table_state = 3;
        return QString();
    }
    return encode_row(launch->levels[wshear_it++]);
}

QString telegramm_tae16::process_rtable_maxw()
{
    Logger::instance()->log("process_rtable_maxw()\n");
    if (!maxw_title) {
        maxw_title = true;
        maxw_it = 0;
        return QString::fromUtf8("           Максимальный ветер        ");
    }
    maxw_it = find_from(maxw_it, [](const profile_level& l) { return l.max_wind_m != 0; });
    if (maxw_it >= end()) {
        Logger::instance()->log("maxwind_it prof_end\n");
        // State 4 on the right, together with state 4 on the left, ends the loop in `encode`.
        new_right_table_state = 4;
        return QString();
    }
    Logger::instance()->log("encode_max_wind\n");
    return encode_row(launch->levels[maxw_it++]);
}

QString telegramm_tae16::encode_row(const profile_level& l) const
{
    // The first level is recognised by address, so only `levels.front()` takes its temperature,
    // humidity and wind from the launch's ground values.
    const bool first = &l == &launch->levels.front();
    // Height is rounded half up to whole metres and pressure to tenths before printing.
    QString s = QString::asprintf(" %5d", round_half_up(l.height)) +
                field(round_half_up(10.0f * l.pressure) / 10.0, 1, 6, 1);
    // A gap row keeps height and pressure; the remaining columns are slashes.
    if (l.no_meteo)
        return s + " ///// ///  /// ///  ///";
    s += first ? field(launch->ground_temperature, 1, 5, 1)
               : field(round_half_up(10.0f * l.temperature) / 10.0, 1, 5, 1);
    s += first ? field(launch->ground_humidity, 1, 3, 0)
               : QString::asprintf(" %3d", round_half_up(l.humidity));
    s += field(round_half_up(10.0f * l.dew_point_depression) / 10.0, 1, 4, 1);
    // North is 360: a direction that would print as 0 prints as 360.
    const float direction = first ? launch->ground_wind_direction : l.wind_direction;
    // A direction of 0 or below leaves four blanks, the width of " ddd". A direction of 0.4, by
    // contrast, rounds to "0" and prints as 360.
    if (direction > 0) {
        const QString d =
            first ? fixed(direction, 0, 0) : QString::number(round_half_up(direction));
        s += QString(" %1").arg(d == "0" ? QString("360") : d, 3);
    } else {
        s += "    ";
    }
    const float speed = first ? launch->ground_wind_speed : l.wind_speed;
    // A speed of 0 or below leaves five blanks, the width of the speed field.
    if (speed > 0)
        s += first ? field(speed, 1, 4, 1) : field(round_half_up(10.0f * speed) / 10.0, 1, 4, 1);
    else
        s += "     ";
    return s;
}
