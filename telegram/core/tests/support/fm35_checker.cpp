#include "fm35_checker.h"

#include "launch/launch_info.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace fm35 {
namespace {

// Standard isobaric surfaces of part A and part C with their PP figures.
struct surface_code {
    float pressure;
    const char* pp;
};
const surface_code part_a_surfaces[] = {{1000, "00"}, {925, "92"}, {850, "85"}, {700, "70"},
                                        {500, "50"},  {400, "40"}, {300, "30"}, {250, "25"},
                                        {200, "20"},  {150, "15"}, {100, "10"}};
const surface_code part_c_surfaces[] = {{70, "70"}, {50, "50"}, {30, "30"}, {20, "20"}, {10, "10"}};

bool is_group(const QString& g)
{
    static const QRegularExpression re("^[0-9/]{5}$");
    return re.match(g).hasMatch();
}

bool is_digits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

bool is_section_indicator(const QString& g)
{
    // 21212, 31313, 41414, 51515..59595, 61616..69696
    static const QRegularExpression re("^(21212|31313|41414|5([1-9])5\\g{2}5|6([1-9])6\\g{3}6)$");
    return re.match(g).hasMatch();
}

bool is_regional_indicator(const QString& g)
{
    static const QRegularExpression re("^(5([1-9])5\\g{2}5|6([1-9])6\\g{3}6)$");
    return re.match(g).hasMatch();
}

class reader {
public:
    reader(const QStringList& tokens, part& p, QStringList& errors)
        : t(tokens), p(p), errors(errors)
    {
    }

    void read();

private:
    const QStringList& t;
    part& p;
    QStringList& errors;
    int i = 0;

    bool at_end() const { return i >= t.size(); }
    QString peek(int k = 0) const { return i + k < t.size() ? t[i + k] : QString(); }
    QString take() { return at_end() ? QString() : t[i++]; }
    void error(const QString& what)
    {
        errors << QString("part %1, group %2 (\"%3\"): %4")
                      .arg(QChar(p.letter))
                      .arg(i)
                      .arg(peek(-1))
                      .arg(what);
    }
    // Takes one group that must be five figures or slashes.
    QString take_group(const char* what)
    {
        const QString g = take();
        if (g.isEmpty())
            error(QString("report ends where %1 is due").arg(what));
        else if (!is_group(g))
            error(QString("%1 is not a group of five figures or slashes").arg(what));
        return g;
    }

    bool upper_part() const { return p.letter == 'C' || p.letter == 'D'; }
    void read_identification();
    void read_station();
    float read_pressure(const QString& figures);
    void read_temperature_group(level& l);
    void read_wind(level& l, const char* what);
    void read_part_a_c();
    void read_standard_surfaces();
    void read_tropopauses();
    void read_max_winds();
    void read_part_b_d();
    void read_significant(level::kind_t kind);
    void read_regional_sections();
};

void reader::read()
{
    read_identification();
    if (p.nil)
        return;
    if (p.letter == 'A' || p.letter == 'C')
        read_part_a_c();
    else
        read_part_b_d();
    read_regional_sections();
    if (!at_end()) {
        take();
        error("unexpected group after the last section");
    }
}

void reader::read_identification()
{
    p.identifier = take();
    const QString kind = p.identifier.left(2);
    if (kind == "UU" || kind == "II") {
        static const QRegularExpression call_sign("^[A-Z0-9]{2,9}$");
        if (!call_sign.match(take()).hasMatch())
            error("call sign expected");
    }
    const QString date = take();
    if (date.size() != 5 || !is_digits(date.left(4))) {
        error("YYGG group expected");
        return;
    }
    p.day = date.left(2).toInt();
    p.knots = p.day > 50;
    if (p.knots)
        p.day -= 50;
    p.hour = date.mid(2, 2).toInt();
    if (p.day < 1 || p.day > 31 || p.hour > 23)
        error("day or hour out of range");
    p.indicator = date[4];
    const QString allowed = p.letter == 'A'   ? "012345789/"
                            : p.letter == 'C' ? "12357/"
                                              : "0123456789/";
    if (!allowed.contains(p.indicator))
        error(QString("indicator %1 not allowed in this part").arg(p.indicator));
    if (peek() == "NIL") {
        take();
        p.nil = true;
    } else {
        read_station();
        if (peek() == "NIL") {
            take();
            p.nil = true;
        }
    }
    if (p.nil && !at_end()) {
        take();
        error("groups after NIL");
    }
}

// Marsden square (code table 2590): 10-degree squares numbered westward from Greenwich,
// 1-288 north of the equator, 301-588 south of it, 901-936 from 80 degrees north.
int marsden(float lat, float lon)
{
    const double west = lon <= 0 ? -lon : 360.0 - lon;
    const int column = std::min(35, static_cast<int>(west / 10.0));
    if (lat >= 80)
        return 901 + column;
    const int row = static_cast<int>(std::fabs(lat) / 10.0);
    return (lat >= 0 ? 0 : 300) + row * 36 + column + 1;
}

void reader::read_station()
{
    if (p.identifier.startsWith("TT")) {
        const QString index = take();
        if (!is_digits(index) || index.size() != 5)
            error("station index IIiii expected");
        p.station_index = index.toInt();
        return;
    }
    const QString la = take(), qclo = take(), marsden_group = take();
    if (!la.startsWith("99") || !is_digits(la) || la.size() != 5)
        error("99LaLaLa expected");
    if (!is_digits(qclo) || qclo.size() != 5 || !QString("1357").contains(qclo[0]) ||
        qclo.mid(1).toInt() > 1800)
        error("QcLoLoLoLo expected");
    const int qc = qclo.left(1).toInt();
    p.has_position = true;
    p.latitude = la.mid(2).toInt() / 10.0f * (qc == 3 || qc == 5 ? -1 : 1);
    p.longitude = qclo.mid(1).toInt() / 10.0f * (qc == 5 || qc == 7 ? -1 : 1);
    if (!is_digits(marsden_group) || marsden_group.size() != 5)
        error("MMMULaULo expected");
    else if (marsden_group.left(3).toInt() != marsden(p.latitude, p.longitude) ||
             marsden_group[3].digitValue() != static_cast<int>(std::fabs(p.latitude)) % 10 ||
             marsden_group[4].digitValue() != static_cast<int>(std::fabs(p.longitude)) % 10)
        error("MMMULaULo does not match the position");
    if (p.identifier.startsWith("II")) {
        const QString h = take();
        if (!is_digits(h) || h.size() != 5 || h[4] < '1' || h[4] > '8')
            error("h0h0h0h0im expected");
    }
}

float reader::read_pressure(const QString& figures)
{
    const int v = figures.toInt();
    if (upper_part())
        return v / 10.0f;
    return v < 100 ? 1000.0f + v : static_cast<float>(v);
}

void reader::read_temperature_group(level& l)
{
    const QString g = take_group("TTTaDD");
    if (g.size() != 5)
        return;
    if (g.left(3) != "///") {
        if (!is_digits(g.left(3))) {
            error("TTTa must be figures or slashes");
        } else {
            const int ta = g[2].digitValue();
            l.temperature_missing = false;
            l.temperature = (g.left(2).toInt() + ta / 10.0f) * (ta % 2 ? -1.0f : 1.0f);
        }
    }
    const QString dd = g.mid(3);
    if (dd == "//")
        return;
    if (!is_digits(dd)) {
        error("DD must be figures or slashes");
        return;
    }
    const int v = dd.toInt();
    if (v > 50 && v < 56)
        error("DD 51 to 55 are not used");
    l.depression_missing = false;
    l.depression = v <= 50 ? v / 10.0f : static_cast<float>(v - 50);
}

void reader::read_wind(level& l, const char* what)
{
    const QString g = take_group(what);
    l.w.group = true;
    if (g.size() != 5 || g == "/////")
        return;
    if (!is_digits(g)) {
        error(QString("%1 must be all figures or all slashes").arg(what));
        return;
    }
    const int dd = g.left(2).toInt(), fff = g.mid(2).toInt();
    const int direction = dd * 10 + (fff >= 500 ? 5 : 0);
    const int speed = fff % 500;
    if (direction > 360 || (direction == 0 && speed != 0))
        error(QString("%1 has no valid direction").arg(what));
    l.w.missing = false;
    l.w.direction = static_cast<float>(direction);
    l.w.speed = static_cast<float>(speed);
}

void reader::read_part_a_c()
{
    if (p.letter == 'A') {
        const QString g = take_group("99P0P0P0");
        level s;
        s.kind = level::surface;
        if (!g.startsWith("99") || !is_digits(g))
            error("surface group 99P0P0P0 expected");
        s.pressure = read_pressure(g.mid(2));
        read_temperature_group(s);
        read_wind(s, "surface wind");
        p.levels.push_back(s);
    }
    read_standard_surfaces();
    read_tropopauses();
    read_max_winds();
}

void reader::read_standard_surfaces()
{
    const bool part_a = p.letter == 'A';
    const surface_code* codes = part_a ? part_a_surfaces : part_c_surfaces;
    const int count = part_a ? 11 : 5;
    // Id: the last standard surface with a wind group, by its hundreds (A) or tens (C) figure.
    float wind_limit = 1e9f;
    if (p.indicator.isDigit()) {
        const int id = p.indicator.digitValue();
        wind_limit = part_a ? (id == 0   ? 1000.0f
                               : id == 9 ? 925.0f
                               : id == 8 ? 850.0f
                                         : id * 100.0f)
                            : id * 10.0f;
    }
    int expected = 0;
    while (!at_end() && !peek().startsWith("88")) {
        const QString g = take_group("PPhhh");
        if (g.size() != 5)
            return;
        int k = expected;
        while (k < count && g.left(2) != codes[k].pp)
            ++k;
        if (k == count) {
            error(QString("standard surface %1 expected")
                      .arg(expected < count ? codes[expected].pp : "none"));
            return;
        }
        if (k != expected)
            error(QString("standard surface %1 left out").arg(codes[expected].pp));
        if (expected == 0 && part_a && k != 0)
            error("part A must begin its standard surfaces at 1000 hPa");
        expected = k + 1;
        level l;
        l.kind = level::standard;
        l.pressure = codes[k].pressure;
        const QString hhh = g.mid(2);
        if (hhh != "///") {
            if (!is_digits(hhh))
                error("hhh must be figures or slashes");
            l.hhh = hhh.toInt();
        }
        read_temperature_group(l);
        if (l.pressure >= wind_limit)
            read_wind(l, "standard-surface wind");
        p.levels.push_back(l);
    }
}

void reader::read_tropopauses()
{
    if (peek() == "88999") {
        take();
        p.no_tropopause = true;
        return;
    }
    if (!peek().startsWith("88")) {
        take();
        error("tropopause section (88PtPtPt or 88999) expected");
        return;
    }
    while (peek().startsWith("88") && peek() != "88999") {
        const QString g = take_group("88PtPtPt");
        level l;
        l.kind = level::tropopause;
        if (!is_digits(g))
            error("88PtPtPt must be figures");
        l.pressure = read_pressure(g.mid(2));
        read_temperature_group(l);
        read_wind(l, "tropopause wind");
        p.levels.push_back(l);
    }
    if (peek() == "88999") {
        take();
        error("88999 after tropopause groups");
    }
}

void reader::read_max_winds()
{
    if (peek() == "77999") {
        take();
        p.no_max_wind = true;
        return;
    }
    if (!peek().startsWith("77") && !peek().startsWith("66")) {
        take();
        error("maximum-wind section (77PmPmPm, 66PmPmPm or 77999) expected");
        return;
    }
    while ((peek().startsWith("77") || peek().startsWith("66")) && peek() != "77999") {
        const QString g = take_group("77PmPmPm");
        level l;
        l.kind = level::max_wind;
        l.top_of_sounding = g.startsWith("66");
        if (!is_digits(g))
            error("77PmPmPm must be figures");
        l.pressure = read_pressure(g.mid(2));
        read_wind(l, "maximum wind");
        if (peek().startsWith('4') && is_group(peek())) {
            const QString s = take();
            if (!is_digits(s))
                error("4vbvbvava must be figures");
            l.shear_below = s.mid(1, 2).toInt();
            l.shear_above = s.mid(3, 2).toInt();
        }
        p.levels.push_back(l);
    }
    if (peek() == "77999") {
        take();
        error("77999 after maximum-wind groups");
    }
}

void reader::read_part_b_d()
{
    read_significant(level::significant_temperature);
    if (p.letter == 'D' && peek() != "21212")
        error("section 21212 expected");
    if (peek() == "21212") {
        take();
        read_significant(level::significant_wind);
    }
}

void reader::read_significant(level::kind_t kind)
{
    const bool part_b = p.letter == 'B';
    int n = part_b ? 0 : 1;
    float previous = 1e9f;
    while (!at_end() && !is_section_indicator(peek())) {
        const QString g = take_group("n n P P P");
        if (g.size() != 5)
            return;
        if (!is_digits(g) || g[0] != g[1]) {
            error("level group nnPPP expected");
            return;
        }
        if (g[0].digitValue() != n)
            error(QString("level numbered %1%1 where %2%2 is due").arg(g[0]).arg(n));
        n = n % 9 + 1;
        level l;
        l.kind = kind;
        l.pressure = read_pressure(g.mid(2));
        if (!(l.pressure < previous))
            error("pressure does not fall from level to level");
        previous = l.pressure;
        if (kind == level::significant_temperature)
            read_temperature_group(l);
        else
            read_wind(l, "significant wind");
        p.levels.push_back(l);
    }
}

void reader::read_regional_sections()
{
    while (!at_end()) {
        const QString indicator = peek();
        if (indicator == "31313") {
            take();
            p.sonde_group = take_group("srrarasasa");
            static const QRegularExpression sonde("^[0-9]([0-9]{2}|//)[0-9]{2}$");
            if (!sonde.match(p.sonde_group).hasMatch())
                error("srrarasasa expected");
            p.launch_time_group = take_group("8GGgg");
            if (!p.launch_time_group.startsWith('8') || !is_digits(p.launch_time_group) ||
                p.launch_time_group.mid(1, 2).toInt() > 23 ||
                p.launch_time_group.mid(3).toInt() > 59)
                error("8GGgg expected");
            if (peek().startsWith('9') && is_group(peek()))
                take();
        } else if (indicator == "41414") {
            take();
            p.cloud_group = take_group("NhCLhCMCH");
        } else if (is_regional_indicator(indicator)) {
            take();
            if (at_end() || is_section_indicator(peek()))
                error("regional section without groups");
            while (!at_end() && !is_section_indicator(peek()))
                take_group("regional group");
        } else {
            return;
        }
    }
}

} // namespace

const part* report::find(char letter) const
{
    for (const part& p : parts)
        if (p.letter == letter)
            return &p;
    return nullptr;
}

report parse(const QString& telegram)
{
    report r;
    static const QRegularExpression identifier("^(TT|UU|XX|II)(AA|BB|CC|DD)$");
    const QStringList messages = telegram.split('=');
    for (int m = 0; m < messages.size(); ++m) {
        QStringList tokens =
            messages[m].split(QRegularExpression("[ \\r\\n]+"), Qt::SkipEmptyParts);
        int start = 0;
        while (start < tokens.size() && !identifier.match(tokens[start]).hasMatch())
            ++start;
        if (start == tokens.size())
            continue;
        if (m == messages.size() - 1) {
            r.errors << QString("part %1 does not end with '='").arg(tokens[start]);
            continue;
        }
        tokens = tokens.mid(start);
        part p;
        p.letter = tokens[0].at(3).toLatin1();
        reader(tokens, p, r.errors).read();
        for (const part& other : r.parts)
            if (other.letter == p.letter)
                r.errors << QString("part %1 twice").arg(QChar(p.letter));
        r.parts.push_back(p);
    }
    for (std::size_t k = 0; k < r.parts.size(); ++k)
        if (r.parts[k].letter != "ABCD"[k])
            r.errors << QString("parts out of order: %1 in place %2")
                            .arg(QChar(r.parts[k].letter))
                            .arg(k + 1);
    return r;
}

// ---------------------------------------------------------------------------------------------

namespace {

bool has_wind(const profile_level& l)
{
    return l.wind_speed >= 0 && l.wind_direction >= 0;
}

class comparer {
public:
    comparer(const report& r, const launch_info& launch, QStringList& errors)
        : r(r), launch(launch), errors(errors)
    {
    }
    void run();

private:
    const report& r;
    const launch_info& launch;
    QStringList& errors;

    void error(const part& p, const level* l, const QString& what)
    {
        errors << QString("part %1%2: %3")
                      .arg(QChar(p.letter))
                      .arg(l ? QString(" at %1 hPa").arg(l->pressure) : QString())
                      .arg(what);
    }
    static bool upper(const part& p) { return p.letter == 'C' || p.letter == 'D'; }
    // Pressure resolution of a part: whole hPa up to 100 hPa, tenths above. The station rounds
    // to tenths before whole units (217.46 -> 217.5 -> 218), which may add 0.05 hPa.
    static float pressure_tolerance(const part& p) { return upper(p) ? 0.051f : 0.56f; }
    static bool belongs_to_upper(float pressure) { return pressure < 100.0f; }

    void compare_values(const part& p, const level& l, const profile_level& truth);
    void compare_wind(const part& p, const level& l, const profile_level& truth);
    std::vector<const profile_level*> at_pressure(const part& p, float pressure) const;
    const profile_level* top_wind() const;
    void check_identification();
    void check_standard_surfaces();
    void check_marked(level::kind_t kind, bool (*marked)(const profile_level&));
    void check_max_winds();
    void check_regional();
};

std::vector<const profile_level*> comparer::at_pressure(const part& p, float pressure) const
{
    std::vector<const profile_level*> found;
    for (const auto& l : launch.levels)
        if (std::fabs(l.pressure - pressure) <= pressure_tolerance(p) &&
            belongs_to_upper(l.pressure) == upper(p))
            found.push_back(&l);
    return found;
}

const profile_level* comparer::top_wind() const
{
    for (std::size_t i = launch.levels.size(); i-- > 1;)
        if (launch.levels[i].wind_speed > 0)
            return &launch.levels[i];
    return nullptr;
}

void comparer::compare_wind(const part& p, const level& l, const profile_level& truth)
{
    if (!l.w.group)
        return;
    if (truth.no_meteo || !has_wind(truth)) {
        if (!l.w.missing)
            error(p, &l, "wind reported where the profile has none");
        return;
    }
    if (l.w.missing) {
        error(p, &l, "wind left as slashes where the profile has one");
        return;
    }
    if (truth.wind_speed <= 0.5f) {
        if (l.w.speed != 0 || l.w.direction != 0)
            error(p, &l, "calm expected");
        return;
    }
    // Direction to the nearest 5 degrees, speed to whole m/s.
    float dd = std::fabs(l.w.direction - truth.wind_direction);
    dd = std::min(dd, 360.0f - dd);
    if (dd > 3.01f)
        error(p, &l, QString("direction %1 for %2").arg(l.w.direction).arg(truth.wind_direction));
    if (std::fabs(l.w.speed - truth.wind_speed) > 0.51f)
        error(p, &l, QString("speed %1 for %2").arg(l.w.speed).arg(truth.wind_speed));
}

void comparer::compare_values(const part& p, const level& l, const profile_level& truth)
{
    if (truth.no_meteo) {
        if (!l.temperature_missing || !l.depression_missing)
            error(p, &l, "values reported in a data gap");
        compare_wind(p, l, truth);
        return;
    }
    if (l.temperature_missing)
        error(p, &l, "temperature missing");
    else if (std::fabs(l.temperature - std::max(truth.temperature, -99.9f)) > 0.16f)
        error(p, &l, QString("temperature %1 for %2").arg(l.temperature).arg(truth.temperature));
    const float depression = std::max(truth.dew_point_depression, 0.0f);
    // Code table 0777 ends at 49 degrees (code 99).
    if (depression >= 49.05f) {
        if (!l.depression_missing)
            error(p, &l, "dew-point depression beyond the code must be slashes");
    } else if (l.depression_missing) {
        error(p, &l, "dew-point depression missing");
    } else {
        const float tolerance = depression < 4.95f ? 0.11f : depression < 5.5f ? 0.5f : 0.6f;
        if (std::fabs(l.depression - depression) > tolerance)
            error(p, &l,
                  QString("dew-point depression %1 for %2").arg(l.depression).arg(depression));
    }
    compare_wind(p, l, truth);
}

void comparer::check_identification()
{
    const QDateTime start(QDate(launch.start_year, launch.start_month, launch.start_day),
                          QTime(launch.start_hour, launch.start_minute), Qt::UTC);
    const QDateTime below(start.date(), QTime(start.time().hour(), 0), Qt::UTC);
    for (const part& p : r.parts) {
        // The nominal hour is the launch hour or the next one.
        bool hour_ok = false;
        for (const QDateTime& h : {below, below.addSecs(3600)})
            if (h.date().day() == p.day && h.time().hour() == p.hour &&
                std::llabs(h.secsTo(start)) <= 3600)
                hour_ok = true;
        if (!hour_ok)
            error(p, nullptr,
                  QString("date group %1 %2 does not fit the launch time").arg(p.day).arg(p.hour));
        if (p.identifier.startsWith("TT") && p.station_index != launch.station_index)
            error(p, nullptr, "station index differs");
        if (p.has_position) {
            if (std::fabs(p.latitude - launch.station_latitude) > 0.11f ||
                std::fabs(p.longitude - launch.station_longitude) > 0.11f)
                error(p, nullptr, "position differs");
        }
    }
}

void comparer::check_standard_surfaces()
{
    const profile_level& ground = launch.levels.front();
    const float top = launch.levels.back().pressure;
    const profile_level* wind_top = top_wind();
    for (const part& p : r.parts) {
        if (p.letter != 'A' && p.letter != 'C')
            continue;
        for (const level& l : p.levels) {
            if (l.kind == level::surface) {
                if (std::fabs(l.pressure - ground.pressure) > pressure_tolerance(p))
                    error(p, &l, "surface pressure differs");
                compare_values(p, l, ground);
                continue;
            }
            if (l.kind != level::standard)
                continue;
            const float unit = l.pressure >= 700 ? 1.0f : 10.0f;
            // A surface at the ground (the same pressure to the tenth) is the ground itself, with
            // its values; only those under it are extrapolated.
            const bool at_ground = std::fabs(l.pressure - ground.pressure) < 0.05f;
            const bool below_ground = !at_ground && l.pressure >= ground.pressure;
            const profile_level* truth = at_ground ? &ground : nullptr;
            for (const auto& candidate : launch.levels)
                if (!at_ground && std::fabs(candidate.pressure - l.pressure) < 0.01f &&
                    (!truth || candidate.std_isobar))
                    truth = &candidate;
            if (below_ground) {
                if (!l.temperature_missing || !l.depression_missing || (l.w.group && !l.w.missing))
                    error(p, &l, "a surface under the ground carries only its height");
                if (l.hhh >= 0) {
                    // The extrapolated height lies under the ground.
                    float h = static_cast<float>(l.hhh);
                    if (l.pressure >= 1000 && h >= 500)
                        h = -(h - 500);
                    if (h * unit > ground.height + 1.0f)
                        error(p, &l, "extrapolated height above the ground");
                }
                continue;
            }
            if (!truth) {
                error(p, &l, "standard surface not in the profile");
                continue;
            }
            if (l.hhh < 0) {
                if (!truth->no_meteo)
                    error(p, &l, "height missing");
            } else {
                const float reference = truth->height / unit;
                float decoded = static_cast<float>(l.hhh);
                if (l.pressure >= 1000 && decoded >= 500)
                    decoded = -(decoded - 500);
                else
                    decoded += 1000.0f * std::round((reference - decoded) / 1000.0f);
                if (std::fabs(decoded - reference) > 0.6f)
                    error(p, &l,
                          QString("height %1 for %2 m").arg(decoded * unit).arg(truth->height));
            }
            compare_values(p, l, *truth);
            if (!l.w.group && wind_top && l.pressure >= wind_top->pressure && has_wind(*truth))
                error(p, &l, "wind group left out under the top of the wind sounding");
        }
    }
    // Every surface the sounding passed, and in part A every one under the ground, is reported.
    const surface_code* lists[2] = {part_a_surfaces, part_c_surfaces};
    for (int k = 0; k < 2; ++k) {
        const part* p = r.find(k == 0 ? 'A' : 'C');
        for (int s = 0; s < (k == 0 ? 11 : 5); ++s) {
            const float pressure = lists[k][s].pressure;
            if (pressure < top)
                continue;
            bool reported = false;
            if (p)
                for (const level& l : p->levels)
                    reported |= l.kind == level::standard && l.pressure == pressure;
            // A report of parts A and B alone leaves the upper surfaces out.
            if (!reported && (p || k == 0))
                errors << QString("standard surface %1 hPa not reported").arg(pressure);
        }
    }
}

bool marked_temperature(const profile_level& l)
{
    return l.sp_t || l.sp_u;
}
bool marked_wind(const profile_level& l)
{
    return (l.sp_d || l.sp_v) && l.wind_direction != -1;
}
bool marked_tropopause(const profile_level& l)
{
    return l.tropopause > 0;
}

// Levels of one kind: each reported one is in the profile with its values, and each marked
// level of the profile is reported in the part its pressure belongs to.
void comparer::check_marked(level::kind_t kind, bool (*marked)(const profile_level&))
{
    const profile_level& ground = launch.levels.front();
    for (const part& p : r.parts) {
        for (const level& l : p.levels) {
            if (l.kind != kind)
                continue;
            const bool surface =
                p.letter == 'B' &&
                &l == &*std::find_if(p.levels.begin(), p.levels.end(),
                                     [&](const level& x) { return x.kind == kind; });
            if (surface && kind != level::tropopause) {
                if (std::fabs(l.pressure - ground.pressure) > pressure_tolerance(p))
                    error(p, &l, "first level of the section is not the surface");
                if (kind == level::significant_temperature)
                    compare_values(p, l, ground);
                else
                    compare_wind(p, l, ground);
                continue;
            }
            const std::vector<const profile_level*> candidates = at_pressure(p, l.pressure);
            QStringList first_faults;
            bool matched = false;
            for (const profile_level* c : candidates) {
                if (!marked(*c))
                    continue;
                QStringList faults;
                if (kind == level::significant_wind)
                    comparer(r, launch, faults).compare_wind(p, l, *c);
                else
                    comparer(r, launch, faults).compare_values(p, l, *c);
                if (faults.isEmpty()) {
                    matched = true;
                    break;
                }
                if (first_faults.isEmpty())
                    first_faults = faults;
            }
            if (!matched)
                errors << (first_faults.isEmpty()
                               ? QStringList{QString(
                                                 "part %1 at %2 hPa: no such level in the profile")
                                                 .arg(QChar(p.letter))
                                                 .arg(l.pressure)}
                               : first_faults);
        }
    }
    const char lower_part = kind == level::tropopause ? 'A' : 'B';
    const char upper_part = kind == level::tropopause ? 'C' : 'D';
    for (std::size_t i = 0; i < launch.levels.size(); ++i) {
        const profile_level& l = launch.levels[i];
        if (!marked(l) || (i == 0 && kind != level::tropopause) || l.pressure < 2.0f)
            continue;
        const part* p = r.find(belongs_to_upper(l.pressure) ? upper_part : lower_part);
        if (!p) {
            // Without parts C and D the report is one of parts A and B alone.
            if (!belongs_to_upper(l.pressure) || r.find('C') || r.find('D'))
                errors << QString("level at %1 hPa: its part is missing").arg(l.pressure);
            continue;
        }
        bool reported = false;
        for (const level& x : p->levels)
            reported |=
                x.kind == kind && std::fabs(x.pressure - l.pressure) <= pressure_tolerance(*p);
        if (!reported)
            error(*p, nullptr, QString("marked level at %1 hPa not reported").arg(l.pressure));
    }
}

void comparer::check_max_winds()
{
    const profile_level* wind_top = top_wind();
    const profile_level* strongest = nullptr;
    for (const auto& l : launch.levels)
        if ((l.max_wind_m || l.max_wind_vr) && l.pressure < 500.0f && l.wind_speed > 30.0f &&
            (!strongest || l.wind_speed > strongest->wind_speed))
            strongest = &l;
    bool strongest_reported = false;
    for (const part& p : r.parts) {
        for (const level& l : p.levels) {
            if (l.kind != level::max_wind)
                continue;
            bool matched = false;
            for (const profile_level* c : at_pressure(p, l.pressure)) {
                if (!(c->max_wind_m || c->max_wind_vr))
                    continue;
                QStringList faults;
                comparer(r, launch, faults).compare_wind(p, l, *c);
                if (!faults.isEmpty())
                    continue;
                matched = true;
                if (c == strongest)
                    strongest_reported = true;
                if (l.top_of_sounding != (c == wind_top))
                    error(p, &l, "66 marks the top of the wind sounding and only it");
                if (l.shear_below >= 0 && c->shear_below >= 0 &&
                    (std::fabs(l.shear_below - c->shear_below) > 1.0f ||
                     std::fabs(l.shear_above - c->shear_above) > 1.0f))
                    error(p, &l, "wind shear differs");
            }
            if (!matched)
                error(p, &l, "maximum wind not in the profile");
        }
    }
    if (strongest && !strongest_reported &&
        r.find(belongs_to_upper(strongest->pressure) ? 'C' : 'A'))
        errors << QString("strongest maximum wind at %1 hPa not reported").arg(strongest->pressure);
}

void comparer::check_regional()
{
    const part* b = r.find('B');
    if (!b || b->nil)
        return;
    const int sonde = launch.sonde_type < 0 ? 88 : launch.sonde_type;
    if (sonde <= 99 && b->sonde_group.mid(1, 2) != QString::asprintf("%02d", sonde))
        error(*b, nullptr, "sonde type differs");
    if (b->launch_time_group !=
        QString::asprintf("8%02d%02d", launch.start_hour, launch.start_minute))
        error(*b, nullptr, "launch time group differs");
    const QString cloud = QString::fromLatin1(launch.nebulosity_code).trimmed();
    static const QRegularExpression cloud_form("^[0-9/]{5}$");
    if (cloud_form.match(cloud).hasMatch() && b->cloud_group != cloud)
        error(*b, nullptr, "cloud group differs");
}

void comparer::run()
{
    if (launch.levels.empty()) {
        for (const part& p : r.parts)
            if (!p.nil)
                error(p, nullptr, "a report without levels must be NIL");
        return;
    }
    check_identification();
    check_standard_surfaces();
    check_marked(level::tropopause, marked_tropopause);
    check_marked(level::significant_temperature, marked_temperature);
    check_marked(level::significant_wind, marked_wind);
    check_max_winds();
    check_regional();
}

} // namespace

QStringList compare(const report& r, const launch_info& launch)
{
    QStringList errors;
    comparer(r, launch, errors).run();
    return errors;
}

QStringList check(const QString& telegram, const launch_info& launch)
{
    const report r = parse(telegram);
    return r.errors + compare(r, launch);
}

} // namespace fm35
