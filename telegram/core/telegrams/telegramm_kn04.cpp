#include "telegrams/telegramm_kn04.h"

#include "base/command_line_flags.h"
#include "base/logger.h"
#include "launch/launch_info.h"
#include "profile/isobar_extrapolation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {
int ru(float x)
{
    return telegramm_abstract::round_half_up(x);
}
int re(float x)
{
    return telegramm_abstract::round_half_even(x);
}

const char* const scheme_letters[4] = {"TT", "UU", "XX", "II"};
const char* const part_letters[4] = {"AA ", "BB ", "CC ", "DD "};

bool has_wind(const profile_level& l)
{
    return l.wind_speed >= 0 && l.wind_direction >= 0;
}

// Pressure to whole hPa and to tenths, rounded half up to tenths first.
int whole_hpa(float p)
{
    return re(static_cast<float>(ru(10.0f * p)) / 10.0f);
}
int tenths_hpa(float p)
{
    return re(static_cast<float>(ru(10.0f * p)));
}

QString fmt(const char* format, int a)
{
    return QString::asprintf(format, a);
}
QString fmt(const char* format, int a, int b)
{
    return QString::asprintf(format, a, b);
}

// Cloud group of section 41414: five figures or slashes (NhCLhCMCH).
bool is_cloud_group(const QString& s)
{
    if (s.size() != 5)
        return false;
    for (QChar c : s)
        if (!(c.isDigit() || c == '/'))
            return false;
    return true;
}
} // namespace

telegramm_kn04::telegramm_kn04(launch_info* l, int scheme_, int knots_)
    : scheme(scheme_), knots(knots_)
{
    set_launch(l);
}

bool telegramm_kn04::save()
{
    return save_as("KN04");
}

void telegramm_kn04::encode()
{
    part_d_mode = false;
    if (!launch)
        return;
    text.clear();
    part_text.clear();
    for (int i = 0; i < 4; ++i)
        part_heads[i] = frames.head[i];
    if (scheme < 0 || scheme > 3) {
        Logger::instance()->log("Drosmin: KN4 scheme %d unknown, nothing encoded.", scheme);
        return;
    }
    const int parts = abPartsOnly ? 2 : 4;
    if (launch->levels.empty()) {
        Logger::instance()->log("Drosmin: KN4 without levels, NIL report.");
        for (int part = 0; part < parts; ++part)
            encode_nil_part(part);
        return;
    }
    encode_part_a();
    encode_part_b();
    if (parts == 4) {
        encode_part_c();
        encode_part_d();
    }
}

void telegramm_kn04::finish_part(int part)
{
    wrap_groups(part_text);
    text += part_heads[part] + part_text + "=\r\n" + frames.ending[part];
    if (part < 3)
        text += "\r\n\r\n";
}

// ---- section 1 ----

void telegramm_kn04::start_section(int part)
{
    part_text = QString(scheme_letters[scheme]) + part_letters[part];
    append_call_sign();
    append_date_group();
}

void telegramm_kn04::append_call_sign()
{
    if (scheme == 1)
        part_text += options.ship_id;
    else if (scheme == 3)
        part_text += options.mobil_id;
}

void telegramm_kn04::append_date_group()
{
    const QDateTime term = term_time();
    // A call sign is always followed by a blank, so that it never runs into the date group.
    if (options.kn04_header_space || !part_text.endsWith(' '))
        part_text += ' ';
    part_text += fmt("%02d%02d", term.date().day() + (knots ? 50 : 0), term.time().hour());
}

const profile_level* telegramm_kn04::top_wind_level(bool speed_above_zero) const
{
    const auto& levels = launch->levels;
    for (std::size_t i = levels.size(); i-- > 1;) {
        const profile_level& l = levels[i];
        if (speed_above_zero ? l.wind_speed > 0 : has_wind(l))
            return &l;
    }
    return &levels.front();
}

void telegramm_kn04::append_wind_indicator(float top_surface)
{
    wind_limit = FLT_MAX;
    if (part_d_mode) {
        part_text += '/';
        return;
    }
    const profile_level& top = *top_wind_level(false);
    Logger::instance()->log("encode upper isobar: %f %f\n", top.time, top.wind_speed);
    const float pw = top.pressure;
    // Id names a standard surface by one figure; the surfaces at or below the one it names
    // carry a wind group, the others none, so that decoders can split the groups.
    if (top_surface >= 100) {
        static const float surfaces[] = {100, 150, 200, 250, 300, 400, 500, 700, 850, 925, 1000};
        if (pw < 100) {
            part_text += '1';
            wind_limit = 100;
            return;
        }
        for (float t : surfaces) {
            if (t >= pw) {
                const int figure = static_cast<int>(t) / 100 % 10;
                part_text += QString::number(figure);
                static const float named[] = {1000, 100, 200, 300, 400, 500, 0, 700, 850, 925};
                wind_limit = named[figure];
                return;
            }
        }
        part_text += '/';
        return;
    }
    if (pw < 10) {
        part_text += '1';
        wind_limit = 10;
        return;
    }
    for (float t : {10.0f, 20.0f, 30.0f, 50.0f, 70.0f}) {
        if (t >= pw) {
            part_text += QString::number(static_cast<int>(t) / 10);
            wind_limit = t;
            return;
        }
    }
    part_text += '/';
}

void telegramm_kn04::append_station()
{
    if (scheme == 0) {
        append_index();
        return;
    }
    append_position();
    append_marsden();
    if (scheme == 3)
        append_mobil_height();
}

void telegramm_kn04::append_index()
{
    part_text += fmt(" %05d", launch->station_index);
}

void telegramm_kn04::append_position()
{
    const float lat = launch->station_latitude;
    const float lon = launch->station_longitude;
    const int qc = lat >= 0 ? (lon >= 0 ? 1 : 7) : (lon >= 0 ? 3 : 5);
    part_text += fmt(" 99%03d", static_cast<int>(std::fabs(lat) * 10.0f));
    part_text += fmt(" %01d%04d", qc, static_cast<int>(std::fabs(lon) * 10.0f));
}

int telegramm_kn04::marsden_square(float latitude, float longitude)
{
    // Squares of 10 degrees, numbered westward from the Greenwich meridian: 1 to 288 north of
    // the equator, 301 to 588 south of it, 901 to 936 north of 80 degrees.
    float west = std::fmod(-longitude, 360.0f);
    if (west < 0)
        west += 360.0f;
    const int column = std::min(35, static_cast<int>(west / 10.0f));
    const int row = std::min(8, static_cast<int>(std::fabs(latitude) / 10.0f));
    if (latitude >= 80.0f)
        return 901 + column;
    return (latitude >= 0 ? 1 : 301) + 36 * row + column;
}

void telegramm_kn04::append_marsden()
{
    const float lat = launch->station_latitude;
    const float lon = launch->station_longitude;
    part_text += fmt(" %03d", marsden_square(lat, lon));
    part_text += fmt("%01d%01d", static_cast<int>(std::fabs(lat)) % 10,
                     static_cast<int>(std::fabs(lon)) % 10);
}

void telegramm_kn04::append_mobil_height()
{
    part_text += fmt(" %04d1", launch->station_height);
}

// ---- group codes ----

QString telegramm_kn04::isobar_code(float p)
{
    if (p > 70.0f)
        return fmt("%02d", static_cast<int>(p) / 10 % 100);
    return fmt("%02d", re(static_cast<float>(ru(p))));
}

QString telegramm_kn04::temperature_group(float temperature)
{
    float t = static_cast<float>(ru(10.0f * temperature)) / 10.0f;
    if (t < -99.9f)
        t = -99.9f;
    int ta = static_cast<int>(std::fabs(t * 10.0f) + 0.5f) % 10;
    ta = t >= 0 ? (ta & ~1) : (ta | 1);
    return fmt(" %02d%d", std::abs(static_cast<int>(t)), ta);
}

QString telegramm_kn04::dew_point_group(float depression)
{
    if (std::isnan(depression))
        return "//";
    // A slightly negative depression (supersaturation) is coded as saturation.
    const float c = static_cast<float>(ru(10.0f * std::max(depression, 0.0f))) / 10.0f;
    int dd;
    if (c < 5.0f)
        dd = static_cast<int>(10.0f * c + 0.5f);
    else if (c < 5.5f)
        dd = 50;
    else if (c <= 6.5f)
        dd = 56;
    else if (c < 7.5f)
        dd = 57;
    else if (c <= 8.5f)
        dd = 58;
    else if (c < 9.5f)
        dd = 59;
    else if (c <= 49.0f)
        dd = 50 + re(c);
    else
        return "//";
    return fmt("%02d", dd);
}

QString telegramm_kn04::wind_group(float speed, float direction)
{
    // No wind, or one the group cannot hold (fff carries the speed below 500 units).
    if (!(speed >= 0 && speed < 499.5f) || !(direction >= 0 && direction <= 360.5f))
        return QString();
    if (speed <= 0.5f)
        return " 00000";
    int d = static_cast<int>(direction + 0.5f);
    const int units = d % 10;
    d -= units;
    if (units >= 8)
        d += 10;
    else if (units >= 3)
        d += 5;
    if (d == 0)
        d = 360;
    return fmt(" %02d%03d", d / 10, 100 * (d % 10) + static_cast<int>(speed + 0.5f));
}

QString telegramm_kn04::height_code(float p, float h)
{
    int v = p >= 700.0f ? re(static_cast<float>(ru(h))) : re(static_cast<float>(ru(h)) / 10.0f);
    if (p >= 1000.0f && v < 0)
        v = -v + 500;
    v %= 1000;
    if (v < 0)
        v += 1000;
    return fmt("%03d", v);
}

QString telegramm_kn04::pressure_code(float p, bool tenths) const
{
    // Parts C and D hold levels above 100 hPa in tenths: a pressure that rounds up to 100.0 hPa
    // is coded 99.9 rather than wrapping to "000".
    return fmt("%03d", tenths ? std::min(tenths_hpa(p), 999) : whole_hpa(p) % 1000);
}

void telegramm_kn04::append_temperature(const profile_level& l)
{
    part_text += temperature_group(l.temperature);
}

void telegramm_kn04::append_dew_point(const profile_level& l)
{
    part_text += dew_point_group(l.dew_point_depression);
}

void telegramm_kn04::append_wind(const profile_level& l)
{
    const QString group = has_wind(l) ? wind_group(l.wind_speed, l.wind_direction) : QString();
    part_text += group.isEmpty() ? QString(" /////") : group;
}

// ---- part A and C sections ----

void telegramm_kn04::append_standard_surfaces(float a, float b)
{
    const profile_level& ground = launch->levels.front();
    // A surface at the ground (the same pressure to the tenth) is the ground level itself and is
    // reported with its values; only the surfaces below it are extrapolated.
    const auto at_ground = [&ground](float p) { return std::fabs(p - ground.pressure) < 0.05f; };
    const std::vector<extrapolated_isobar> missing =
        a >= 1000.0f ? missing_standard_isobars(*launch) : std::vector<extrapolated_isobar>();
    int first_above = 0;
    while (first_above < standard_isobar_count &&
           standard_isobars[first_above] >= ground.pressure &&
           !at_ground(standard_isobars[first_above]))
        ++first_above;
    if (first_above == standard_isobar_count)
        return;
    const float above = standard_isobars[first_above];
    if (above >= b && above <= a) {
        for (const extrapolated_isobar& m : missing) {
            if (m.index >= first_above)
                break;
            part_text += ' ' + isobar_code(m.pressure);
            part_text += ground.no_meteo ? QString("///") : height_code(m.pressure, m.height);
            part_text += " /////";
            if (m.pressure >= wind_limit)
                part_text += " /////";
        }
    }
    for (int i = first_above; i < standard_isobar_count; ++i) {
        const float p = standard_isobars[i];
        if (p > a)
            continue;
        if (p < b)
            break;
        const profile_level* level = at_ground(p) ? &ground : nullptr;
        for (auto l = launch->levels.begin(); !level && l != launch->levels.end(); ++l)
            if (l->std_isobar && std::fabs(l->pressure - p) < 0.01f)
                level = &*l;
        if (!level)
            continue;
        part_text += ' ' + isobar_code(p);
        if (level->no_meteo) {
            part_text += "/// /////";
            if (p >= wind_limit)
                part_text += " /////";
            continue;
        }
        part_text += height_code(p, level->height);
        append_temperature(*level);
        append_dew_point(*level);
        if (p >= wind_limit)
            append_wind(*level);
    }
}

void telegramm_kn04::append_tropopauses(bool part_c)
{
    bool any = false;
    for (const auto& l : launch->levels) {
        const float p = l.pressure;
        if (l.tropopause <= 0 ||
            (part_c ? (p >= 100.0f || p < 10.0f) : (p < 100.0f || p > 1000.0f)))
            continue;
        any = true;
        part_text += " 88" + pressure_code(p, part_c);
        if (l.no_meteo) {
            part_text += " ///// /////";
            continue;
        }
        append_temperature(l);
        append_dew_point(l);
        append_wind(l);
    }
    if (!any)
        part_text += " 88999";
}

const profile_level* telegramm_kn04::look_max_wind(float a, float b, int n, bool m_mark) const
{
    Logger::instance()->log("Drosmin: KN4 looking for max wind.\n");
    if (a == 1000.0f)
        a = 500.0f;
    const auto& levels = launch->levels;
    auto counts = [&](const profile_level& l) {
        return (m_mark ? l.max_wind_m : l.max_wind_vr) && l.pressure >= b && l.pressure < a;
    };
    float m = -FLT_MAX;
    for (const auto& l : levels)
        if (counts(l))
            m = std::max(m, l.wind_speed);
    int match = 0;
    for (std::size_t i = levels.size(); i-- > 1;) {
        const profile_level& l = levels[i];
        if (!counts(l) || l.wind_speed > m)
            continue;
        m = l.wind_speed;
        if (match++ == n) {
            Logger::instance()->log("look_max_wind: max wind found\n");
            return &l;
        }
    }
    Logger::instance()->log("look_max_wind: max wind not found\n");
    return nullptr;
}

void telegramm_kn04::append_max_winds(bool part_c)
{
    const float a = part_c ? 100.0f : 1000.0f;
    const float b = part_c ? 0.0f : 100.0f;
    std::vector<const profile_level*> found;
    auto add = [&](const profile_level* l) {
        if (l && std::find(found.begin(), found.end(), l) == found.end())
            found.push_back(l);
    };
    add(look_max_wind(a, b, 0, true));
    if (!part_c)
        add(look_max_wind(a, b, 1, true));
    for (int n = 0; n < (part_c ? 3 : 2); ++n)
        add(look_max_wind(a, b, n, false));
    std::stable_sort(found.begin(), found.end(),
                     [](const profile_level* x, const profile_level* y) {
                         return x->wind_speed > y->wind_speed;
                     });
    const profile_level* top = top_wind_level(true);
    for (const profile_level* l : found) {
        const bool tenths = l->pressure < 100.0f;
        if (l == top) {
            part_text += " 66" + pressure_code(l->pressure, tenths);
            append_wind(*l);
            continue;
        }
        part_text += " 77" + pressure_code(l->pressure, tenths);
        if (l->no_meteo) {
            part_text += " /////";
            continue;
        }
        append_wind(*l);
        if (l->max_wind_m && l->shear_below >= 0 && l->shear_above >= 0) {
            auto shear = [](float s) { return s <= 0.5f ? 0 : std::min(99, ru(s) & 0xff); };
            part_text += fmt(" 4%02d%02d", shear(l->shear_below), shear(l->shear_above));
        }
    }
    if (found.empty())
        part_text += " 77999";
}

// ---- part B and D sections ----

void telegramm_kn04::append_significant_temperature(bool part_d)
{
    const auto& levels = launch->levels;
    int n = part_d ? 1 : 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const profile_level& l = levels[i];
        if (part_d ? l.pressure >= 100.0f : l.pressure > 1110.0f)
            continue;
        if (l.pressure < (part_d ? 2.0f : 100.0f))
            break;
        // The surface opens part B as level 00 whatever its marks.
        const bool surface = !part_d && i == 0;
        if (!(l.sp_t || l.sp_u || surface))
            continue;
        part_text += fmt(" %1d%1d", n, n) + pressure_code(l.pressure, part_d);
        n = n % 9 + 1;
        if (l.no_meteo) {
            part_text += " /////";
            continue;
        }
        append_temperature(l);
        append_dew_point(l);
    }
}

void telegramm_kn04::append_significant_wind(bool part_d)
{
    const auto& levels = launch->levels;
    int n = 1;
    for (std::size_t i = 1; i < levels.size(); ++i) {
        const profile_level& l = levels[i];
        if (part_d ? l.pressure >= 100.0f : l.pressure > 1020.0f)
            continue;
        if (l.pressure < (part_d ? 2.0f : 100.0f))
            break;
        if (!(l.sp_d || l.sp_v) || l.wind_direction == -1.0f)
            continue;
        part_text += fmt(" %1d%1d", n, n) + pressure_code(l.pressure, part_d);
        n = n % 9 + 1;
        if (l.no_meteo)
            part_text += " /////";
        else
            append_wind(l);
    }
}

// ---- parts ----

void telegramm_kn04::encode_nil_part(int part)
{
    part_d_mode = part == 3;
    start_section(part);
    part_text += '/';
    if (scheme == 0)
        append_index();
    part_text += " NIL";
    finish_part(part);
}

void telegramm_kn04::encode_part_a()
{
    const profile_level& ground = launch->levels.front();
    start_section(0);
    append_wind_indicator(100);
    append_station();
    part_text += " 99" + pressure_code(ground.pressure, false);
    if (ground.no_meteo) {
        part_text += " ///// /////";
    } else {
        append_temperature(ground);
        append_dew_point(ground);
        append_wind(ground);
    }
    append_standard_surfaces(1000, 100);
    append_tropopauses(false);
    append_max_winds(false);
    finish_part(0);
}

void telegramm_kn04::encode_part_b()
{
    const profile_level& ground = launch->levels.front();
    start_section(1);
    part_text += '3';
    append_station();
    append_significant_temperature(false);
    part_text += " 21212 00" + pressure_code(ground.pressure, false);
    append_wind(ground);
    append_significant_wind(false);

    // The sonde type of the launch is left as it is; only the code takes 88 for an unknown one.
    const int sonde = launch->sonde_type;
    part_text += " 31313 5" +
                 (sonde < 0    ? QString("88")
                  : sonde > 99 ? QString("//")
                               : fmt("%02d", sonde)) +
                 "03";
    part_text += fmt(" 8%02d%02d", launch->start_hour, launch->start_minute);

    const QString cloud = QString::fromLatin1(launch->nebulosity_code).trimmed();
    if (is_cloud_group(cloud))
        part_text += " 41414 " + cloud;
    else
        Logger::instance()->log("Drosmin: KN4 cloud code \"%s\" is not a group, 41414 left out.",
                                qUtf8Printable(cloud));
    const QString l616 = QString::fromLatin1(launch->l616_code);
    if (!l616.isEmpty() && !l616.startsWith('/'))
        part_text += " 61616 " + l616;
    finish_part(1);
}

void telegramm_kn04::encode_part_c()
{
    const auto& levels = launch->levels;
    last_pressure = levels.back().pressure;
    highest_isobar = FLT_MAX; // no marked surface: nothing above 100 hPa to report
    for (std::size_t i = levels.size(); i-- > 1;)
        if (levels[i].std_isobar) {
            highest_isobar = levels[i].pressure;
            break;
        }
    if (highest_isobar >= 100.0f) {
        encode_nil_part(2);
        return;
    }
    start_section(2);
    append_wind_indicator(10);
    append_station();
    append_standard_surfaces(99, 10);
    append_tropopauses(true);
    append_max_winds(true);
    finish_part(2);
}

void telegramm_kn04::encode_part_d()
{
    part_d_mode = true;
    if (last_pressure >= 100.0f) {
        encode_nil_part(3);
        return;
    }
    start_section(3);
    append_wind_indicator(10);
    append_station();
    append_significant_temperature(true);
    part_text += " 21212";
    append_significant_wind(true);
    finish_part(3);
}
