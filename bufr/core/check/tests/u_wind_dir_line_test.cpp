// The wind-direction line cut at north.

#include "check/uWindDirLine.h"

#include <gtest/gtest.h>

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
