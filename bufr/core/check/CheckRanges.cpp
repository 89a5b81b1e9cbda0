/*
 * Computes the check view's chart ranges from a profile's levels. ComputeRanges gathers the extent
 * of each quantity over the chosen levels. It skips levels without a pressure and, under rejected
 * scaling, unreportable levels or rejected elements. Pressure gets a proportional margin and
 * fallbacks; the other axes go through fit, which clamps to the limits, widens to the minimum
 * span, then adds the margin. Given the full ranges as bounds, a selection's axes stay inside
 * them. PressureLabels, LevelsInBand and FitZoomPressure serve the pressure axis's labels, band
 * selection and mouse zoom.
 */
#include "check/CheckRanges.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/CIRA.h"

namespace CheckAxis {
// Each rule is {limits, minimum span, margin}: a T axis stays within -110..50, is at least 5 wide,
// and gets 0.5 added at each end.
const TAxisRule T{{-110, 50}, 5, 0.5};
const TAxisRule DH{{-8000, 8000}, 25, 5};
const TAxisRule D{{0, 360}, 10, 2};
const TAxisRule F{{0, 130}, 5, 0.5};
const TAxisRule Lat{{-3.5, 3.5}, 0.02, 0};
const TAxisRule Lon{{-100, 100}, 0.02, 0};
} // namespace CheckAxis

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double PressureTop = 3.3;
constexpr double PressureBottom = 1150;

bool present(double v)
{
    return !IsMissing(v);
}

struct Extent {
    // Starts inverted, so an extent with no values keeps lo > hi, which clampTo turns into the
    // limits.
    double lo = Inf, hi = -Inf;
    void add(double v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// An inverted range (no value) takes the limits; otherwise each end is kept within them.
TAxisRange clampTo(TAxisRange r, const TAxisRange& limits)
{
    // The negated test also treats NaN ends as empty.
    if (!(r.min <= r.max))
        return limits;
    r.min = std::min(std::max(r.min, limits.min), limits.max);
    r.max = std::min(std::max(r.max, limits.min), limits.max);
    return r;
}

// A range narrower than Span is widened symmetrically to it, then shifted back inside the
// limits where they leave room, so that limits and span hold together.
TAxisRange widenTo(TAxisRange r, double span, const TAxisRange& limits)
{
    if (r.span() >= span)
        return r;
    // Example with rule T: {10,12} widens to {8.5,13.5}; {48,50} widens to {46.5,51.5}, which is
    // then shifted to {45,50}.
    const double mid = (r.min + r.max) / 2;
    r = {mid - span / 2, mid + span / 2};
    if (r.max > limits.max)
        r = {limits.max - span, limits.max};
    if (r.min < limits.min)
        r = {limits.min, limits.min + span};
    return r;
}

TAxisRange fit(double lo, double hi, const TAxisRule& rule, const TAxisRange& limits)
{
    const TAxisRange r = widenTo(clampTo({lo, hi}, limits), rule.minSpan, limits);
    // The margin comes after the clamp, so a result may pass the limits by the margin, e.g. T up
    // to 50.5.
    return {r.min - rule.margin, r.max + rule.margin};
}

} // namespace

bool HasPressure(const tMsgLevel& l)
{
    return present(l.pressure) && l.pressure > 0;
}

double HeightDeviation(const tMsgLevel& l)
{
    if (!present(l.height) || !HasPressure(l))
        return MissingValue;
    return l.height - StdAtmHeight(l.pressure);
}

TAxisRange PressureExtremes(const tMsgLevel* levels, int count)
{
    Extent e;
    for (int i = 0; i < count; ++i)
        if (HasPressure(levels[i]))
            e.add(levels[i].pressure);
    return {e.lo, e.hi};
}

TAxisRange FitAxis(double lo, double hi, const TAxisRule& rule)
{
    return fit(lo, hi, rule, rule.limits);
}

TCheckRanges ComputeRanges(const TRangeInput& in, int first, int last, const TCheckRanges* bounds)
{
    Extent p, t, dh, d, f, lat, lon;
    // The range is clamped to existing levels; first > last leaves every extent empty.
    first = std::max(first, 0);
    last = std::min(last, in.count - 1);
    for (int i = first; i <= last; ++i) {
        const tMsgLevel& l = in.levels[i];
        if (!HasPressure(l))
            continue;
        uint8_t set = 0;
        // Sets is read only under rejected scaling; otherwise set stays 0 and every present
        // element counts.
        if (in.rejectedScaling) {
            set = (*in.sets)[i];
            if (!LevelReportableMask(l, set))
                continue;
        }
        p.add(l.pressure);
        if (present(l.temperature) && !(set & LevelReject::Temperature))
            t.add(l.temperature);
        if (present(l.dewPoint) && !(set & (LevelReject::Temperature | LevelReject::Humidity)))
            t.add(l.dewPoint);
        const double dev = HeightDeviation(l);
        if (present(dev) && !(set & LevelReject::Height))
            dh.add(dev);
        if (present(l.windDir) && present(l.windSpeed) && !(set & LevelReject::Wind)) {
            d.add(l.windDir);
            f.add(l.windSpeed);
        }
        if (present(l.dLat) && present(l.dLon) && !(set & LevelReject::Position)) {
            lat.add(l.dLat);
            lon.add(l.dLon);
        }
    }

    TCheckRanges r;
    // About 1/60 of margin on each side: levels from 1000 to 10 hPa give 1016.7..9.83, kept within
    // 3.3..1150.
    double pMax = std::min(p.hi * 1.0166667, PressureBottom);
    double pMin = std::max(p.lo * 0.9833333, PressureTop);
    // With no pressures pMax is -Inf and pMin +Inf. Under rejected scaling this falls back to the
    // extremes of all levels, and failing that to the full 3.3..1150.
    if (pMax < pMin && in.rejectedScaling) {
        pMax = in.pressureExtremes.max;
        pMin = in.pressureExtremes.min;
    }
    if (!(pMax >= pMin)) {
        pMax = PressureBottom;
        pMin = PressureTop;
    }
    const double span = pMax - pMin;
    // A narrow range widens by 2.5 % each way: one level at 500 hPa gives 491.7..508.3, relative
    // span 0.033, so it becomes 479.4..521.0.
    if (span < 0.05 || 2 * span / (pMax + pMin) < 0.05) {
        pMax *= 1.025;
        pMin *= 0.975;
    }
    r.p = {pMin, pMax};
    if (bounds)
        r.p = clampTo(r.p, bounds->p);

    using namespace CheckAxis;
    // a selection keeps within the full ranges, without their margins
    const auto limits = [bounds](const TAxisRange TCheckRanges::*axis, const TAxisRule& rule) {
        if (!bounds)
            return rule.limits;
        const TAxisRange b = bounds->*axis;
        return TAxisRange{b.min + rule.margin, b.max - rule.margin};
    };
    r.t = fit(t.lo, t.hi, T, limits(&TCheckRanges::t, T));
    r.dh = fit(dh.lo, dh.hi, DH, limits(&TCheckRanges::dh, DH));
    r.d = fit(d.lo, d.hi, D, limits(&TCheckRanges::d, D));
    r.f = fit(f.lo, f.hi, F, limits(&TCheckRanges::f, F));
    // Position extents are padded by 0.01 before fitting.
    r.lat = fit(lat.lo - 0.01, lat.hi + 0.01, Lat, limits(&TCheckRanges::lat, Lat));
    r.lon = fit(lon.lo - 0.01, lon.hi + 0.01, Lon, limits(&TCheckRanges::lon, Lon));
    return r;
}

QVector<double> PressureLabels(double pMax, double pMin, double* step)
{
    QVector<double> inside;
    int firstBelowMax = -1;
    for (int i = 0; i < StandardPressureCount; ++i) {
        const double s = StandardPressures[i];
        if (s < pMax && firstBelowMax < 0)
            firstBelowMax = i;
        if (s < pMax && s > pMin)
            inside << s;
    }
    // One label is enough when the top reaches 10 hPa or less and the first standard pressure
    // below pMax sits at an index under 14.
    const bool topReached = pMin <= 10 && firstBelowMax >= 0 && firstBelowMax < 14;
    if (inside.size() >= 2 || (topReached && !inside.isEmpty())) {
        if (step)
            *step = 0;
        return inside;
    }
    const double span = pMax - pMin;
    if (step)
        *step = span > 200 ? 100 : span > 10 ? 10 : 1;
    return {};
}

void LevelsInBand(const tMsgLevel* levels, int count, double p1, double p2, int& first, int& last)
{
    // Pressures compare as rounded hundredths, so 850.004 matches a band edge at 850. The band
    // ends may come in either order.
    const auto hundredths = [](double p) { return std::nearbyint(p * 100); };
    const double lo = hundredths(std::min(p1, p2));
    const double hi = hundredths(std::max(p1, p2));
    first = last = -1;
    for (int i = 0; i < count; ++i) {
        if (!HasPressure(levels[i]))
            continue;
        const double p = hundredths(levels[i].pressure);
        if (p >= lo && p <= hi) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
}

bool FitZoomPressure(TAxisRange& p, const TAxisRange& full)
{
    // with a little slack, so that a range widened to exactly 5 % counts as wide enough
    const auto narrow = [](const TAxisRange& r) {
        return r.span() < 0.05 * (r.min + r.max) / 2 * (1 - 1e-9);
    };
    if (narrow(p)) {
        const double mid = (p.min + p.max) / 2;
        // Example: {500,505} is narrower than 25.1, so it becomes 489.94..515.06.
        p = {mid - 0.025 * mid, mid + 0.025 * mid};
    }
    const double span = p.span();
    if (p.max > full.max)
        p = {full.max - span, full.max};
    if (p.min < full.min)
        p = {full.min, full.min + span};
    // When the span is wider than Full, the last shift leaves an end outside, and this trims it.
    p = {std::max(p.min, full.min), std::min(p.max, full.max)};
    return !narrow(p);
}
