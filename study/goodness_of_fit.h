#pragma once

#include <cstdint>
#include <span>

namespace zelkpick {

// The smallest expected count of a group of bins that the chi-square test takes in.
inline constexpr double smallestTestedCount = 5;

// Pearson's chi-square over groups of neighbouring bins: the bins are taken in their order and
// a group closes once it is expected at least smallestTestedCount times; a last group expected
// fewer times joins the one before it. So a rare bin is tested with its neighbours, not left out.
struct BinFit {
    int degreesOfFreedom = 0;  // 0 when fewer than two groups can be formed
    double chiSquare = 0;
    double pValue = 1;  // the chance of a chi-square at least this large if the model holds
};

BinFit pearsonFit(std::span<const std::uint64_t> observed, std::span<const double> expected);

}  // namespace zelkpick
