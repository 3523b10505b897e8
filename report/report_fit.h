#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/match_probability.h"
#include "study/goodness_of_fit.h"

namespace zelkpick {

// The draws made, by match count, against what the odds lead one to expect.
struct MatchFit {
    std::array<std::int64_t, 7> observed{};  // class 0 is the draws the tally does not hold
    std::array<double, 7> expected{};
    int degreesOfFreedom = 0;  // 0 when fewer than two classes can be tested
    double chiSquare = 0;
    double pValue = 1;  // the chance of a chi-square at least this large for a fair draw
};

MatchFit fitMatches(const MatchOdds& odds, std::int32_t runs,
                    const std::array<std::int32_t, 7>& tally);

}  // namespace zelkpick
