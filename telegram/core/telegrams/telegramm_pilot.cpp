/*
 * Builds the PILOT message. It writes the station index, the fixed 77000 group, the day and hour
 * of the term shifted by hours_shift, and a figure for the height of the highest level that has a
 * wind. Then come the hour again, an '8', the surface wind from the first level, and wind groups
 * from the ground-layer rows and the standard heights. The whole text goes to wrap_groups after
 * the closing '='.
 */
#include "telegrams/telegramm_pilot.h"

#include "base/logger.h"
#include "launch/launch_info.h"
#include "settings/settings.h"

#include <cmath>

telegramm_pilot::telegramm_pilot(launch_info* l) : hours_shift(settings::instance()->m_hoursShift)
{
    set_launch(l);
}

bool telegramm_pilot::save()
{
    return save_as("PILOT");
}

int telegramm_pilot::top_figure(float height)
{
    // Whole kilometres, truncated: 8500 m gives k 8 and figure 3, and zero, negative or above 25
    // km gives 9.
    const int k = static_cast<int>(height / 1000.0f);
    if (k <= 0)
        return 9;
    const struct {
        int upto, figure;
    } bands[] = {{5, 1}, {7, 2}, {9, 3}, {12, 4}, {15, 5}, {18, 6}, {20, 7}, {25, 8}};
    for (const auto& b : bands)
        if (k <= b.upto)
            return b.figure;
    return 9;
}

QString telegramm_pilot::surface_wind(float direction, float speed)
{
    if (speed < 0 || direction < 0)
        return "//";
    const int f = round_half_even(speed);
    if (f == 0)
        return "00";
    // The modulo folds 360 to 0, so north falls in sector 1. Each sector spans 45 degrees with its
    // upper bound included, so 100 degrees at 5 m/s gives "31", and speeds above 22 m/s get the
    // class '/'.
    const int d = round_half_even(direction) % 360;
    const int sector = d <= 45    ? 1
                       : d <= 90  ? 2
                       : d <= 135 ? 3
                       : d <= 180 ? 4
                       : d <= 225 ? 5
                       : d <= 270 ? 6
                       : d <= 315 ? 7
                                  : 8;
    const char speed_class = f <= 2    ? '0'
                             : f <= 7  ? '1'
                             : f <= 13 ? '2'
                             : f <= 17 ? '3'
                             : f <= 22 ? '4'
                                       : '/';
    return QString::number(sector) + QLatin1Char(speed_class);
}

QString telegramm_pilot::wind_code(int dd, int ff)
{
    // Example: dd 27 and ff 105 become "7705".
    if (dd == 0 && ff > 0)
        dd = 36;
    if (ff >= 100) {
        dd += 50;
        ff -= 100;
    }
    return QString::asprintf("%02d%02d", dd, ff);
}

void telegramm_pilot::encode()
{
    Logger::instance()->log("Drosmin: processing PILOT.\n");
    if (!launch)
        return;
    const auto& levels = launch->levels;
    text = QString::asprintf("%05d", launch->station_index);
    text += " 77000";
    const QDateTime date = term_time().addSecs(3600LL * hours_shift);
    text += QString::asprintf(" %02d%02d", date.date().day(), date.time().hour());

    float top = 0;
    if (!levels.empty()) {
        auto it = levels.rbegin();
        // Levels with a speed at or below -1, or NaN, have no usable wind and are skipped; if no
        // level has one, the first level's height is used.
        while (it != levels.rend() && !(it->wind_speed > -1))
            ++it;
        top = it != levels.rend() ? it->height : levels.front().height;
    }
    text += QString::number(top_figure(top));
    text += QString::asprintf(" %02d", date.time().hour());
    text += '8';
    text += levels.empty() ? QString("//")
                           : surface_wind(levels.front().wind_direction, levels.front().wind_speed);
    append_wind_groups();
    text += '=';
    wrap_groups(text);
}

void telegramm_pilot::append_wind_groups()
{
    for (const ground_wind& w : ground_winds) {
        // Only rows whose height matches 30, 60 or 90 within 0.01 get a group, with indicator 3, 6
        // or 9.
        for (int tens : {30, 60, 90}) {
            if (std::fabs(w.height - static_cast<float>(tens)) < 0.01f)
                text += QString::asprintf(" %d", tens / 10) +
                        wind_code(round_half_even(w.direction / 10.0f), round_half_even(w.speed));
        }
    }
    int n = 0;
    for (const auto& lp : launch->levels) {
        const profile_level& l = lp;
        // Only standard heights from 1000 m up with a positive wind are used, except 2500 m, and
        // each group's indicator is the running count modulo 10.
        if (!l.std_height || l.height < 1000.0f || !(l.wind_speed > 0) ||
            std::fabs(l.height - 2500.0f) < 0.001f)
            continue;
        text += QString::asprintf(" %01d", n % 10);
        // Speed is rounded half up to tenths, then half to even to whole m/s. Direction is rounded
        // half up to whole degrees, then half to even to tens, so 245 degrees at 7.5 m/s gives
        // "2408".
        const float v = static_cast<float>(round_half_up(10.0f * l.wind_speed)) / 10.0f;
        if (v <= 0.5f)
            text += "0000";
        else
            text += wind_code(
                round_half_even(static_cast<float>(round_half_up(l.wind_direction)) / 10.0f),
                round_half_even(v));
        ++n;
    }
}
