#include "game/match_probability.h"

#include <algorithm>
#include <cmath>

namespace zelkpick {

namespace {

constexpr std::int64_t choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    std::int64_t result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;  // exact: a product of i consecutive numbers
    return result;
}

static_assert(choose(46, 6) == possibleDraws);

}  // namespace

MatchOdds matchOdds(const std::array<std::int16_t, 6>& picks) {
    // The distinct pick values and how often each was typed.
    std::array<std::int16_t, 6> values{};
    std::array<int, 6> repeats{};
    int distinct = 0;
    for (const std::int16_t pick : picks) {
        const auto* found = std::find(values.begin(), values.begin() + distinct, pick);
        const auto index = static_cast<std::size_t>(found - values.begin());
        if (index == static_cast<std::size_t>(distinct)) values[distinct++] = pick;
        ++repeats[index];
    }

    // A draw holds some subset of the distinct values; the rest of it comes from the numbers
    // that were not picked.
    MatchOdds odds;
    const int others = 46 - distinct;
    for (unsigned subset = 0; subset < (1u << distinct); ++subset) {
        int matches = 0;
        int size = 0;
        for (int value = 0; value < distinct; ++value) {
            if (subset >> value & 1u) {
                matches += repeats[value];
                ++size;
            }
        }
        odds.ways[matches] += choose(others, 6 - size);
    }
    for (const std::int64_t ways : odds.ways)
        odds.total += ways;
    return odds;
}

double matchProbability(const MatchOdds& odds, int matches) {
    return static_cast<double>(odds.ways[matches]) / static_cast<double>(odds.total);
}

double meanDrawsToSix(const MatchOdds& odds) {
    return static_cast<double>(odds.total) / static_cast<double>(odds.ways[6]);
}

double sixWithin(const MatchOdds& odds, std::int64_t draws) {
    // expm1 and log1p keep the digits that 1 - (1 - p)^n loses for a small p.
    return -std::expm1(static_cast<double>(draws) * std::log1p(-matchProbability(odds, 6)));
}

}  // namespace zelkpick
