#include "flight_generator.h"

#include "pressure_column.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace flightgen {

namespace {

constexpr double kTimeTolerance = 1e-9;
constexpr double kMaxStep = 0.25; // s, the longest integration step

[[noreturn]] void fail(const std::string& what)
{
    throw std::invalid_argument(what);
}

void check_token(const QString& text, const char* name)
{
    if (text.isEmpty() || text.size() > 7 || text.contains(QRegExp("\\s")))
        fail(std::string(name) + " must be one token of 1 to 7 characters");
}

void check_options(const FlightOptions& o)
{
    if (!(o.telemetry_interval > 0) || !(o.coordinate_interval > 0))
        fail("sample intervals must be positive");
    if (!(o.ascent_rate > 0) || !(o.descent_rate > 0))
        fail("ascent and descent rates must be positive");
    if (!(o.burst_height > o.station_height))
        fail("the burst height must lie above the station");
    if (!(o.duration >= 0))
        fail("the duration must not be negative");
    if (!(std::abs(o.latitude) <= 90) || !(std::abs(o.longitude) <= 180))
        fail("station coordinates out of range");
    if (!std::isnan(o.ground_pressure) && !(o.ground_pressure > 0))
        fail("the ground pressure must be positive");
    check_token(o.nebulosity_code, "the cloud code");
    check_token(o.l616_code, "the 61616 sonde code");
}

double round_to(double v, double step)
{
    return std::round(v / step) * step;
}

// Sample times of one kind: 0, interval, 2 x interval ... up to the end.
std::vector<double> sample_times(double interval, double end)
{
    std::vector<double> times;
    for (long k = 0;; ++k) {
        const double t = double(k) * interval;
        if (t > end + kTimeTolerance)
            break;
        times.push_back(t);
    }
    return times;
}

struct State {
    double z, east, north;
};

template <typename Sample>
Sample& sample_at(std::vector<Sample>& samples, double time)
{
    auto it = std::find_if(samples.begin(), samples.end(),
                           [&](const Sample& s) { return s.time >= time - kTimeTolerance; });
    if (it == samples.end())
        fail("no sample at or after " + std::to_string(time) + " s for a fault");
    return *it;
}

template <typename Sample>
void remove_times(std::vector<Sample>& samples, double from, double to)
{
    samples.erase(std::remove_if(samples.begin(), samples.end(),
                                 [&](const Sample& s) {
                                     return s.time >= from - kTimeTolerance &&
                                            s.time < to - kTimeTolerance;
                                 }),
                  samples.end());
}

double& measured_value(Flight& flight, const Fault& f)
{
    switch (f.field) {
    case FaultField::temperature: return sample_at(flight.telemetry, f.time).temperature;
    case FaultField::humidity: return sample_at(flight.telemetry, f.time).humidity;
    case FaultField::range: return sample_at(flight.coordinates, f.time).range;
    case FaultField::azimuth: return sample_at(flight.coordinates, f.time).azimuth;
    case FaultField::elevation: return sample_at(flight.coordinates, f.time).elevation;
    default: fail("spikes and set values need a measured field, not a whole file");
    }
}

void apply_fault(Flight& flight, const Fault& f)
{
    switch (f.kind) {
    case FaultKind::spike: measured_value(flight, f) += f.value; break;
    case FaultKind::set: measured_value(flight, f) = f.value; break;
    case FaultKind::gap:
    case FaultKind::no_zero: {
        if (f.field != FaultField::telemetry && f.field != FaultField::coordinates)
            fail("gaps and missing zero samples apply to telemetry or coordinates");
        const double from = f.kind == FaultKind::gap ? f.time : 0.0;
        const double to = f.kind == FaultKind::gap ? f.time + f.value : 1e-6;
        if (f.field == FaultField::telemetry)
            remove_times(flight.telemetry, from, to);
        else
            remove_times(flight.coordinates, from, to);
        break;
    }
    }
}

} // namespace

Fault parse_fault(const std::string& text)
{
    const QStringList parts = QString::fromStdString(text).split(':');
    static const QStringList kinds = {"spike", "set", "gap", "no_zero"};
    static const QStringList fields = {"temperature", "humidity", "range", "azimuth",
                                       "elevation", "telemetry", "coordinates"};
    Fault f;
    QString kind = parts.value(0), field = parts.value(1);
    if (kind == "nozero")
        kind = "no_zero";
    if (field == "tu")
        field = "telemetry";
    if (field == "crd")
        field = "coordinates";
    if (!kinds.contains(kind) || !fields.contains(field))
        fail("unknown fault '" + text + "'");
    f.kind = FaultKind(kinds.indexOf(kind));
    f.field = FaultField(fields.indexOf(field));
    const bool whole_file = f.field == FaultField::telemetry || f.field == FaultField::coordinates;
    const bool wants_whole_file = f.kind == FaultKind::gap || f.kind == FaultKind::no_zero;
    const int expected = f.kind == FaultKind::no_zero ? 2 : 4;
    if (whole_file != wants_whole_file || parts.size() != expected)
        fail("malformed fault '" + text + "'");
    bool ok_time = true, ok_value = true;
    if (expected == 4) {
        f.time = parts[2].toDouble(&ok_time);
        f.value = parts[3].toDouble(&ok_value);
    }
    if (!ok_time || !ok_value)
        fail("malformed number in fault '" + text + "'");
    return f;
}

Flight simulate_flight(const FlightProfile& profile, const FlightOptions& options)
{
    check_options(options);
    const double h0 = options.station_height;
    const double latitude = round_to(options.latitude, 0.001);
    auto gpm = [&](double z) { return geopotential_height(z, latitude); };

    Flight flight;
    flight.burst_time = (options.burst_height - h0) / options.ascent_rate;
    const double end = options.duration > 0 ? options.duration : flight.burst_time;

    // Pressures: the profile's column, anchored at sea level, scaled to the ground pressure.
    const double station_gpm = gpm(h0);
    const PressureColumn column(profile.temperature, std::min(0.0, station_gpm) - 100,
                                gpm(options.burst_height) + 1000, 0.0, profile.sea_level_pressure);
    flight.ground_pressure = round_to(
        std::isnan(options.ground_pressure) ? column.pressure(station_gpm) : options.ground_pressure,
        0.1);
    const double scale = flight.ground_pressure / column.pressure(station_gpm);
    auto pressure = [&](double H) { return scale * column.pressure(H); };
    auto density = [&](double H) { return pressure(H) / (profile.temperature(H) + kKelvin); };
    const double ground_density = density(station_gpm);

    auto derivative = [&](const State& s, bool rising) {
        const double H = gpm(s.z);
        const double speed = profile.wind_speed(H);
        const double from = profile.wind_direction(H) * M_PI / 180;
        const double climb = rising ? options.ascent_rate
                                    : -options.descent_rate * std::sqrt(ground_density / density(H));
        return State{climb, -speed * std::sin(from), -speed * std::cos(from)};
    };
    auto rk4_step = [&](State& s, double dt, bool rising) {
        auto add = [](const State& a, const State& d, double h) {
            return State{a.z + h * d.z, a.east + h * d.east, a.north + h * d.north};
        };
        const State k1 = derivative(s, rising);
        const State k2 = derivative(add(s, k1, dt / 2), rising);
        const State k3 = derivative(add(s, k2, dt / 2), rising);
        const State k4 = derivative(add(s, k3, dt), rising);
        s.z += dt / 6 * (k1.z + 2 * k2.z + 2 * k3.z + k4.z);
        s.east += dt / 6 * (k1.east + 2 * k2.east + 2 * k3.east + k4.east);
        s.north += dt / 6 * (k1.north + 2 * k2.north + 2 * k3.north + k4.north);
    };

    const std::vector<double> tu_times = sample_times(options.telemetry_interval, end);
    const std::vector<double> crd_times = sample_times(options.coordinate_interval, end);
    std::vector<double> times;
    std::merge(tu_times.begin(), tu_times.end(), crd_times.begin(), crd_times.end(),
               std::back_inserter(times));
    times.erase(std::unique(times.begin(), times.end(),
                            [](double a, double b) { return std::abs(a - b) < kTimeTolerance; }),
                times.end());

    State state{h0, 0, 0};
    double now = 0;
    // Advances the state to time t, splitting the way at the burst.
    auto advance = [&](double t) {
        while (now < t - kTimeTolerance) {
            const bool rising = now < flight.burst_time - kTimeTolerance;
            const double stop = rising ? std::min(t, flight.burst_time) : t;
            const int steps = std::max(1, int(std::ceil((stop - now) / kMaxStep)));
            const double dt = (stop - now) / steps;
            for (int i = 0; i < steps; ++i)
                rk4_step(state, dt, rising);
            if (rising && stop == flight.burst_time)
                state.z = options.burst_height;
            now = stop;
        }
    };

    for (const double t : times) {
        advance(t);
        if (state.z < h0) // landed
            break;
        TruthRow row;
        row.time = t;
        row.height = state.z;
        row.geopotential = gpm(state.z);
        row.pressure = pressure(row.geopotential);
        row.temperature = profile.temperature(row.geopotential);
        row.humidity = profile.humidity(row.geopotential);
        row.wind_speed = profile.wind_speed(row.geopotential);
        row.wind_direction = profile.wind_direction(row.geopotential);
        row.east = state.east;
        row.north = state.north;
        const RadarFix fix = radar_fix(h0, state.z, state.east, state.north);
        row.range = fix.range;
        row.azimuth = fix.azimuth;
        row.elevation = fix.elevation;
        if (t == 0) {
            // At the radar itself: the direction the sonde leaves in.
            const State d = derivative(state, true);
            row.azimuth = std::fmod(std::atan2(d.east, d.north) + 2 * M_PI, 2 * M_PI);
            row.elevation = std::atan2(d.z, std::hypot(d.east, d.north));
        }
        flight.truth.push_back(row);

        auto has = [t](const std::vector<double>& v) {
            return std::binary_search(v.begin(), v.end(), t, [](double a, double b) {
                return a < b - kTimeTolerance;
            });
        };
        if (has(tu_times))
            flight.telemetry.push_back({t, row.temperature, row.humidity});
        if (has(crd_times))
            flight.coordinates.push_back({t, row.range, row.azimuth, row.elevation});
    }

    for (const Fault& f : options.faults)
        apply_fault(flight, f);
    return flight;
}

} // namespace flightgen
