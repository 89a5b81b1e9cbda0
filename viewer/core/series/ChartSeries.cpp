/*
 * Keeps a series' points in parallel x and y vectors, plus optional label, time, colour and null
 * lists that exist only once some point needs them and then stay as long as x and y. Every point
 * goes through insert, which picks its index (at the end, or after equal x in a sorted series) and
 * puts a value at that index in each optional list present. AddTimed then sets the time at the
 * index insert returned. The readers check whether an optional list is empty before indexing it,
 * so an absent list reads as no label, own colour or not null.
 */
#include "series/ChartSeries.h"

#include "MiscLib.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A point with no time label holds NaN; Label tests it with std::isnan, since NaN never compares
// equal to itself.
constexpr double NoTime = std::numeric_limits<double>::quiet_NaN();
} // namespace

void tChartSeries::Clear()
{
    m_x.clear();
    m_y.clear();
    m_label.clear();
    m_time.clear();
    m_colour.clear();
    m_null.clear();
}

// insert never creates the time list, so the first timed point creates it here, with NaN for every
// point including the new one, before its own slot is set; after that, insert pads each new point
// with NaN and this line overwrites it.
void tChartSeries::AddTimed(double X, double Y, double Time)
{
    const size_t at = insert(X, Y, QString(), OwnColour, false);
    if (m_time.empty())
        m_time.assign(m_x.size(), NoTime);
    m_time[at] = Time;
}

QString tChartSeries::Label(int Index) const
{
    const size_t i = size_t(Index);
    // A text label wins over a time label when a point has both.
    if (!m_label.empty() && !m_label[i].isEmpty())
        return m_label[i];
    if (!m_time.empty() && !std::isnan(m_time[i]))
        return FloatToStrTrim(m_time[i], 4, 0);
    return QString();
}

tChartColour tChartSeries::Colour(int Index) const
{
    return m_colour.empty() ? OwnColour : m_colour[size_t(Index)];
}

bool tChartSeries::IsNull(int Index) const
{
    return !m_null.empty() && m_null[size_t(Index)] != 0;
}

size_t tChartSeries::insert(double X, double Y, const QString& Label, tChartColour Colour,
                            bool Null)
{
    const size_t count = m_x.size();
    size_t at = count;
    // Searching only when X is below the last x keeps in-order appends cheap; for x values 1, 2,
    // 2, 3 and a new 2, upper_bound gives index 3, after both equal points.
    if (m_sorted && count > 0 && X < m_x.back())
        at = size_t(std::upper_bound(m_x.begin(), m_x.end(), X) - m_x.begin());

    m_x.insert(m_x.begin() + long(at), X);
    m_y.insert(m_y.begin() + long(at), Y);
    // The optional lists start with the first point that needs them, filled for the points
    // before it.
    if (!Label.isEmpty() || !m_label.empty()) {
        // Resizing to the count before insertion pads earlier points with empty labels when the
        // list is new and changes nothing when it is already full length.
        m_label.resize(count);
        m_label.insert(m_label.begin() + long(at), Label);
    }
    if (Colour != OwnColour || !m_colour.empty()) {
        m_colour.resize(count, OwnColour);
        m_colour.insert(m_colour.begin() + long(at), Colour);
    }
    if (Null || !m_null.empty()) {
        m_null.resize(count, 0);
        m_null.insert(m_null.begin() + long(at), Null ? 1 : 0);
    }
    if (!m_time.empty()) {
        m_time.resize(count, NoTime);
        m_time.insert(m_time.begin() + long(at), NoTime);
    }
    return at;
}
