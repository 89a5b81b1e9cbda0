#pragma once
// The point lists behind the viewer's charts. A series keeps its points in the order they were
// added, or ordered by x when it is a sorted series (a point whose x is smaller than the last
// one goes in after the points of equal x). Points may carry their own colour and a label (a
// text, or a time written as whole seconds when the label is asked for), and a null point marks
// a gap that breaks the line.

#include <QString>

#include <cstdint>
#include <vector>

// Colours as 0xRRGGBB.
using tChartColour = int32_t;
constexpr tChartColour OwnColour = -1; // a point drawn in its series' colour
constexpr tChartColour ColourMaroon = 0x800000;
constexpr tChartColour ColourPurple = 0x800080;

class tChartSeries {
public:
    explicit tChartSeries(bool sorted = false) : m_sorted(sorted) {}

    bool Sorted() const { return m_sorted; }
    int Count() const { return int(m_x.size()); }
    bool Empty() const { return m_x.empty(); }
    void Clear();

    void Add(double X, double Y) { insert(X, Y, QString(), OwnColour, false); }
    void Add(double X, double Y, const QString& Label, tChartColour Colour = OwnColour)
    {
        insert(X, Y, Label, Colour, false);
    }
    // A point labelled with a time in seconds, written as FloatToStrTrim(Time, 4, 0) writes it.
    void AddTimed(double X, double Y, double Time);
    // A point that is not drawn and breaks the line where it stands.
    void AddNull(double X, double Y) { insert(X, Y, QString(), OwnColour, true); }

    double X(int Index) const { return m_x[size_t(Index)]; }
    double Y(int Index) const { return m_y[size_t(Index)]; }
    const std::vector<double>& XValues() const { return m_x; }
    const std::vector<double>& YValues() const { return m_y; }
    QString Label(int Index) const;
    tChartColour Colour(int Index) const;
    bool IsNull(int Index) const;
    bool HasNulls() const { return !m_null.empty(); }
    bool HasColours() const { return !m_colour.empty(); }
    bool HasLabels() const { return !m_label.empty() || !m_time.empty(); }

    // The series' colour, replacing the chart's own when not OwnColour.
    tChartColour SeriesColour = OwnColour;

private:
    // The index at which the point went in.
    size_t insert(double X, double Y, const QString& Label, tChartColour Colour, bool Null);

    bool m_sorted;
    std::vector<double> m_x, m_y;
    // Kept only once a point needs them, then as long as the points. A time label is NaN
    // where a point has none.
    std::vector<QString> m_label;
    std::vector<double> m_time;
    std::vector<tChartColour> m_colour;
    std::vector<uint8_t> m_null;
};

// Points of a 3D track: X east, Y height, Z north, all in km.
struct t3DSeries {
    std::vector<double> X, Y, Z;
    void Add(double x, double y, double z)
    {
        X.push_back(x);
        Y.push_back(y);
        Z.push_back(z);
    }
    int Count() const { return int(X.size()); }
    void Clear()
    {
        X.clear();
        Y.clear();
        Z.clear();
    }
};

// A horizontal error bar: a centre and the half-width of the bar along x.
struct tErrorBar {
    double X = 0, Y = 0, HalfWidth = 0;
};
