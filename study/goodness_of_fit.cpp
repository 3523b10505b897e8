#include "study/goodness_of_fit.h"

#include <boost/math/distributions/chi_squared.hpp>

namespace zelkpick {

BinFit pearsonFit(std::span<const std::uint64_t> observed, std::span<const double> expected) {
    BinFit fit;
    int bins = 0;
    for (std::size_t k = 0; k < observed.size() && k < expected.size(); ++k) {
        if (expected[k] < smallestTestedCount) continue;
        const double difference = static_cast<double>(observed[k]) - expected[k];
        fit.chiSquare += difference * difference / expected[k];
        ++bins;
    }
    if (bins < 2) {
        fit.chiSquare = 0;
        return fit;
    }
    fit.degreesOfFreedom = bins - 1;
    const boost::math::chi_squared_distribution<double> distribution(fit.degreesOfFreedom);
    fit.pValue = boost::math::cdf(boost::math::complement(distribution, fit.chiSquare));
    return fit;
}

}  // namespace zelkpick
