#pragma once

#include <cstdint>
#include <span>

namespace zelkpick {

// The smallest expected count of a bin that the chi-square test takes in.
inline constexpr double smallestTestedCount = 5;

// Pearson's chi-square over the bins expected at least smallestTestedCount times, the rest
// left out.
struct BinFit {
    int degreesOfFreedom = 0;  // 0 when fewer than two bins can be tested
    double chiSquare = 0;
    double pValue = 1;  // the chance of a chi-square at least this large if the model holds
};

BinFit pearsonFit(std::span<const std::uint64_t> observed, std::span<const double> expected);

}  // namespace zelkpick
