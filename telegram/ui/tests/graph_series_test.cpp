#include "graph_series.h"
#include "launch/launch_info.h"

#include <gtest/gtest.h>

namespace {

struct level_row {
    float time, height, value;
    bool mark;
    int tropopause;
};

// A launch whose levels carry `value` in every plotted quantity.
std::unique_ptr<launch_info> make_launch(const std::vector<level_row>& rows)
{
    auto l = std::make_unique<launch_info>();
    for (const level_row& s : rows) {
        profile_level lv;
        lv.time = s.time;
        lv.height = s.height;
        lv.range = 1000;
        lv.temperature = lv.humidity = lv.wind_direction = lv.wind_speed = s.value;
        lv.sp_t = lv.sp_u = lv.sp_d = lv.sp_v = s.mark;
        lv.tropopause = s.tropopause;
        l->levels.push_back(lv);
    }
    return l;
}

TEST(GraphSeries, TemperatureCorridorWidensAfterTheSpecialPointAtTheFirstTropopause)
{
    // The first tropopause level is itself a special point: +-1 up to it, +-2 above.
    auto l = make_launch({{0, 0, 10, false, 0},
                          {10, 1000, 5, true, 0},
                          {20, 2000, 0, true, 1},
                          {30, 3000, -5, false, 0},
                          {40, 4000, -10, true, 0},
                          {50, 5000, -15, true, 0}});
    const SpecialSeries s = graph_series::special(*l, graph_temperature, true);
    const std::vector<double> points{10, 5, 0, -10, -15}; // the first level is always drawn
    const std::vector<double> heights{0, 1, 2, 4, 5};
    const std::vector<double> widths{1, 1, 1, 2, 2};
    ASSERT_EQ(s.points.x, points);
    EXPECT_EQ(s.points.y, heights);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(s.upper.x[i] - points[i], widths[i]) << i;
        EXPECT_DOUBLE_EQ(points[i] - s.lower.x[i], widths[i]) << i;
    }
    // Without the corridor the bounds stay empty.
    const SpecialSeries off = graph_series::special(*l, graph_temperature, false);
    EXPECT_TRUE(off.lower.empty() && off.upper.empty());
    EXPECT_EQ(off.points.size(), 5);
}

TEST(GraphSeries, CorridorHalfWidthsOfTheOtherQuantitiesAreNotWrapped)
{
    auto l = make_launch({{0, 0, 355, false, 0}, {10, 1000, 355, true, 0}});
    const struct {
        int kind;
        double width;
        int points;
    } cases[] = {{graph_humidity, 15, 2}, {graph_wind_direction, 10, 1}, {graph_wind_speed, 5, 1}};
    for (const auto& c : cases) {
        const SpecialSeries s = graph_series::special(*l, c.kind, true);
        ASSERT_EQ(s.points.size(), c.points) << c.kind;
        EXPECT_DOUBLE_EQ(s.upper.x.back(), 355 + c.width) << c.kind;
        EXPECT_DOUBLE_EQ(s.lower.x.back(), 355 - c.width) << c.kind;
    }
}

TEST(GraphSeries, WindDirectionCrossingNorthSplitsIntoSegments)
{
    const struct {
        std::vector<double> directions;
        size_t segments;
    } cases[] = {
        {{340, 350, 10, 20}, 2},
        {{170, 190, 200}, 1},
        {{350, 10, 350, 10}, 4},
        {{}, 0},
    };
    for (const auto& c : cases) {
        Series s;
        for (size_t i = 0; i < c.directions.size(); ++i)
            s.add(c.directions[i], double(i));
        const std::vector<Series> segments = graph_series::directionSegments(s);
        ASSERT_EQ(segments.size(), c.segments) << c.directions.size();
        size_t total = 0;
        for (const Series& seg : segments)
            total += seg.x.size();
        EXPECT_EQ(total, c.directions.size());
    }
}

TEST(GraphSeries, WindLevelsWithoutRangeOrWindAreLeftOut)
{
    auto l = make_launch({{0, 0, 0, false, 0},
                          {10, 1000, 90, false, 0},
                          {20, 2000, 90, false, 0},
                          {30, 3000, 0, false, 0}});
    l->levels[0].range = 0; // the first level is always drawn
    l->levels[2].range = 0;
    for (int kind : {graph_wind_direction, graph_wind_speed}) {
        const Series s = graph_series::profile(*l, kind);
        EXPECT_EQ(s.y, (std::vector<double>{0, 1})) << kind;
    }
    EXPECT_EQ(graph_series::profile(*l, graph_temperature).size(), 4);
}

TEST(GraphSeries, MarkerHeights)
{
    auto l = make_launch({{0, 0, 0, false, 0},
                          {10, 5500, 0, false, 1},
                          {20, 9000, 0, false, 0},
                          {30, 16000, 0, false, 2}});
    l->levels[1].pressure = 500;
    l->levels[3].pressure = 100;
    EXPECT_DOUBLE_EQ(graph_series::isobarHeightKm(*l, 500), 5.5);
    EXPECT_DOUBLE_EQ(graph_series::isobarHeightKm(*l, 100), 16);
    EXPECT_DOUBLE_EQ(graph_series::isobarHeightKm(*l, 850), 0); // missing: at the ground
    EXPECT_EQ(graph_series::tropopauseHeightsKm(*l), (std::vector<double>{5.5, 16}));
    for (int i = 0; i < 7; ++i)
        l->levels.push_back(l->levels[1]);
    EXPECT_EQ(graph_series::tropopauseHeightsKm(*l).size(), 5u);
}

TEST(GraphSeries, QualityMarksJumpsAgainstTheSampleBefore)
{
    launch_info l;
    l.add_raw_tu_point(0, 10, 50);
    EXPECT_TRUE(graph_series::quality(l, 0).good.empty()); // one sample: nothing drawn
    l.add_raw_tu_point(10, 12, 50);                        // 2 degC in 10 s: at the limit, good
    l.add_raw_tu_point(20, 15, 61); // 3 degC: suspicious; humidity 11 % in 10 s: suspicious
    const auto t = graph_series::quality(l, 0);
    EXPECT_EQ(t.good.x, (std::vector<double>{12}));
    EXPECT_EQ(t.suspicious.x, (std::vector<double>{15}));
    EXPECT_EQ(t.suspicious.y, (std::vector<double>{20}));
    EXPECT_EQ(graph_series::quality(l, 1).suspicious.size(), 1);

    // Heights: equal is good, falling by any amount is suspicious, rising too fast too.
    auto h = make_launch({{0, 100, 0, false, 0},
                          {1, 100, 0, false, 0},
                          {2, 99.9f, 0, false, 0},
                          {3, 125, 0, false, 0},
                          {4, 140, 0, false, 0}});
    const auto q = graph_series::quality(*h, 4);
    EXPECT_EQ(q.good.y, (std::vector<double>{1, 4}));
    EXPECT_EQ(q.suspicious.y, (std::vector<double>{2, 3}));
}

} // namespace
