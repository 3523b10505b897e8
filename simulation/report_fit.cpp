/*
 * Measures how well observed match counts agree with the expected ones by a chi-square test.
 * fitMatches builds the seven classes of 0 to 6 matches and hands them to fitTiers, which sums the
 * statistic and takes the p-value from the upper tail.
 */
#include "simulation/report_fit.h"

#include <boost/math/distributions/chi_squared.hpp>

namespace zelkpick {

TierFit fitTiers(const double* expected, const std::int64_t* observed, std::size_t classes) {
    TierFit fit;
    int tested = 0;
    for (std::size_t k = 0; k < classes; ++k) {
        // Classes expected too rarely are left out, not pooled, and do not count towards the
        // degrees of freedom.
        if (expected[k] < smallestTestedCount) continue;
        const double difference = static_cast<double>(observed[k]) - expected[k];
        fit.chiSquare += difference * difference / expected[k];
        ++tested;
    }
    // One class leaves no degree of freedom, and the distribution needs a positive number.
    if (tested < 2) {
        fit.chiSquare = 0;
        return fit;
    }
    fit.degreesOfFreedom = tested - 1;
    const boost::math::chi_squared_distribution<double> distribution(fit.degreesOfFreedom);
    fit.pValue = boost::math::cdf(boost::math::complement(distribution, fit.chiSquare));
    return fit;
}

MatchFit fitMatches(const MatchOdds& odds, std::int32_t runs,
                    const std::array<std::int32_t, 7>& tally) {
    MatchFit fit;
    // Draws without a match are what remains: 1000 runs with 400 matches in all leave 600.
    // tally[0] is not read.
    fit.observed[0] = runs;
    for (int k = 1; k <= 6; ++k) {
        fit.observed[k] = tally[k];
        fit.observed[0] -= tally[k];
    }
    for (int k = 0; k <= 6; ++k)
        fit.expected[k] = runs * matchProbability(odds, k);
    const TierFit tiers = fitTiers(fit.expected.data(), fit.observed.data(), fit.expected.size());
    fit.degreesOfFreedom = tiers.degreesOfFreedom;
    fit.chiSquare = tiers.chiSquare;
    fit.pValue = tiers.pValue;
    return fit;
}

}  // namespace zelkpick
