#pragma once

#include "launch/profile_level.h"

#include <QString>

#include <cstdint>
#include <vector>

class UserPrompts;

// Drosmin's model of one radiosonde release: the .info description, the raw coordinate and
// telemetry samples, and the vertical profile the pipeline builds from them. Samples and levels
// are held by value, each list in one block: a pointer or reference to one of them holds only
// until its list gains or loses an element or is sorted.
// Missing lookups give -9999; wind-shear fields start at -999.
class launch_info {
public:
    static constexpr float not_found = -9999.0f;

    launch_info();
    ~launch_info();
    launch_info(const launch_info&) = delete;
    launch_info& operator=(const launch_info&) = delete;

    float last_crd_time = 0;
    float sun_elevation = 0;
    float last_level_time = 0;
    QString path;
    unsigned char gpm = 0;
    int station_index = 0;
    float station_longitude = 0;
    float station_latitude = 0;
    int station_height = 0;
    float ground_pressure = 0;
    float ground_temperature = 0;
    float ground_humidity = 0;
    float ground_wind_direction = 0;
    float ground_wind_speed = 0;
    float ground_humidity_error = 0;
    float ground_temperature_error = 0;
    float sonde_u_delta_setup = 0;
    float sonde_t_delta_setup = 0;
    float sonde_u_delta_launch = 0;
    float sonde_t_delta_launch = 0;
    int start_year = 0;
    int start_month = 0;
    int start_day = 0;
    int start_hour = 0;
    int start_minute = 0;
    char nebulosity_code[8] = {};
    int sonde_type = -1;
    char l616_code[8] = {};
    int termcode = 1;

    std::vector<profile_level> levels;
    std::vector<crd_point> crd_points;
    std::vector<crd_point> raw_crd_points;
    std::vector<tu_point> tu_points;
    std::vector<tu_point> raw_tu_points;
    std::vector<rejected_point> rejected_t;
    std::vector<rejected_point> rejected_u;

    unsigned char t_point_below_100hpa = 0;
    unsigned char wind_point_below_100hpa = 0;
    unsigned char profile_ok = 0;
    float tropopause_pressure = 0;
    unsigned char quiet = 0;
    // The observer declined the saved special-point edits: the pass leaves their file as it is
    // until the observer makes edits of their own.
    unsigned char saved_edits_declined = 0;
    std::int64_t launch_time = 0;
    UserPrompts* progress_bar = nullptr; // not owned; progress and questions go through it

    // --- samples, special points, interpolation and lookups (launch_info.cpp) ---
    void clear();
    void add_crd_point(float time, float range, float azimuth, float elevation);
    void add_raw_crd_point(float time, float range, float azimuth, float elevation);
    void add_tu_point(float time, float temperature, float humidity);
    void add_raw_tu_point(float time, float temperature, float humidity);
    // The observer's edits, on the level nearest the time within a second (adding falls back to
    // the first level).
    void add_special_point(float time, int type);
    void delete_special_point(float time, int type);
    profile_level* level_at_time(float time);
    // Deletes every special point of one kind, as the observer's edit (saved and reapplied).
    void clear_special_points(int type);
    static bool level_time_less(const profile_level& a, const profile_level& b);
    // Sorts the levels by time; levels of equal time keep their order.
    void sort_levels_by_time();

    float slant_range_at(int k) const;
    float azimuth_at(int k) const;
    float elevation_at(int k) const;
    float height_at(int k) const;
    float x_at(int k) const;
    float z_at(int k) const;
    float pressure_at(int k) const;
    float temperature_at(int k) const;
    float humidity_at(int k) const;

    float height_at_pressure(float p) const;
    float pressure_at_height(float h) const;
    profile_level* level_at_height(float h);
    float wind_direction_at_height(float h) const;
    float wind_speed_at_height(float h) const;
    float height_at_time(float t) const;
    std::vector<float> wind_heights() const;
    std::vector<float> wind_speeds() const;
    float mean_ascent_rate() const;
    // Fills a level that lacks a radar sample (range 0) from its neighbours in time: position,
    // and height when asked; then a missing pressure and the slant range.
    void interpolate_position(int k, bool with_height);
    float top_height() const;
    void mark_end_special_points();

    // --- profile building and point filtering (profile_pipeline.cpp) ---
    void build_profile();
    float compute_sun_elevation(std::int64_t moment) const;
    bool inputs_complete();
    void put_ground_data_in_profile();
    void check_coordinate_points();
    void check_telemetry_points();
    void filter_coordinates();
    // Problems met while the profile is built or processed: each is logged at once, and the
    // observer is warned once, at the end of the pass, never when quiet.
    void report_problem(const QString& title, const QString& text);
    void show_problems();
    std::vector<std::pair<QString, QString>> problems;
    // What the observer should know of the processing that is no fault, for the status bar
    // (why the profile ends early); empty when there is nothing to tell.
    QString notice;

    // --- temperature and humidity merge, radiation correction (meteo_merge.cpp) ---
    void insert_meteo_points();

    // --- wind (wind_computation.cpp) ---
    void calculate_wind();
    void fill_missing_wind();
    void calculate_ascent_rate();

    // --- special points (special_points.cpp); positions are indexes into levels, -1 for none ---
    int find_special_point(int first, int last, int kind, float thr);
    void select_special_points(int first, int last, int kind, float thr);
    void find_temperature_special_points();

    // --- standard isobaric surfaces (standard_isobars.cpp) ---
    void calculate_isobars(bool no_100hpa_marks);
    // The same with the settings' override of the 100 hPa marks given.
    void calculate_isobars(bool no_100hpa_marks, bool override_100hpa);
    // Its stages after the insertion of the surfaces.
    void mark_dew_point_depressions();
    void position_isobaric_levels();
    void mark_100hpa_level(bool override_100hpa);

    // --- tropopauses (tropopause.cpp) ---
    void find_tropopauses();
    // Clears the temperature special points within 200 m of level k and marks k itself.
    void clear_special_points_near(int k);
    // The pipeline's step after the temperature special points: the clearing above for every
    // tropopause level.
    void clear_special_points_near_tropopauses();

    // --- standard heights, ground level, gaps, duplicates (standard_heights.cpp) ---
    void insert_zero_level();
    void calculate_standard_heights();
    // Inserts `level` at standard height h, filled from its neighbours, unless h has no data
    // level above it or a marked level within 5 m takes the height instead.
    void insert_standard_height(float h, profile_level level);
    void mark_meteo_gaps();
    void merge_duplicate_levels();
};
