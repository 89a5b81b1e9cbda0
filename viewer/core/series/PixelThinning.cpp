/*
 * Reduces point lists, already in whole pixels, to the indices still worth drawing. ThinPolyline
 * counts pixel changes on each axis, runs along the axis with fewer changes, splits the points
 * into runs of equal value on it and keeps at most four indices per run. ThinMarks keeps the first
 * index of each distinct x,y pair, using a hash table of seen positions. Both use only the first
 * min(X.size(), Y.size()) points.
 */
#include "series/PixelThinning.h"

#include <algorithm>
#include <cstdint>

namespace {

// The number of neighbouring pairs that differ; for 5, 5, 6, 6, 7 it is 2.
size_t changes(const std::vector<int32_t>& P)
{
    size_t n = 0;
    for (size_t i = 1; i < P.size(); ++i)
        n += P[i] != P[i - 1];
    return n;
}

} // namespace

std::vector<int> ThinPolyline(const std::vector<int32_t>& X, const std::vector<int32_t>& Y)
{
    const size_t count = std::min(X.size(), Y.size());
    std::vector<int> kept;
    if (count == 0)
        return kept;
    // Runs along the axis that changes least; the extremes are taken across it.
    const bool columns = changes(X) <= changes(Y);
    const std::vector<int32_t>& along = columns ? X : Y;
    const std::vector<int32_t>& across = columns ? Y : X;

    size_t first = 0, low = 0, high = 0;
    auto endRun = [&](size_t last) {
        // The picks are ascending (first, earlier extreme, later extreme, last), and earlier runs
        // hold smaller indices, so the test below drops only repeats; a one-point run is kept
        // once.
        const size_t picks[4] = {first, std::min(low, high), std::max(low, high), last};
        for (size_t p : picks)
            if (kept.empty() || size_t(kept.back()) < p)
                kept.push_back(int(p));
    };
    for (size_t i = 1; i < count; ++i) {
        if (along[i] != along[first]) {
            endRun(i - 1);
            first = low = high = i;
        } else if (across[i] < across[low]) {
            low = i;
        } else if (across[i] > across[high]) {
            high = i;
        }
    }
    endRun(count - 1);
    return kept;
}

std::vector<int> ThinMarks(const std::vector<int32_t>& X, const std::vector<int32_t>& Y)
{
    const size_t count = std::min(X.size(), Y.size());
    std::vector<int> kept;
    // The positions taken, in an open-addressing table of at least twice as many slots as
    // points.
    size_t slots = 16;
    // A power-of-two size lets the mask wrap slot numbers, and at least half the slots stay empty,
    // so probing always finds a free slot.
    while (slots < 2 * count)
        slots *= 2;
    std::vector<uint64_t> taken(slots);
    std::vector<uint8_t> used(slots, 0);
    for (size_t i = 0; i < count; ++i) {
        // The uint32_t casts keep negative coordinates as distinct keys, with x in the high half
        // and y in the low half.
        const uint64_t key = uint64_t(uint32_t(X[i])) << 32 | uint32_t(Y[i]);
        size_t slot = size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots - 1);
        // Linear probing stops at an empty slot or at a slot already holding this position, which
        // is then skipped.
        while (used[slot] && taken[slot] != key)
            slot = (slot + 1) & (slots - 1);
        if (!used[slot]) {
            used[slot] = 1;
            taken[slot] = key;
            kept.push_back(int(i));
        }
    }
    return kept;
}
