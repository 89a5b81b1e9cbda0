// Thinning of long series to what the pixels show: a one-sample spike survives, the extremes of
// every column or row stay, long series shrink to a few points per pixel, and marks that fall
// on one pixel are drawn once.
#include "series/PixelThinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Points placed on whole pixels, as the painter rounds them.
struct Line {
    std::vector<int32_t> X, Y;
    void Add(double x, double y)
    {
        X.push_back(int32_t(std::floor(x + 0.5)));
        Y.push_back(int32_t(std::floor(y + 0.5)));
    }
};

bool kept(const std::vector<int>& Kept, int Index)
{
    return std::binary_search(Kept.begin(), Kept.end(), Index);
}

// A telemetry line: 10800 samples over 900 columns with a little noise.
Line telemetry()
{
    Line l;
    for (int i = 0; i < 10800; ++i)
        l.Add(10 + i / 12.0, 300 + 100 * std::sin(i / 1500.0) + (i * 7919 % 13) / 4.0);
    return l;
}

} // namespace

TEST(PixelThinning, AOneSampleSpikeSurvives)
{
    for (const double spike : {-250.0, 650.0}) {
        Line l = telemetry();
        l.Y[5003] = int32_t(spike);
        const std::vector<int> k = ThinPolyline(l.X, l.Y);
        EXPECT_TRUE(kept(k, 5003)) << spike;
        // The stroke up to the spike starts at its column's first point and ends at its last.
        EXPECT_TRUE(kept(k, 4998) && kept(k, 5009)) << spike;
        EXPECT_LE(k.size(), 4u * 901);
        EXPECT_GT(k.size(), 900u);
    }
}

TEST(PixelThinning, EveryColumnKeepsItsExtremesInOrder)
{
    const Line l = telemetry();
    const std::vector<int> k = ThinPolyline(l.X, l.Y);
    ASSERT_TRUE(std::is_sorted(k.begin(), k.end()));
    EXPECT_EQ(k.front(), 0);
    EXPECT_EQ(k.back(), int(l.X.size()) - 1);
    // Per column, the lowest and highest whole pixel of all points equal those of the kept ones.
    auto column = [&](int i) { return l.X[size_t(i)]; };
    auto row = [&](int i) { return l.Y[size_t(i)]; };
    std::map<int, std::pair<int, int>> all, thin;
    auto extend = [&](std::map<int, std::pair<int, int>>& m, int i) {
        auto [it, fresh] = m.try_emplace(column(i), row(i), row(i));
        it->second.first = std::min(it->second.first, row(i));
        it->second.second = std::max(it->second.second, row(i));
        (void)fresh;
    };
    for (int i = 0; i < int(l.X.size()); ++i)
        extend(all, i);
    for (int i : k)
        extend(thin, i);
    EXPECT_EQ(all, thin);
}

TEST(PixelThinning, AProfileIsThinnedAlongItsHeight)
{
    // Temperature against height: the height rises one row every 15 samples, the temperature
    // wanders across many columns; one sample off by 30 degrees' worth of pixels.
    Line l;
    for (int i = 0; i < 10500; ++i)
        l.Add(500 - i / 30.0 + (i % 5) * 3, 700 - i / 15.0);
    l.X[7777] += 300;
    const std::vector<int> k = ThinPolyline(l.X, l.Y);
    EXPECT_TRUE(kept(k, 7777));
    EXPECT_LE(k.size(), 4u * 701);
}

TEST(PixelThinning, ShortAndEmptyLinesStayWhole)
{
    EXPECT_TRUE(ThinPolyline({}, {}).empty());
    EXPECT_EQ(ThinPolyline({5}, {7}), std::vector<int>{0});
    // Points on distinct pixels all stay.
    EXPECT_EQ(ThinPolyline({1, 2, 3, 4}, {1, 5, 2, 8}), std::vector<int>({0, 1, 2, 3}));
    // Five points on one pixel column: first, lowest, highest, last.
    EXPECT_EQ(ThinPolyline({3, 3, 3, 3, 3}, {10, 2, 20, 15, 11}), std::vector<int>({0, 1, 2, 4}));
}

TEST(PixelThinning, MarksOnOnePixelAreDrawnOnce)
{
    EXPECT_EQ(ThinMarks({10, 10, 11, 10, 10, 11}, {20, 20, 20, 20, 21, 20}),
              std::vector<int>({0, 2, 4}));
    EXPECT_EQ(ThinMarks({-1, 0, -1, 0}, {-1, 0, -1, -1}), std::vector<int>({0, 1, 3}));
    const Line l = telemetry();
    const std::vector<int> k = ThinMarks(l.X, l.Y);
    EXPECT_LT(k.size(), l.X.size() / 2);
    EXPECT_EQ(k.front(), 0);
}
