#include "passes/old_info_loader.h"

#include "base/logger.h"
#include "base/user_prompts.h"
#include "launch/launch_info.h"
#include "settings/settings.h"
#include "telegrams/heads_endings.h"
#include "telegrams/telegramm_abstract.h"

#include <QDate>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextCodec>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Malformed lines logged one by one per file; the rest are only counted.
constexpr int logged_bad_lines = 10;

QByteArray local(const QString& text)
{
    return text.toLocal8Bit();
}

// A launch file as lines of text (the .info description and the saved edits).
struct text_file {
    QStringList lines;
};

bool read_text(const QString& path, text_file& file)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1251");
    const QString text = codec->toUnicode(f.readAll());
    file.lines = text.split(QLatin1Char('\n'));
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        file.lines.removeLast();
    return true;
}

// The white-space separated tokens of a line (blanks, tabs, no-break spaces).
QStringList tokens_of(const QString& line)
{
    return line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The separators of the tokens of a line: ASCII white space and the CP1251 no-break space.
bool is_separator(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r') || u == 0xA0;
}

// The common number of a launch file, an optional minus and at most 15 digits with at most one
// point, taken exactly and fast: a whole number below 2^53 divided by a power of ten below
// 10^16, both exact as doubles, so that the one division rounds the value correctly, as
// from_chars does. False for anything else, which from_chars reads.
bool parse_plain_decimal(const char* p, const char* end, double& value)
{
    static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = -1; // digits after the point; -1 before it
    for (; p != end; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (*p == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    value = static_cast<double>(digits) / powers_of_ten[std::max(decimals, 0)];
    if (negative)
        value = -value;
    return true;
}

// A number as the C locale writes it: an optional sign, digits with at most one
// point and an optional exponent. It must be finite and fit a float; a value too small for a
// float but not zero is no number either.
bool parse_float(const char* begin, const char* end, float& value)
{
    value = 0;
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && (*begin == '+' || *begin == '-'))
            return false;
    }
    double d = 0;
    if (!parse_plain_decimal(begin, end, d)) {
        const std::from_chars_result r = std::from_chars(begin, end, d);
        if (r.ec != std::errc() || r.ptr != end)
            return false;
    }
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    const float f = static_cast<float>(d);
    if (d != 0 && f == 0)
        return false;
    value = f;
    return true;
}

bool parse_float(const QString& token, float& value)
{
    const QByteArray bytes = token.toLatin1();
    return parse_float(bytes.constData(), bytes.constData() + bytes.size(), value);
}

// Whole numbers; a value written with a fraction ("150.0") is rounded rather than lost.
bool parse_int(const QString& token, int& value)
{
    bool ok = false;
    value = token.toInt(&ok);
    if (ok)
        return true;
    const double v = token.toDouble(&ok);
    if (ok && std::isfinite(v) && std::fabs(v) < std::numeric_limits<int>::max()) {
        value = static_cast<int>(std::lround(v));
        return true;
    }
    value = 0;
    return false;
}

// Counts and logs the malformed lines of one file.
class bad_lines {
public:
    bad_lines(const char* kind, const QString& path) : kind(kind), path(local(path)) {}
    ~bad_lines()
    {
        if (count > logged_bad_lines)
            Logger::instance()->log("Drosmin: %s file %s: %d malformed lines skipped in all\n",
                                    kind, path.constData(), count);
    }
    void report(int line, const char* what)
    {
        if (++count <= logged_bad_lines)
            Logger::instance()->log("Drosmin: %s file %s line %d: %s\n", kind, path.constData(),
                                    line, what);
    }

private:
    const char* kind;
    QByteArray path;
    int count = 0;
};

// Bounds beyond which a launch file's value is no measurement: such a sample is dropped (it
// would cut the flight short or overflow the whole-number conversions further on).
constexpr float max_sample_time = 1.0e6f;  // s, more than ten days of flight
constexpr float max_sample_range = 1.0e7f; // m
constexpr float max_angle = 1.0e6f;        // radians or degrees, however often turned

const char* implausible_crd(const float* r)
{
    if (std::fabs(r[0]) > max_sample_time)
        return "time out of range, sample skipped";
    if (std::fabs(r[1]) > max_sample_range)
        return "range out of range, sample skipped";
    if (std::fabs(r[2]) > max_angle || std::fabs(r[3]) > max_angle)
        return "angle out of range, sample skipped";
    return nullptr;
}

const char* implausible_tu(const float* r)
{
    return std::fabs(r[0]) > max_sample_time ? "time out of range, sample skipped" : nullptr;
}

// The bytes of a launch file; the samples of .crd and .tu are read straight from them.
bool read_bytes(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

// Parses records of `width` numbers, one or more per line. Lines that are empty, or comments
// starting with "//" when `comments` is set, are skipped; a line whose tokens are not whole
// records of numbers is logged and skipped; a last line without its line end is not used (a
// launch may be reloaded while the radar software is still writing it). A record that
// `implausible` names a reason for is logged and skipped.
template <typename Sink>
void read_records(const char* kind, const QString& path, const QByteArray& bytes, int width,
                  bool comments, const char* (*implausible)(const float*), Sink sink)
{
    bad_lines bad(kind, path);
    const char* const end = bytes.constData() + bytes.size();
    const bool ended = bytes.isEmpty() || bytes.endsWith('\n');
    std::vector<std::pair<const char*, const char*>> tokens;
    std::vector<float> values;
    int line = 0;
    for (const char* start = bytes.constData();;) {
        const auto* line_end = static_cast<const char*>(std::memchr(start, '\n', end - start));
        if (!line_end && ended)
            break; // nothing follows the last line end
        ++line;
        const char* const stop = line_end ? line_end : end;
        tokens.clear();
        for (const char* c = start; c < stop;) {
            while (c < stop && is_separator(*c))
                ++c;
            const char* const token = c;
            while (c < stop && !is_separator(*c))
                ++c;
            if (c > token)
                tokens.emplace_back(token, c);
        }
        const bool skipped =
            tokens.empty() || (comments && tokens.front().second - tokens.front().first >= 2 &&
                               tokens.front().first[0] == '/' && tokens.front().first[1] == '/');
        if (skipped && !line_end)
            break;
        if (skipped) {
            start = line_end + 1;
            continue;
        }
        if (!line_end) {
            Logger::instance()->log("Drosmin: %s file %s line %d has no line end and is not used\n",
                                    kind, local(path).constData(), line);
            break;
        }
        start = line_end + 1;
        if (tokens.size() % width != 0) {
            bad.report(line, "wrong number of values, line skipped");
            continue;
        }
        values.resize(tokens.size());
        bool ok = true;
        for (std::size_t j = 0; j < tokens.size() && ok; ++j)
            ok = parse_float(tokens[j].first, tokens[j].second, values[j]);
        if (!ok) {
            bad.report(line, "not a number, line skipped");
            continue;
        }
        for (std::size_t j = 0; j < values.size(); j += width) {
            if (const char* reason = implausible(&values[j]))
                bad.report(line, reason);
            else
                sink(&values[j]);
        }
    }
}

// The .info description: one "key<TAB>value" pair per line. Pairs never reach across a line
// end, so a key without its value or a value with spaces cannot shift the keys that follow.
class info_reader {
public:
    info_reader(launch_info& target, const QString& path)
        : t(target), path(local(path)), name(QFileInfo(path).fileName())
    {
    }

    void read(const text_file& file)
    {
        for (int i = 0; i < file.lines.size(); ++i) {
            line = i + 1;
            const QStringList tokens = tokens_of(file.lines[i]);
            for (int j = 0; j < tokens.size(); j += 2) {
                Logger::instance()->log("Drosmin: Processing INFO file token: %s \n",
                                        local(tokens[j]).constData());
                if (j + 1 < tokens.size())
                    store(tokens[j], tokens[j + 1]);
                else if (known(tokens[j]))
                    error(tokens[j], "has no value, key ignored");
            }
        }
        check();
    }

private:
    static bool known(const QString& key)
    {
        static const QStringList keys = {"StationSynopticIndex:",
                                         "StationLongitude:",
                                         "StationLattitude:",
                                         "StationHeightAboveSeaLevel:",
                                         "OnGroundPressure:",
                                         "OnGroundWindDirection:",
                                         "OnGroundWindVelocity:",
                                         "OnGroundHumidityError:",
                                         "OnGroundTemperatureError:",
                                         "SondeTDeltaAtSetup:",
                                         "SondeUDeltaAtSetup:",
                                         "SondeTDeltaAtLaunch:",
                                         "SondeUDeltaAtLaunch:",
                                         "StartYear:",
                                         "StartMonth:",
                                         "StartDay:",
                                         "StartHour:",
                                         "StartMinute:",
                                         "termcode:",
                                         "NebulosityCode:",
                                         "RadioZondType:",
                                         "ZondL616Type:"};
        return keys.contains(key);
    }

    void store(const QString& key, const QString& value)
    {
        if (key == QLatin1String("StationSynopticIndex:"))
            integer(key, value, t.station_index);
        else if (key == QLatin1String("StationLongitude:"))
            angle(key, value, 360.0f, "Долгота станции", t.station_longitude);
        else if (key == QLatin1String("StationLattitude:"))
            angle(key, value, 90.0f, "Широта станции", t.station_latitude);
        else if (key == QLatin1String("StationHeightAboveSeaLevel:"))
            integer(key, value, t.station_height);
        else if (key == QLatin1String("OnGroundPressure:"))
            ground_pressure(key, value);
        else if (key == QLatin1String("OnGroundWindDirection:"))
            real(key, value, t.ground_wind_direction);
        else if (key == QLatin1String("OnGroundWindVelocity:"))
            real(key, value, t.ground_wind_speed);
        else if (key == QLatin1String("OnGroundHumidityError:"))
            real(key, value, t.ground_humidity_error);
        else if (key == QLatin1String("OnGroundTemperatureError:"))
            real(key, value, t.ground_temperature_error);
        else if (key == QLatin1String("SondeTDeltaAtSetup:"))
            real(key, value, t.sonde_t_delta_setup);
        else if (key == QLatin1String("SondeUDeltaAtSetup:"))
            real(key, value, t.sonde_u_delta_setup);
        else if (key == QLatin1String("SondeTDeltaAtLaunch:"))
            real(key, value, t.sonde_t_delta_launch);
        else if (key == QLatin1String("SondeUDeltaAtLaunch:"))
            real(key, value, t.sonde_u_delta_launch);
        else if (key == QLatin1String("StartYear:"))
            integer(key, value, t.start_year);
        else if (key == QLatin1String("StartMonth:"))
            integer(key, value, t.start_month);
        else if (key == QLatin1String("StartDay:"))
            integer(key, value, t.start_day);
        else if (key == QLatin1String("StartHour:"))
            integer(key, value, t.start_hour);
        else if (key == QLatin1String("StartMinute:"))
            integer(key, value, t.start_minute);
        else if (key == QLatin1String("termcode:"))
            integer(key, value, t.termcode);
        else if (key == QLatin1String("NebulosityCode:"))
            text(key, value, t.nebulosity_code);
        else if (key == QLatin1String("RadioZondType:"))
            integer(key, value, t.sonde_type);
        else if (key == QLatin1String("ZondL616Type:"))
            text(key, value, t.l616_code);
    }

    void error(const QString& key, const char* what) const
    {
        Logger::instance()->log("Drosmin: INFO file %s line %d: %s %s\n", path.constData(), line,
                                local(key).constData(), what);
    }

    void integer(const QString& key, const QString& value, int& field)
    {
        if (!parse_int(value, field))
            error(key, "is not a whole number, read as 0");
    }

    // No value of the description reaches a million (winds, deltas, positions): a larger one
    // is no observation, and would overflow the whole-number conversions of the telegrams.
    void real(const QString& key, const QString& value, float& field)
    {
        if (!parse_float(value, field)) {
            error(key, "is not a number, read as 0");
        } else if (std::fabs(field) > 1.0e6f) {
            field = 0;
            error(key, "is out of range, read as 0");
        }
    }

    // Degrees within +-limit; anything else is no station position. The observer is told, as of
    // other refused launch values: the position places the Sun for the radiation correction.
    void angle(const QString& key, const QString& value, float limit, const char* what,
               float& field)
    {
        const bool number = parse_float(value, field);
        if (number && std::fabs(field) <= limit)
            return;
        field = 0;
        error(key, number ? "is out of range, read as 0" : "is not a number, read as 0");
        t.report_problem(QStringLiteral("! ВНИМАНИЕ !"),
                         QString::fromUtf8("%1 в файле %2 неверна (%3) и принята равной 0°: "
                                           "высота Солнца и радиационная поправка температуры "
                                           "будут вычислены для неё")
                             .arg(QString::fromUtf8(what), name, value));
    }

    // Without a usable ground pressure there are no pressures in the profile: the value stays 0,
    // which the profile pipeline refuses.
    void ground_pressure(const QString& key, const QString& value)
    {
        if (!parse_float(value, t.ground_pressure) || t.ground_pressure <= 0) {
            t.ground_pressure = 0;
            error(key, "is not a valid pressure, read as 0");
        }
    }

    // Codes of at most 7 characters in the station's code page.
    void text(const QString& key, const QString& value, char (&field)[8])
    {
        static QTextCodec* const codec = QTextCodec::codecForName("Windows-1251");
        const QByteArray bytes = codec->fromUnicode(value);
        if (bytes.size() > 7)
            error(key, "is longer than 7 characters, cut to 7");
        std::memset(field, 0, sizeof field);
        std::memcpy(field, bytes.constData(), std::min<std::size_t>(bytes.size(), 7));
    }

    void check() const
    {
        if (t.ground_pressure <= 0)
            Logger::instance()->log(
                "Drosmin: INFO file %s has no valid OnGroundPressure: no profile can be built\n",
                path.constData());
        if (!QDate(t.start_year, t.start_month, t.start_day).isValid() ||
            !QTime(t.start_hour, t.start_minute).isValid())
            Logger::instance()->log(
                "Drosmin: INFO file %s: start date and time %d-%d-%d %d:%d are not valid\n",
                path.constData(), t.start_year, t.start_month, t.start_day, t.start_hour,
                t.start_minute);
    }

    launch_info& t;
    QByteArray path;
    QString name;
    int line = 0;
};

void clear_description(launch_info& t)
{
    t.station_index = 0;
    t.station_longitude = t.station_latitude = 0;
    t.station_height = 0;
    t.ground_pressure = t.ground_temperature = t.ground_humidity = 0;
    t.ground_wind_direction = t.ground_wind_speed = 0;
    t.ground_humidity_error = t.ground_temperature_error = 0;
    t.sonde_u_delta_setup = t.sonde_t_delta_setup = t.sonde_u_delta_launch =
        t.sonde_t_delta_launch = 0;
    t.start_year = t.start_month = t.start_day = t.start_hour = t.start_minute = 0;
    std::memset(t.nebulosity_code, 0, sizeof t.nebulosity_code);
    std::memset(t.l616_code, 0, sizeof t.l616_code);
    t.sonde_type = -1;
    std::strcpy(t.l616_code, "/////");
    t.termcode = 1;
}

// The sonde's settings profile over the main profile: a profile read for an earlier launch never
// stays in force, and a code that sondes.ini does not know selects no sonde.
void apply_sonde_settings(const launch_info& t, const QString& path)
{
    settings* s = settings::instance();
    if (t.sonde_type != -1 &&
        std::none_of(s->m_sondeDefs.begin(), s->m_sondeDefs.end(),
                     [&t](const SondeDef& d) { return d.FMCode == t.sonde_type; }))
        Logger::instance()->log(
            "Drosmin: INFO file %s: sonde type %d is not in sondes.ini, no sonde profile is used\n",
            local(path).constData(), t.sonde_type);
    s->applySondeProfile(t.sonde_type);
}

// The heading texts are dated from the launch's start; their term moves to the next hour from
// minute 20.
void set_heading_term(const launch_info& t)
{
    heads_endings::instance()->set_term(t.start_year, t.start_month, t.start_day, t.start_hour,
                                        t.start_minute, settings::instance()->m_headers_sep);
}

} // namespace

old_info_loader::old_info_loader(launch_info* target) : target(target) {}

QString old_info_loader::sibling_path(const QString& path, const QString& kind)
{
    // The telegram writers derive their names from the same base.
    return telegramm_abstract::make_file_name(path, kind, QString());
}

QString old_info_loader::existing_sibling(const QString& kind) const
{
    return existing_sibling_path(target->path, kind);
}

QString old_info_loader::existing_sibling_path(const QString& path, const QString& kind)
{
    const QString exact = sibling_path(path, kind);
    const QFileInfo info(exact);
    if (info.exists())
        return exact;
    const QDir dir = info.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return exact;
}

void old_info_loader::warn(const QString& text) const
{
    if (!quiet && progress_bar)
        progress_bar->warning(QString(), text);
}

void old_info_loader::set_progress(int percent) const
{
    if (progress_bar)
        progress_bar->progress(percent);
}

void old_info_loader::load()
{
    if (load_info())
        return;
    set_progress(30);
    if (load_crd())
        return;
    set_progress(35);
    if (load_tu())
        return;
    set_progress(40);
    target->progress_bar = progress_bar;
    if (quiet)
        target->quiet = 1;
    target->build_profile();
    if (target->profile_ok && !saved_edits_later) {
        set_progress(95);
        load_saved_edits();
    }
    set_progress(10);
}

void old_info_loader::load_saved_edits()
{
    if (!quiet)
        load_sp2();
    else
        Logger::instance()->log("Drosmin: batch mode, saved special points are not read\n");
}

bool old_info_loader::load_info()
{
    if (!target)
        return true;
    clear_description(*target);
    const QString path = existing_sibling(QStringLiteral("info"));
    text_file file;
    if (!read_text(path, file)) {
        warn(QStringLiteral("Info file loading error: ") + path);
        return true;
    }
    info_reader(*target, path).read(file);
    apply_sonde_settings(*target, path);
    const QString refused = settings::instance()->takeFormulaRefusals();
    if (!refused.isEmpty())
        target->report_problem(QStringLiteral("! ВНИМАНИЕ !"), refused);
    set_heading_term(*target);
    return false;
}

bool old_info_loader::load_crd()
{
    Logger::instance()->log("Drosmin: loading coord file\n");
    if (!target)
        return true;
    target->last_crd_time = 0;
    const QString path = existing_sibling(QStringLiteral("crd"));
    QByteArray bytes;
    if (!read_bytes(path, bytes)) {
        warn(QStringLiteral("CRD file loading error: ") + path);
        return true;
    }
    Logger::instance()->log("Drosmin: CRD file opened ok\n");
    launch_info& t = *target;
    read_records("CRD", path, bytes, 4, true, implausible_crd, [&t](const float* r) {
        t.add_crd_point(r[0], r[1], r[2], r[3]);
        t.add_raw_crd_point(r[0], r[1], r[2], r[3]);
    });
    Logger::instance()->log("Drosmin: CRD ok\n");
    return false;
}

bool old_info_loader::load_tu()
{
    if (!target)
        return true;
    Logger::instance()->log("Drosmin: processing TU\n");
    const QString path = existing_sibling(QStringLiteral("tu"));
    QByteArray bytes;
    if (!read_bytes(path, bytes)) {
        warn(QStringLiteral("TU file loading error: ") + path);
        return true;
    }
    Logger::instance()->log("Drosmin: TU open ok\n");
    launch_info& t = *target;
    read_records("TU", path, bytes, 3, false, implausible_tu, [&t](const float* r) {
        t.add_tu_point(r[0], r[1], r[2]);
        t.add_raw_tu_point(r[0], r[1], r[2]);
    });
    Logger::instance()->log("Drosmin: TU file read ok\n");
    return false;
}

bool old_info_loader::load_sp2()
{
    Logger::instance()->log("Drosmin: trying to find existing SP file.\n");
    if (!target)
        return true;
    // The writer appends the configured file-name suffix; its name is preferred when present.
    QString path = existing_sibling(QStringLiteral("sp2"));
    const QString suffix = settings::instance()->m_filenamePrefix;
    if (!suffix.isEmpty()) {
        const QString suffixed = existing_sibling(QStringLiteral("sp2") + suffix);
        if (QFileInfo::exists(suffixed))
            path = suffixed;
    }
    if (!QFileInfo::exists(path)) {
        Logger::instance()->log("Drosmin: .SP2 not found.\n");
        return false;
    }
    text_file file;
    if (!read_text(path, file))
        return false;
    // A file without any edit (the pass writes one for every launch) has nothing to offer.
    const bool has_edits =
        std::any_of(file.lines.begin(), file.lines.end(), [](const QString& line) {
            const QStringList fields = tokens_of(line);
            return fields.size() >= 2 &&
                   (fields[0] == QLatin1String("A") || fields[0] == QLatin1String("D"));
        });
    if (!has_edits) {
        Logger::instance()->log("Drosmin: .SP2 holds no edits.\n");
        return false;
    }
    if (!auto_accept) {
        const bool yes =
            !quiet && progress_bar &&
            progress_bar->question(
                QStringLiteral("! ВНИМАНИЕ !"),
                QStringLiteral("В архиве обнаружен файл с сохранёнными особыми точками. \n"
                               "Загрузить?"));
        if (!yes) {
            target->saved_edits_declined = 1;
            return false;
        }
    }
    Logger::instance()->log("Drosmin: reading SP2 file for ADD/DEL points.\n");
    bad_lines bad("SP2", path);
    for (int i = 0; i < file.lines.size(); ++i) {
        // Fields are split at any white space: a tab or a no-break space after the time, which
        // an editor may leave, must not cost the observer the edit.
        const QStringList fields = tokens_of(file.lines[i]);
        if (fields.size() < 2)
            continue;
        const bool add = fields[0] == QLatin1String("A");
        if (!add && fields[0] != QLatin1String("D"))
            continue;
        float time = 0;
        if (!parse_float(fields[1], time)) {
            bad.report(i + 1, "the time is not a number, line skipped");
            continue;
        }
        for (int j = 2; j < fields.size(); ++j) {
            static const QString kinds = QStringLiteral("TUDV");
            const int kind = fields[j].size() == 1 ? kinds.indexOf(fields[j]) + 1 : 0;
            if (kind == 0)
                continue;
            const char letter = kinds.at(kind - 1).toLatin1();
            if (add) {
                Logger::instance()->log("Special point %f %c\n", time, letter);
                target->add_special_point(time, kind);
            } else {
                Logger::instance()->log("Delete Special point %f %c\n", time, letter);
                target->delete_special_point(time, kind);
            }
        }
    }
    return false;
}
