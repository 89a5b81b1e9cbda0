#include "telegrams/telegramm_ground.h"

#include "base/logger.h"
#include "launch/launch_info.h"
#include "profile/wind_computation.h"
#include "telegrams/column_format.h"

#include <algorithm>

using column_format::fixed;

telegramm_ground::telegramm_ground(launch_info* l)
{
    set_launch(l);
}

bool telegramm_ground::save()
{
    return save_as("GROUND");
}

void telegramm_ground::encode()
{
    text = frames.head[telegram_frames::ground];
    encode_header();
    encode_body();
    text += "=\r\n" + frames.ending[telegram_frames::ground];
}

void telegramm_ground::encode_header()
{
    Logger::instance()->log("Drosmin: processing GROUND. Encoding header.\n");
    const QDateTime term = term_time();
    text += QString::fromUtf8("ПРИЗЕМНЫЙ СЛОЙ ") +
            QString::asprintf("%05d ", launch ? launch->station_index : 0) +
            QString::asprintf("%02d%02d1 \r\n", term.date().day(), term.time().hour());
}

namespace {
float linear(float vb, float va, float hb, float ha, float z)
{
    return vb + (va - vb) * (z - hb) / (ha - hb);
}

// Direction as the message writes it: whole degrees, north as 360.
int message_direction(float d)
{
    return d < 0.5f ? 360 : telegramm_abstract::round_half_up(d);
}
} // namespace

telegramm_ground::row_values telegramm_ground::interpolate(float z) const
{
    row_values v;
    const auto& levels = launch->levels;
    const int n = static_cast<int>(levels.size());

    // Pressure, temperature, humidity, depression and the gap mark: the first level at or
    // above z and the one before it.
    int above = 0;
    while (above < n && levels[above].height < z)
        ++above;
    if (above < n) {
        const profile_level& a = levels[above];
        if (a.height == z || above == 0) {
            v.pressure = a.pressure;
            v.temperature = a.temperature;
            v.humidity = a.humidity;
            v.depression = a.dew_point_depression;
            v.gap = a.no_meteo;
        } else {
            const profile_level& b = levels[above - 1];
            v.pressure = linear(b.pressure, a.pressure, b.height, a.height, z);
            v.temperature = linear(b.temperature, a.temperature, b.height, a.height, z);
            v.humidity = linear(b.humidity, a.humidity, b.height, a.height, z);
            v.depression =
                linear(b.dew_point_depression, a.dew_point_depression, b.height, a.height, z);
            v.gap = a.no_meteo || b.no_meteo;
        }
    } else {
        Logger::instance()->log("gr press: %d %d\n", 0, 0);
    }

    // Wind: the first level with a wind above z and the last one below it. Without any level
    // with a wind at or above z the wind stays missing; measured calm there gives calm.
    int wa = 0;
    while (wa < n && !(levels[wa].wind_speed > 0 && levels[wa].height >= z))
        ++wa;
    if (wa == n) {
        v.has_wind = std::any_of(levels.begin(), levels.end(), [z](const profile_level& l) {
            return l.height >= z && l.wind_speed >= 0;
        });
        return v;
    }
    v.has_wind = true;
    const profile_level& a = levels[wa];
    v.wind_speed = a.wind_speed;
    v.wind_direction = a.wind_direction;
    if (a.height == z)
        return v;

    int sb = wa - 1;
    while (sb >= 0 && !(levels[sb].wind_speed > 0 && levels[sb].height < z))
        --sb;
    const profile_level& s = levels[std::max(sb, 0)];
    if (s.wind_speed >= 0 && s.height < a.height)
        v.wind_speed = std::max(0.0f, linear(s.wind_speed, a.wind_speed, s.height, a.height, z));

    int db = wa - 1;
    while (db >= 0 && !(levels[db].wind_direction > 0 && levels[db].height < z))
        --db;
    const profile_level& d = levels[std::max(db, 0)];
    if (d.wind_direction >= 0 && d.height < a.height)
        v.wind_direction =
            interpolate_direction(a.wind_direction, d.wind_direction, a.height, d.height, z);
    return v;
}

QString telegramm_ground::message_row(float h, const row_values& v)
{
    QString s = QString::asprintf("%3d ", static_cast<int>(h / 10.0f));
    s += fixed(round_half_up(10.0f * v.pressure) / 10.0, 5, 1) + ' ';
    if (v.gap)
        return s + "// /// ///// // ////";
    if (v.has_wind)
        s += QString::asprintf("%2d %3d ", round_half_up(v.wind_speed),
                               message_direction(v.wind_direction));
    else
        s += "// /// ";
    s += fixed(round_half_up(100.0f * v.temperature) / 100.0, 5, 1) + ' ';
    s += QString::asprintf("%2d ", round_half_up(v.humidity));
    s += fixed(round_half_up(10.0f * v.depression) / 10.0, 4, 1);
    return s;
}

QString telegramm_ground::table_row(float h, const row_values& v)
{
    QString s = QString::asprintf("%6d", static_cast<int>(h)) +
                fixed(round_half_up(10.0f * v.pressure) / 10.0, 7, 1);
    if (v.gap)
        return s + " ///// /// //// /// ////";
    s += ' ' + fixed(round_half_up(100.0f * v.temperature) / 100.0, 5, 1);
    s += QString::asprintf(" %3d", round_half_up(v.humidity));
    s += ' ' + fixed(round_half_up(10.0f * v.depression) / 10.0, 4, 1);
    if (v.has_wind)
        s += QString::asprintf(" %3d ", round_half_up(v.wind_direction)) +
             fixed(round_half_up(10.0f * v.wind_speed) / 10.0, 4, 1);
    else
        s += " /// ////";
    return s;
}

void telegramm_ground::encode_body()
{
    Logger* log = Logger::instance();
    log->log("Drosmin: processing GROUND. Encoding body.\n");
    if (!launch || launch->crd_points.size() < static_cast<size_t>(min_crd_points) ||
        launch->levels.empty()) {
        log->log("Drosmin: ERROR processing ground telegramm. Too small dataset.\n");
        return;
    }
    float top = launch->levels.front().height;
    for (const auto& l : launch->levels)
        top = std::max(top, l.height);
    const float station = static_cast<float>(launch->station_height);

    for (int i = 0; i < row_count; ++i) {
        const float h = row_heights[i];
        const float z = station + h;
        if (z > top)
            continue;
        log->log("Drosmin: Calculation GROUND for height %f \n", z);
        const row_values v = interpolate(z);
        log->log("Drosmin: press %f \n", v.pressure);
        log->log("Drosmin: wind vel %f \n", v.wind_speed);
        log->log("Drosmin: wind dir %f \n", v.wind_direction < 0.5f ? 360.0f : v.wind_direction);
        log->log("Drosmin: termo %f \n", v.temperature);
        log->log("Drosmin: termo %f \n", v.humidity);
        log->log("Drosmin: deficit %f \n", v.depression);

        text += message_row(h, v);
        if (i + 1 < row_count)
            text += "\r\n";
        if (!v.gap && v.has_wind)
            ground_winds.push_back({static_cast<float>(message_direction(v.wind_direction)),
                                    static_cast<float>(round_half_up(v.wind_speed)), h / 10.0f});
        table_rows[i] = table_row(h, v);
    }
}
