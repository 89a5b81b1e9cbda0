// Standard-atmosphere heights against the published ICAO table, and the wind-direction line
// cut at north.

#include "CIRA.h"
#include "uWindDirLine.h"

#include <gtest/gtest.h>

TEST(StandardAtmosphere, IcaoHeights)
{
    // ICAO standard atmosphere (geopotential metres): pressure levels of the published table.
    struct {
        double p, h, tol;
    } table[] = {{1013.25, 0, 1e-9}, {1000, 111, 1},  {850, 1457, 1},        {700, 3012, 1},
                 {500, 5574, 1},     {400, 7185, 1},  {300, 9164, 1},        {226.32, 11000, 0.5},
                 {200, 11784, 1},    {100, 16180, 1}, {54.7487, 20000, 0.5}, {50, 20576, 1},
                 {30, 23849, 2},     {10, 31055, 2},  {8.68014, 32000, 0.5}, {5, 35776, 3},
                 {1.1091, 47000, 5}};
    for (auto& c : table)
        EXPECT_NEAR(StdAtmHeight(c.p), c.h, c.tol) << c.p;
    // The layers join (to the centimetre the published constants allow).
    for (double p : {226.32, 54.7487, 8.68014})
        EXPECT_NEAR(StdAtmHeight(p * (1 + 1e-12)), StdAtmHeight(p * (1 - 1e-12)), 0.05) << p;
}

namespace {
struct Expected {
    double x, y;
    bool null;
};
void expectPoints(const tWindProfileSeries& s, std::initializer_list<Expected> want)
{
    ASSERT_EQ(s.Points().size(), int(want.size()));
    int i = 0;
    for (const Expected& e : want) {
        EXPECT_DOUBLE_EQ(s.Points()[i].X, e.x) << i;
        EXPECT_DOUBLE_EQ(s.Points()[i].Y, e.y) << i;
        EXPECT_EQ(s.Points()[i].Null, e.null) << i;
        ++i;
    }
}
} // namespace

TEST(WindDirectionSeries, CutAtNorth)
{
    tWindProfileSeries rising;
    rising.AddXY(350, 800);
    rising.AddXY(10, 780);
    expectPoints(rising, {{350, 800, false},
                          {360, 790, false},
                          {360, 790, true},
                          {0, 790, false},
                          {10, 780, false}});

    tWindProfileSeries falling;
    falling.AddXY(10, 800);
    falling.AddXY(350, 780);
    expectPoints(
        falling,
        {{10, 800, false}, {0, 790, false}, {0, 790, true}, {360, 790, false}, {350, 780, false}});

    tWindProfileSeries half;
    half.AddXY(100, 800);
    half.AddXY(280, 780);
    half.AddXY(200, 700);
    expectPoints(half, {{100, 800, false}, {280, 780, false}, {200, 700, false}});

    tWindProfileSeries edge; // 0 then 360 is a full turn: the arc of length 0 counts as 1
    edge.AddXY(360, 800);
    edge.AddXY(0, 700);
    expectPoints(
        edge,
        {{360, 800, false}, {360, 800, false}, {360, 800, true}, {0, 800, false}, {0, 700, false}});
}
