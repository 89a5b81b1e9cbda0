#include "launch/launch_info.h"

#include "base/logger.h"
#include "base/user_prompts.h"
#include "profile/max_wind.h"
#include "profile/moist_air.h"
#include "profile/sun_altitude.h"
#include "settings/equation_set.h"
#include "settings/settings.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

const char* const attention_title = "! ВНИМАНИЕ !";
const char* const cannot_send =
    "\nПрофили отображаются неверно\nТелеграмма не может быть отправлена";

constexpr double pi = 3.14159265358979323846;
constexpr float max_slant_range = 264000.0f; // m

void set_progress(UserPrompts* prompts, int percent)
{
    if (prompts)
        prompts->progress(percent);
}

// Whether a change |diff| over dt seconds is faster than limit per second. A change in no
// time at all is too fast, whatever the limit; no change never is.
bool too_fast(double diff, double dt, double limit)
{
    dt = std::fabs(dt);
    if (dt == 0)
        return diff > 0;
    return diff / dt > limit;
}

bool finite3(float a, float b, float c)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

void log_first_level(const launch_info& li)
{
    const profile_level& l = li.levels.front();
    Logger::instance()->log("first level %f %f %f %f\n", l.time, l.height, l.azimuth, l.elevation);
}

// Geopotential height of a geometric height z above the station at latitude phi (degrees).
float geopotential(double z, double latitude)
{
    constexpr double earth_radius = 6356767.0;
    const double c = std::cos(2.0 * latitude * pi / 180.0);
    const double g = 9.80616 * (1.0 - 0.0026373 * c + 0.0000059 * c * c);
    return static_cast<float>(g * earth_radius * z / ((earth_radius + z) * 9.80665));
}

// Pressure of every level from the one below it, by the hypsometric equation with the
// humidity term of the station's processing; the first level keeps the ground pressure.
void calculate_pressure(std::vector<profile_level>& levels)
{
    for (size_t i = 1; i < levels.size(); ++i) {
        const profile_level& a = levels[i - 1];
        profile_level& b = levels[i];
        const double t = b.temperature;
        const double w = 0.00378 * magnus_saturation_pressure(t) * b.humidity;
        b.pressure =
            static_cast<float>(hypsometric_factor(b.height - a.height, t) * (a.pressure - w) + w);
        b.table_pressure = b.pressure;
    }
}

// The steps of build_profile, in their order.

// The launch's start as a moment (local time), the Sun's altitude then and the height kind.
void set_launch_moment(launch_info& li)
{
    std::tm start{};
    start.tm_year = li.start_year - 1900;
    start.tm_mon = li.start_month - 1;
    start.tm_mday = li.start_day;
    start.tm_hour = li.start_hour;
    start.tm_min = li.start_minute;
    start.tm_isdst = -1;
    li.launch_time = static_cast<std::int64_t>(std::mktime(&start));
    li.sun_elevation = li.compute_sun_elevation(li.launch_time);

    li.gpm = settings::instance()->m_gpm ? 1 : 0;
}

// The samples checked, the ground level put first and the coordinates filtered. False when too
// little is left to build a profile on; the reason is reported or logged.
bool prepare_levels(launch_info& li, Logger* log)
{
    if (!li.inputs_complete())
        return false;

    li.check_coordinate_points();
    li.check_telemetry_points();

    li.insert_zero_level();
    if (li.levels.empty()) {
        log->log("Drosmin: no ground level, the profile is not built.\n");
        return false;
    }

    set_progress(li.progress_bar, 50);
    log->log("Drosmin: begin vel0 %f.\n", li.levels.front().wind_speed);
    log_first_level(li);

    li.filter_coordinates();
    if (li.levels.size() < 2) {
        li.report_problem(attention_title,
                          QString("Координатных данных недостаточно для построения профиля") +
                              cannot_send);
        return false;
    }
    return true;
}

// The wind of the coordinate levels and its special points.
void wind_from_coordinates(launch_info& li, Logger* log)
{
    set_progress(li.progress_bar, 52);
    log->log("Drosmin: calculate wind direction and velocity.\n");
    li.calculate_wind();

    set_progress(li.progress_bar, 55);
    log->log("Drosmin: CRD2 ascent current max time: %f\n", li.last_level_time);
    log->log("Drosmin: CRD2 last distance: %f\n", li.levels.back().range);
    log->log("Drosmin: CRD2 last time: %f\n", 0.0);
    log->log("Drosmin: CRD2 last H: %f\n", 0.0);
    log->log("Drosmin: CRD2 prof length: %d\n", static_cast<int>(li.levels.size()));
    log_first_level(li);

    const int last = static_cast<int>(li.levels.size()) - 1;
    log->log("Drosmin: calculate special points for wind direction.\n");
    li.select_special_points(0, last, sp_kind_wind_direction, li.tropopause_pressure);
    log->log("Drosmin: calculate special points for wind velocity.\n");
    li.select_special_points(0, last, sp_kind_wind_speed, li.tropopause_pressure);
}

// The telemetry levels merged in, then pressure, tropopauses, the temperature and humidity
// special points and the standard heights.
void meteo_levels(launch_info& li, Logger* log)
{
    log->log("Drosmin: insert all meteo points with height calculation based on near coordinate "
             "points.\n");
    li.insert_meteo_points();

    set_progress(li.progress_bar, 57);
    log_first_level(li);
    log->log("Drosmin: insert height for meteo data.\n");
    set_progress(li.progress_bar, 60);

    log->log("Drosmin: calculate pressure.\n");
    calculate_pressure(li.levels);

    set_progress(li.progress_bar, 63);
    log->log("Drosmin: calculate tropopause.\n");
    li.find_tropopauses();

    set_progress(li.progress_bar, 67);
    log->log("Drosmin: calculate Prof Special Points.\n");
    li.find_temperature_special_points();

    log->log("Drosmin: clear Special Points near tropo.\n");
    li.clear_special_points_near_tropopauses();

    set_progress(li.progress_bar, 70);
    log->log("Drosmin: calculate Standart Heights.\n");
    li.calculate_standard_heights();
}

// The wind on every level, the ascent rate, the heights of the rejected samples and the
// maximum winds.
void complete_wind(launch_info& li, Logger* log)
{
    set_progress(li.progress_bar, 75);
    log->log("Drosmin: inserting all missing wind points.\n");
    li.fill_missing_wind();

    set_progress(li.progress_bar, 80);
    log->log("Drosmin: calc VH.\n");
    li.calculate_ascent_rate();

    set_progress(li.progress_bar, 84);
    for (auto& r : li.rejected_t)
        r.height = li.height_at_time(r.time);
    for (auto& r : li.rejected_u)
        r.height = li.height_at_time(r.time);

    log->log("Wind maximums.\n");
    set_progress(li.progress_bar, 90);
    log->log("Drosmin: launch info looking for max wind.\n");
    max_wind_search(li, 500.0f, 100.0f);
    max_wind_search(li, 100.0f, 0.0f);
}

} // namespace

float launch_info::compute_sun_elevation(std::int64_t moment) const
{
    return static_cast<float>(sun_altitude(moment, station_longitude, station_latitude));
}

void launch_info::report_problem(const QString& title, const QString& text)
{
    Logger::instance()->log("Drosmin: %s: %s\n", title.toUtf8().constData(),
                            text.toUtf8().constData());
    for (const auto& p : problems)
        if (p.first == title && p.second == text)
            return;
    problems.emplace_back(title, text);
}

void launch_info::show_problems()
{
    if (!problems.empty() && !quiet && progress_bar) {
        QString text;
        for (const auto& p : problems)
            text += (text.isEmpty() ? QString() : QString("\n\n")) + p.second;
        progress_bar->warning(
            problems.size() == 1 ? problems.front().first : QString(attention_title), text);
    }
    problems.clear();
}

void launch_info::build_profile()
{
    profile_ok = 0;
    Logger* log = Logger::instance();
    set_launch_moment(*this);
    if (!prepare_levels(*this, log)) {
        show_problems();
        return;
    }
    wind_from_coordinates(*this, log);
    meteo_levels(*this, log);
    complete_wind(*this, log);
    put_ground_data_in_profile();

    set_progress(progress_bar, 100);
    log->log("Drosmin: finished building profile.\n");
    log_first_level(*this);
    show_problems();
    profile_ok = 1;
}

// The data the profile is built from: enough coordinate and telemetry samples, a start moment
// and a plausible ground pressure. False, with the reason reported, when one is missing.
bool launch_info::inputs_complete()
{
    if (crd_points.size() < 8) {
        report_problem(attention_title,
                       QString("Координатных данных недостаточно для построения профиля") +
                           cannot_send);
        return false;
    }
    if (tu_points.size() < 8) {
        report_problem(attention_title,
                       QString("Метеорологических данных недостаточно для построения профиля") +
                           cannot_send);
        return false;
    }
    // The start moment dates the telegrams and places the Sun for the radiation correction. A
    // day the month does not have (31 April) is refused, not rolled over into the next month.
    if (start_year < 1970 || !QDate(start_year, start_month, start_day).isValid() ||
        !QTime(start_hour, start_minute).isValid() || launch_time == -1) {
        report_problem(attention_title,
                       QString("Дата и время выпуска не заданы или неверны (%1-%2-%3 %4:%5)\n"
                               "Профиль не может быть построен\n"
                               "Телеграмма не может быть отправлена")
                           .arg(start_year)
                           .arg(start_month)
                           .arg(start_day)
                           .arg(start_hour)
                           .arg(start_minute));
        return false;
    }
    // Every pressure of the profile is integrated from the ground pressure: without a plausible
    // one the profile would be wrong from the first level up.
    if (!std::isfinite(ground_pressure) || ground_pressure < 300.0f || ground_pressure > 1100.0f) {
        report_problem(attention_title,
                       QString("Приземное давление не задано или неверно (%1 гПа)\n"
                               "Профиль не может быть построен\n"
                               "Телеграмма не может быть отправлена")
                           .arg(QString::number(ground_pressure, 'g', 6)));
        return false;
    }

    return true;
}

// The station height and the ground wind go into the profile; a level below the last one kept
// under it near the ground is dropped.
void launch_info::put_ground_data_in_profile()
{
    Logger::instance()->log("Drosmin: insertGroundDataToProf.\n");
    for (auto& l : levels)
        l.height += station_height;
    levels.front().wind_direction = ground_wind_direction;
    levels.front().wind_speed = ground_wind_speed;

    const size_t end = std::min(levels.size(), size_t(20));
    size_t kept = 1;
    float reference = levels.front().height;
    for (size_t i = 1; i < levels.size(); ++i) {
        if (i < end && levels[i].height < reference)
            continue;
        if (i < end)
            reference = levels[i].height;
        levels[kept++] = levels[i];
    }
    levels.resize(kept);
}

void launch_info::check_coordinate_points()
{
    Logger::instance()->log("Drosmin: checking Coord bad points\n");
    if (crd_points.empty())
        return;
    EquationSet& formulas = *EquationSet::instance();
    double hs = 0;
    size_t kept = 1; // the samples kept are moved to the front
    for (size_t i = 1; i < crd_points.size(); ++i) {
        const crd_point s = crd_points[i];
        const crd_point& p = crd_points[kept - 1];
        const double dt = double(s.time) - p.time;
        bool bad = false;
        if (s.range > 500.0f)
            bad = too_fast(std::fabs(double(s.range) - p.range), dt,
                           formulas.evaluateDistError(hs, s.range));
        if (!bad && s.range > 2500.0f) {
            double d = std::fmod(std::fabs(double(s.azimuth) - p.azimuth), 2 * pi);
            if (d > pi)
                d -= 2 * pi;
            bad = too_fast(std::fabs(d), dt, formulas.evaluateAzError(hs, s.azimuth));
            if (!bad)
                bad = too_fast(std::fabs(double(s.elevation) - p.elevation), dt,
                               formulas.evaluateElevError(hs, s.elevation));
        }
        if (bad) {
            Logger::instance()->log("Erasing bad CI point: %f\n", s.time);
            continue;
        }
        if (finite3(s.range, s.azimuth, s.elevation))
            hs += 0.9 * (formulas.evaluateHeight(s.range, s.azimuth, s.elevation, 0) - hs);
        crd_points[kept++] = s;
    }
    crd_points.resize(kept);
}

void launch_info::check_telemetry_points()
{
    Logger::instance()->log("Drosmin: checking TU bad points\n");
    if (tu_points.empty())
        return;
    EquationSet& formulas = *EquationSet::instance();
    const auto later_than = [](float t, const crd_point& c) { return t < c.time; };
    size_t kept = 1; // the samples kept are moved to the front
    for (size_t i = 1; i < tu_points.size(); ++i) {
        const tu_point s = tu_points[i];
        const tu_point& p = tu_points[kept - 1];
        const double dt = double(s.time) - p.time;

        double h = 0;
        if (crd_points.size() > 1) {
            const auto c =
                std::upper_bound(crd_points.begin() + 1, crd_points.end(), s.time, later_than);
            if (c != crd_points.end() && finite3(c->range, c->azimuth, c->elevation))
                h = formulas.evaluateHeight(c->range, c->azimuth, c->elevation, 0);
        }
        const double lt =
            std::isnan(s.temperature) ? 0.0 : formulas.evaluateTempError(h, s.temperature);
        const double lu =
            std::isnan(s.humidity) ? 0.0 : formulas.evaluateHumError(h, s.temperature);

        std::vector<rejected_point>* rejected = nullptr;
        float value = 0;
        if (too_fast(std::fabs(double(s.temperature) - p.temperature), dt, lt)) {
            rejected = &rejected_t;
            value = s.temperature;
        } else if (too_fast(std::fabs(double(s.humidity) - p.humidity), dt, lu)) {
            rejected = &rejected_u;
            value = s.humidity;
        }
        if (rejected) {
            rejected->push_back({s.time, value, 0});
            Logger::instance()->log("Erasing bad m point: %f\n", s.time);
            continue;
        }
        tu_points[kept++] = s;
    }
    tu_points.resize(kept);
}

void launch_info::filter_coordinates()
{
    Logger* log = Logger::instance();
    if (levels.empty() || tu_points.empty())
        return;
    EquationSet& formulas = *EquationSet::instance();
    const float last_tu_time = tu_points.back().time;
    // Room for every level the pipeline makes: one per coordinate and telemetry sample, and the
    // standard surfaces and heights.
    levels.reserve(levels.size() + crd_points.size() + tu_points.size() + 64);
    size_t e = 0; // the level the speeds are measured from: the last one inserted
    bool have_reference = false;
    float reference_h = 0, reference_t = 0;

    for (const auto& c : crd_points) {
        if (!(c.time > 0))
            continue;
        if (c.time > last_tu_time)
            break;
        const profile_level& E = levels[e];
        profile_level l;
        l.time = c.time;
        l.range = c.range > 0 ? c.range : -c.range;
        if (l.range > max_slant_range && notice.isEmpty()) {
            // The range stays at the cap while the sonde goes on: the heights fall from here,
            // and the coordinate levels end. The observer is told why the telegram stops early.
            log->log("Drosmin: slant range %f m at %f s is past the %f m limit, the profile "
                     "ends there\n",
                     l.range, l.time, max_slant_range);
            notice = QString::fromUtf8("Дальность превысила %1 км на %2 с: профиль обрывается")
                         .arg(max_slant_range / 1000)
                         .arg(std::lround(l.time));
        }
        l.range = std::min(l.range, max_slant_range);
        l.azimuth = c.azimuth;
        l.elevation = c.elevation;

        double z = -1;
        if (!std::isnan(l.range) && !std::isnan(l.elevation))
            z = formulas.evaluateHeight(l.range, l.azimuth, l.elevation, station_height) -
                station_height;
        l.height = gpm ? geopotential(z, station_latitude) : static_cast<float>(z);

        const float hr = l.range * std::cos(l.elevation);
        l.x = hr * std::cos(l.azimuth);
        l.z = hr * std::sin(l.azimuth);
        l.dx = l.x - E.x;
        l.dz = l.z - E.z;
        l.dt = l.time - E.time;
        float vh = 0, vv = 0;
        if (l.dt > 0) {
            vh = std::sqrt(l.dx * l.dx + l.dz * l.dz) / l.dt;
            vv = (l.height - E.height) / l.dt;
        }
        const double vh_limit = formulas.evaluateVhError(l.height, l.range);
        const double vv_limit = formulas.evaluateVvError(l.height, l.range);

        if (!have_reference) {
            have_reference = true;
            reference_h = l.height;
            reference_t = l.time;
        }
        const bool late = l.time > 100.0f;
        if (vh > vh_limit && late) {
            log->log("Point %f not inserted because vh  is larger than allowed %f %f \n", l.time,
                     vh, vv);
        } else if (vv > vv_limit && late) {
            log->log("Point %f not inserted because vv is larger than allowed %f %f \n", l.time, vh,
                     vv);
        } else if ((vh < 0 || vv < 0) && late) {
            log->log("Point %f not inserted because vh or vv are below zero\n", l.time);
        } else if (levels.size() >= 3 && E.height >= l.height && late) {
            log->log("Point %f not inserted because it is falling point\n", l.time);
        } else if (l.height < reference_h) {
            log->log("Point %f not inserted because it is falling point 2\n", l.time);
        } else if (too_fast(double(l.height) - reference_h, double(l.time) - reference_t,
                            vv_limit)) {
            log->log("Point %f not inserted because it is flying very fast\n", l.time);
        } else {
            l.has_meteo = 0;
            reference_h = l.height;
            reference_t = l.time;
            levels.push_back(l);
            e = levels.size() - 1;
        }
    }

    last_level_time = levels.back().time;
    log->log("Drosmin: CRD ascent current max time: %f\n", last_level_time);
    log->log("Drosmin: CRD last distance: %f\n", levels.back().range);
    log->log("Drosmin: CRD last time: %f\n", reference_t);
    log->log("Drosmin: CRD last H: %f\n", reference_h);
    log->log("Drosmin: CRD prof length: %d\n", static_cast<int>(levels.size()));
}
