/*
 * Tests observed counts against expected ones: groupsOf joins neighbouring bins until each group
 * is large enough, and pearsonFit turns the groups' squared differences into a p-value.
 */
#include "study/goodness_of_fit.h"

#include <algorithm>
#include <vector>

#include <boost/math/distributions/chi_squared.hpp>

namespace zelkpick {

namespace {

struct Group {
    double observed = 0;
    double expected = 0;
};

std::vector<Group> groupsOf(std::span<const std::uint64_t> observed,
                            std::span<const double> expected) {
    std::vector<Group> groups;
    Group open;
    for (std::size_t k = 0; k < std::min(observed.size(), expected.size()); ++k) {
        open.observed += static_cast<double>(observed[k]);
        open.expected += expected[k];
        if (open.expected >= smallestTestedCount) {
            groups.push_back(open);
            open = {};
        }
    }
    // Without a closed group there is no last one for the remainder to join.
    if (groups.empty()) return groups;
    // Expected counts 6, 3, 3 and 2 close groups of 6 and 6; the leftover 2 makes the second 8.
    groups.back().observed += open.observed;
    groups.back().expected += open.expected;
    return groups;
}

}  // namespace

BinFit pearsonFit(std::span<const std::uint64_t> observed, std::span<const double> expected) {
    BinFit fit;
    const std::vector<Group> groups = groupsOf(observed, expected);
    if (groups.size() < 2) return fit;
    for (const Group& group : groups) {
        const double difference = group.observed - group.expected;
        fit.chiSquare += difference * difference / group.expected;
    }
    // One degree is lost because the groups share a fixed total.
    fit.degreesOfFreedom = static_cast<int>(groups.size()) - 1;
    const boost::math::chi_squared_distribution<double> distribution(fit.degreesOfFreedom);
    // The complement keeps small upper tails that 1 - cdf would round away.
    fit.pValue = boost::math::cdf(boost::math::complement(distribution, fit.chiSquare));
    return fit;
}

}  // namespace zelkpick
