#include "simulation/report_fit.h"

#include <boost/math/distributions/chi_squared.hpp>

namespace zelkpick {

MatchFit fitMatches(const MatchOdds& odds, std::int32_t runs,
                    const std::array<std::int32_t, 7>& tally) {
    MatchFit fit;
    fit.observed[0] = runs;
    for (int k = 1; k <= 6; ++k) {
        fit.observed[k] = tally[k];
        fit.observed[0] -= tally[k];
    }
    int classes = 0;
    for (int k = 0; k <= 6; ++k) {
        fit.expected[k] = runs * matchProbability(odds, k);
        if (fit.expected[k] < smallestTestedCount) continue;
        const double difference = static_cast<double>(fit.observed[k]) - fit.expected[k];
        fit.chiSquare += difference * difference / fit.expected[k];
        ++classes;
    }
    if (classes < 2) {
        fit.chiSquare = 0;
        return fit;
    }
    fit.degreesOfFreedom = classes - 1;
    const boost::math::chi_squared_distribution<double> distribution(fit.degreesOfFreedom);
    fit.pValue = boost::math::cdf(boost::math::complement(distribution, fit.chiSquare));
    return fit;
}

}  // namespace zelkpick
