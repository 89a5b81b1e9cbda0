#pragma once

// Records of one launch: radar and telemetry samples, rejected samples and profile levels.
// Angles are radians, times seconds from the launch, wind direction degrees.

struct crd_point {
    float time = 0;
    float range = 0;      // slant range, m
    float azimuth = 0;    // rad
    float elevation = 0;  // rad
    float unused = 0;
};

struct tu_point {
    float time = 0;
    float temperature = 0;  // °C
    float humidity = 0;     // %
};

struct rejected_point {
    float time = 0;
    float value = 0;
    float height = 0;  // m, from the profile at the sample's time (for the graphs)
};

struct profile_level {
    float time = 0;
    float range = 0;  // 0 for a level without a coordinate sample
    float azimuth = 0;
    float elevation = 0;
    float height = 0;
    float x = 0;
    float z = 0;
    float dx = 0;
    float dz = 0;
    float dt = 0;
    float wind_speed = 0;      // m/s, -1 when none
    float wind_direction = 0;  // degrees, -1 when none
    float temperature = 0;
    float rad_correction = 0;
    float humidity = 0;
    float dew_point_depression = 0;
    float pressure = 0;
    float table_pressure = 0;
    float ascent_rate = 0;
    float sun_altitude = 0;
    float shear_below = -999;
    float shear_above = -999;
    unsigned char meteo_only = 0;
    unsigned char sp_v = 0;
    unsigned char sp_d = 0;
    unsigned char sp_t = 0;
    unsigned char sp_u = 0;
    unsigned char no_meteo = 0;
    int tropopause = 0;
    int max_wind_vr = 0;
    int max_wind_m = 0;
    int std_isobar = 0;
    unsigned char std_height = 0;
    unsigned char has_meteo = 0;
    unsigned char added_v = 0;
    unsigned char added_d = 0;
    unsigned char added_t = 0;
    unsigned char added_u = 0;
    unsigned char deleted_v = 0;
    unsigned char deleted_d = 0;
    unsigned char deleted_t = 0;
    unsigned char deleted_u = 0;
};

// Special-point kinds, numbered as everywhere in the station's files.
enum special_point_kind { sp_kind_temperature = 1, sp_kind_humidity = 2, sp_kind_wind_direction = 3, sp_kind_wind_speed = 4 };
