/*
 * Sorts the draws into seven classes by match count, scales the odds to the same number of draws,
 * and passes both to the chi-square test.
 */
#include "report/report_fit.h"

#include "study/goodness_of_fit.h"

namespace zelkpick {

MatchFit fitMatches(const MatchOdds& odds, std::int32_t runs,
                    const std::array<std::int32_t, 7>& tally) {
    MatchFit fit;
    // Class 0 is the remainder: 100 runs with 30 tallied in classes 1 to 6 leave 70, whatever
    // tally[0] holds.
    fit.observed[0] = runs;
    for (int k = 1; k <= 6; ++k) {
        fit.observed[k] = tally[k];
        fit.observed[0] -= tally[k];
    }
    std::array<std::uint64_t, 7> counts{};
    for (int k = 0; k <= 6; ++k) {
        fit.expected[k] = runs * matchProbability(odds, k);
        counts[k] = static_cast<std::uint64_t>(fit.observed[k]);
    }
    const BinFit bins = pearsonFit(counts, fit.expected);
    fit.degreesOfFreedom = bins.degreesOfFreedom;
    fit.chiSquare = bins.chiSquare;
    fit.pValue = bins.pValue;
    return fit;
}

}  // namespace zelkpick
