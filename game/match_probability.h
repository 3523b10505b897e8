#pragma once

#include <array>
#include <cstdint>

namespace zelkpick {

// How many of the C(46,6) possible draws give each match count for a set of picks. A pick typed
// twice counts twice, so the count of a draw is the sum of the repeats of the pick values in it.
struct MatchOdds {
    std::array<std::int64_t, 7> ways{};  // draws with 0 to 6 matches
    std::int64_t total = 0;              // all draws: the sum of ways
};

inline constexpr std::int64_t possibleDraws = 9366819;  // C(46,6)

MatchOdds matchOdds(const std::array<std::int16_t, 6>& picks);

double matchProbability(const MatchOdds& odds, int matches);

// The mean number of draws up to and including the first six: 1 / P(6).
double meanDrawsToSix(const MatchOdds& odds);

// The chance that a run of this many draws holds at least one six: 1 - (1 - P(6))^draws.
double sixWithin(const MatchOdds& odds, std::int64_t draws);

}  // namespace zelkpick
