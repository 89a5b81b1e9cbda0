#include "sounding_profiles.h"

#include <cmath>

namespace profiles {

double isa_height(double p)
{
    if (p >= 226.32)
        return 44330.77 * (1.0 - std::pow(p / 1013.25, 0.1902632));
    if (p >= 54.748)
        return 11000.0 + 6341.62 * std::log(226.32 / p);
    return 20000.0 + 216.65 / 0.001 * (std::pow(p / 54.748, -0.001 * 29.2715) - 1.0);
}

double isa_temperature(double h)
{
    if (h <= 11000)
        return 15.0 - 6.5 * h / 1000.0;
    if (h <= 20000)
        return -56.5;
    return -56.5 + (h - 20000) / 1000.0;
}

std::unique_ptr<launch_info> empty_launch()
{
    auto l = std::make_unique<launch_info>();
    l->path = "/tmp/27612/12.3.2024-11.28.info";
    l->station_index = 27612;
    l->station_latitude = 55.75f;
    l->station_longitude = 37.57f;
    l->station_height = 147;
    l->start_year = 2024;
    l->start_month = 3;
    l->start_day = 12;
    l->start_hour = 11;
    l->start_minute = 28;
    l->sonde_type = 90;
    std::snprintf(l->nebulosity_code, sizeof l->nebulosity_code, "%s", "38562");
    std::snprintf(l->l616_code, sizeof l->l616_code, "%s", "/////");
    return l;
}

profile_level& add_level(launch_info& l, float pressure, float temperature, float depression,
                         float wind_speed, float wind_direction)
{
    profile_level level;
    level.pressure = pressure;
    level.height = static_cast<float>(isa_height(pressure));
    level.temperature = temperature;
    level.dew_point_depression = depression;
    level.humidity = static_cast<float>(100.0 * std::pow(10.0, -depression / 15.0));
    level.wind_speed = wind_speed;
    level.wind_direction = wind_direction;
    level.time = l.levels.empty() ? 0.0f : l.levels.back().time + 30.0f;
    level.range = 1000.0f;
    level.has_meteo = 1;
    l.levels.push_back(level);
    return l.levels.back();
}

std::unique_ptr<launch_info> normal(float ground, float top)
{
    static const float standard[] = {1000, 925, 850, 700, 500, 400, 300, 250,
                                     200,  150, 100, 70,  50,  30,  20,  10};
    auto launch = empty_launch();
    // Pressures: the ground, every standard surface and levels between them.
    std::vector<float> pressures{ground};
    for (float s : standard) {
        const float previous = pressures.back();
        for (float between :
             {previous - (previous - s) / 3.0f, previous - 2.0f * (previous - s) / 3.0f})
            if (between > s && between < previous && between >= top)
                pressures.push_back(std::round(between * 10.0f) / 10.0f);
        if (s < ground && s >= top)
            pressures.push_back(s);
    }
    if (pressures.back() > top)
        pressures.push_back(top);
    const double h0 = isa_height(ground);
    for (std::size_t i = 0; i < pressures.size(); ++i) {
        const float p = pressures[i];
        const double h = isa_height(p);
        // A warm, moist ground: the standard lapse from 12.4 °C, dry aloft.
        const float t = static_cast<float>(isa_temperature(h) - 2.6 + 0.37 * std::sin(h / 700.0));
        const float dd = static_cast<float>(
            std::min(40.0, 1.3 + (h - h0) / 900.0 + std::fabs(std::sin(h / 1300.0)) * 3));
        const float speed =
            static_cast<float>(4.0 + 44.0 * std::exp(-std::pow((h - 10400.0) / 3500.0, 2)));
        const float direction = static_cast<float>(std::fmod(205.0 + h / 150.0, 360.0));
        profile_level& l = add_level(*launch, p, t, dd, speed, direction);
        l.height = static_cast<float>(h - h0 + launch->station_height);
        for (float s : standard)
            if (p == s)
                l.std_isobar = 1;
        if (i % 3 == 1)
            l.sp_t = 1;
        if (i % 4 == 2)
            l.sp_u = 1;
        if (i % 3 == 2)
            l.sp_v = 1;
        if (i % 5 == 0)
            l.sp_d = 1;
    }
    profile_level& g = launch->levels.front();
    g.sp_t = g.sp_u = g.sp_d = g.sp_v = 1;
    profile_level& last = launch->levels.back();
    last.sp_t = last.sp_u = last.sp_d = last.sp_v = 1;
    // Tropopause and maximum wind at the levels nearest 226 and 250 hPa.
    profile_level* tropopause = nullptr;
    profile_level* max_wind = nullptr;
    for (auto& l : launch->levels) {
        if (!tropopause || std::fabs(l.pressure - 226) < std::fabs(tropopause->pressure - 226))
            tropopause = &l;
        if (!max_wind || l.wind_speed > max_wind->wind_speed)
            max_wind = &l;
    }
    if (tropopause->pressure > top) {
        tropopause->tropopause = 1;
        tropopause->sp_t = 1;
    }
    if (max_wind != &launch->levels.back() && max_wind->pressure < 500) {
        max_wind->max_wind_m = 1;
        max_wind->sp_v = 1;
        max_wind->shear_below = 7.4f;
        max_wind->shear_above = 12.6f;
    }
    return launch;
}

} // namespace profiles
