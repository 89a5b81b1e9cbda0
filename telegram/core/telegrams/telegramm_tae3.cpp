/*
 * Writes the ТАЭ-3 result table for one launch and, next to it, `ob_text`: height and temperature,
 * tab-separated, for each standard isobar. `encode` writes the header, a line per extrapolated
 * standard surface, then a row per level. The row's kind is the first that matches: ground for the
 * first level, then standard isobar, tropopause, special point and standard height. `encode_row`
 * prints a five-character prefix, then the columns shared by all kinds.
 */
#include "telegrams/telegramm_tae3.h"

#include "base/logger.h"
#include "launch/launch_info.h"
#include "profile/isobar_extrapolation.h"
#include "telegrams/column_format.h"

#include <QDateTime>

#include <cmath>

using column_format::field;

namespace {

const char* const crlf = "\r\n";
const QString blank5(5, QLatin1Char(' '));
const QString blank6(6, QLatin1Char(' '));

// Height in km as the table prints it: metres to whole millimetres, then "  %6.3f".
QString height_km(float height)
{
    // For example, 1234.5678 m gives 1234568 mm, then "1.235".
    return field(telegramm_abstract::round_half_up(1000.0f * height) / 1000000.0, 2, 6, 3);
}

// A value rounded to tenths with the telegrams' rounding.
double tenths(float value)
{
    return telegramm_abstract::round_half_up(10.0f * value) / 10.0;
}

// A whole-degree wind direction; north is 360, since 0 would read as calm.
int whole_direction(int degrees)
{
    // Values below 1 get 360 added: 0 becomes 360 and -5 becomes 355.
    return degrees < 1 ? 360 + degrees : degrees;
}

QString number(float value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

telegramm_tae3::telegramm_tae3(launch_info* l)
{
    set_launch(l);
}

bool telegramm_tae3::save()
{
    return save_as(QStringLiteral("TAE03"));
}

void telegramm_tae3::encode_header()
{
    const launch_info& l = *launch;
    // The start is taken as UTC. The end adds the last level's time, truncated to whole seconds;
    // with no levels both lines show the start.
    const QDateTime start(QDate(l.start_year, l.start_month, l.start_day),
                          QTime(l.start_hour, l.start_minute), Qt::UTC);
    const float last_time = l.levels.empty() ? 0.0f : l.levels.back().time;
    const QDateTime end = start.addSecs(static_cast<qint64>(last_time));
    text = QStringLiteral("ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-3") + crlf;
    if (start.isValid()) {
        text += "НАЧАЛО НАБЛЮДЕНИЙ : " + start.toString("dd.MM.yyyy hh:mm") + crlf;
        text += "КОНЕЦ НАБЛЮДЕНИЙ  : " + end.toString("dd.MM.yyyy hh:mm") + crlf;
    }
    text += QStringLiteral("ВЫСОТА СОЛНЦА ПРИ ПУСКЕ : %1 ГРАД.")
                .arg(static_cast<int>(l.sun_elevation)) +
            crlf;
    text += QStringLiteral("СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ : %1").arg(l.station_index) + crlf;
    text +=
        QStringLiteral("КОД ОБЛАЧНОСТИ : %1").arg(column_format::station_text(l.nebulosity_code)) +
        crlf;
    text += QStringLiteral("КОНТРОЛЬ ТЕМПЕРАТУРЫ В А-51-1 : %1 ГРАД.")
                .arg(number(l.sonde_t_delta_setup)) +
            crlf;
    text +=
        QStringLiteral("КОНТРОЛЬ ВЛАЖНОСТИ В А-51-1   : %1 %").arg(number(l.sonde_u_delta_setup)) +
        crlf;
    // The station's code page has no Greek delta: a Latin D stands for it.
    text += QStringLiteral("D ТЕМПЕРАТУРЫ ПРИ ВЫПУСКЕ     : %1 ГРАД.")
                .arg(number(l.sonde_t_delta_launch)) +
            crlf;
    text +=
        QStringLiteral("D ВЛАЖНОСТИ ПРИ ВЫПУСКЕ       : %1 %").arg(number(l.sonde_u_delta_launch)) +
        crlf;
    text += QStringLiteral("         H       P       T    U   D      V   TD") + crlf;
}

void telegramm_tae3::encode()
{
    // `ob_text` is cleared before the null check, so a call without a launch leaves it empty while
    // `text` keeps what it held.
    ob_text.clear();
    if (!launch)
        return;
    encode_header();

    for (const extrapolated_isobar& isobar : missing_standard_isobars(*launch))
        text += QStringLiteral("ИП   ") + height_km(isobar.height) +
                field(isobar.pressure, 2, 6, 1) + crlf;

    const auto& levels = launch->levels;
    for (int k = 0; k < static_cast<int>(levels.size()); ++k) {
        const profile_level& l = levels[k];
        // The order sets the priority. A standard isobar that is also a special point or standard
        // height gets one ИП row with its marks, and no second row.
        if (k == 0)
            encode_row(k, ground_row);
        else if (l.std_isobar)
            encode_row(k, standard_isobar_row);
        else if (l.tropopause != 0)
            encode_row(k, tropopause_row);
        else if (l.sp_t || l.sp_u || l.sp_d || l.sp_v)
            encode_row(k, special_point_row);
        else if (l.std_height)
            encode_row(k, standard_height_row);
    }

    ob_text = QStringLiteral("OB\tOBT") + crlf;
    for (const auto& l : levels)
        if (l.std_isobar)
            ob_text += number(l.height) + "\t" + number(l.temperature) + crlf;
}

void telegramm_tae3::encode_row(int k, row_kind kind)
{
    const auto& levels = launch->levels;
    // An index outside the levels writes nothing.
    if (k < 0 || k >= static_cast<int>(levels.size()))
        return;
    const profile_level& l = levels[k];
    if (l.no_meteo && !l.std_isobar && !l.std_height)
        return;

    QString marks;
    marks += l.sp_t ? 'T' : ' ';
    marks += l.sp_u ? 'U' : ' ';
    // The wind mark is W when both V and D are set, else V or D alone, else a blank; `marks` is
    // always three characters.
    marks += l.sp_v && l.sp_d ? 'W' : l.sp_v ? 'V' : l.sp_d ? 'D' : ' ';
    switch (kind) {
    case ground_row:
        text += QStringLiteral("G    ");
        break;
    case standard_height_row:
        text += blank5;
        break;
    case standard_isobar_row:
        // Every prefix is five characters ("ИП" plus three marks or blanks, "НГ" plus marks, marks
        // plus two blanks, `blank5`, "G    "). This keeps the height column in one place.
        text += QStringLiteral("ИП") + (l.no_meteo ? QStringLiteral("   ") : marks);
        break;
    case special_point_row:
        text += l.no_meteo ? blank5 : marks + "  ";
        break;
    case tropopause_row:
        text += l.no_meteo ? blank5 : QStringLiteral("НГ") + marks;
        break;
    }
    text += height_km(l.height) + field(tenths(l.pressure), 2, 6, 1);
    if (l.no_meteo) {
        text += QStringLiteral("  ///// ///  ///  ////  /////") + crlf;
        return;
    }

    const bool first = k == 0;
    if (first)
        text +=
            field(launch->ground_temperature, 2, 5, 1) + field(launch->ground_humidity, 1, 3, 0);
    else
        text += field(tenths(l.temperature), 2, 5, 1) + field(round_half_up(l.humidity), 1, 3, 0);

    const float speed = l.wind_speed;
    // Only a negative speed is logged, and never for the last level.
    if (speed < 0.0f && k != static_cast<int>(levels.size()) - 1)
        Logger::instance()->log("missing wind: %f %f %f %f\n", l.time, l.pressure, l.height, -1.0);
    // Speeds up to 0.09 count as calm. A calm first level prints blank direction and "0.0".
    if (speed > 0.09f) {
        if (l.wind_direction <= 0.0f)
            text += blank5;
        else if (first)
            text +=
                field(whole_direction(static_cast<int>(std::lround(launch->ground_wind_direction))),
                      2, 3, 0);
        else
            text += field(whole_direction(round_half_up(l.wind_direction)), 2, 3, 0);
        text += field(first ? launch->ground_wind_speed : speed, 2, 4, 1);
    } else if (first) {
        text += blank5 + QStringLiteral("   0.0");
    } else {
        // For a calm level above the ground, "000 0.0" is printed only when this or any later
        // level has a speed above 0; even 0.05 here counts. Otherwise both wind fields are blank.
        bool wind_above = false;
        for (int j = k; j < static_cast<int>(levels.size()) && !wind_above; ++j)
            wind_above = levels[j].wind_speed > 0.0f;
        text += wind_above ? QStringLiteral("  000   0.0") : blank5 + blank6;
    }
    // The dew-point depression closes every row that has meteorological data.
    text += field(tenths(l.dew_point_depression), 2, 5, 1) + crlf;
}
