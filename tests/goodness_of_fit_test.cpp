#include "study/goodness_of_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engines/philox/philox_parallel.h"
#include "game/game.h"
#include "tests/build_speed.h"

namespace zelkpick {
namespace {

TEST(PearsonFit, MergesRareBinsWithTheirNeighbours) {
    struct Case {
        std::vector<std::uint64_t> observed;
        std::vector<double> expected;
        int degreesOfFreedom;
        double chiSquare;
    };
    const Case cases[] = {
        // 3 + 3, then 10, then 1 + 1 short of 5: it joins the 10.
        {{4, 4, 9, 3, 0}, {3, 3, 10, 1, 1}, 1, 4.0 / 6 + 0.0 / 12},
        // A bin that cannot happen but did is tested with its neighbour, not left out.
        {{10, 0, 3}, {10, 5, 0}, 1, 0 + 4.0 / 5},
        {{5, 5}, {5, 5}, 1, 0},
        {{1, 2, 1}, {1, 2, 1.5}, 0, 0},  // one group only: no test
    };
    for (const Case& c : cases) {
        const BinFit fit = pearsonFit(c.observed, c.expected);
        EXPECT_EQ(fit.degreesOfFreedom, c.degreesOfFreedom) << c.expected[0];
        EXPECT_NEAR(fit.chiSquare, c.chiSquare, 1e-12) << c.expected[0];
    }
}

// One ticket of 3/8+1/3 for 30 draws: half the tiers are expected fewer than 5 times. Their
// groups: 0 and 0+1 main matches with 0 extras, 1 and 1+1, 2, then 2+1 and 3 with 3+1.
constexpr Game smallGame{3, 8, 1, 3};
constexpr int smallDraws = 30;
constexpr std::array<int, 4> groupFirstTier{0, 2, 3, 4};

double logFactorial(int n) {
    return std::lgamma(n + 1.0);
}

// The exact chance that the test rejects at each level, from every count of the groups that
// 30 draws can give, each by its multinomial probability.
std::array<double, 2> exactRejection(const std::array<double, 2>& levels) {
    const std::vector<double> p = tierProbabilities(smallGame);
    std::vector<double> expected;
    for (const double tier : p)
        expected.push_back(smallDraws * tier);
    std::array<double, 4> groupP{};
    for (std::size_t t = 0; t < p.size(); ++t) {
        std::size_t g = groupFirstTier.size() - 1;
        while (static_cast<int>(t) < groupFirstTier[g])
            --g;
        groupP[g] += p[t];
    }
    std::array<double, 2> rejected{};
    for (int a = 0; a <= smallDraws; ++a)
        for (int b = 0; a + b <= smallDraws; ++b)
            for (int c = 0; a + b + c <= smallDraws; ++c) {
                const std::array<int, 4> counts{a, b, c, smallDraws - a - b - c};
                std::vector<std::uint64_t> observed(p.size(), 0);
                double logP = logFactorial(smallDraws);
                for (std::size_t g = 0; g < counts.size(); ++g) {
                    observed[static_cast<std::size_t>(groupFirstTier[g])] =
                        static_cast<std::uint64_t>(counts[g]);
                    logP += counts[g] * std::log(groupP[g]) - logFactorial(counts[g]);
                }
                const BinFit fit = pearsonFit(observed, expected);
                EXPECT_EQ(fit.degreesOfFreedom, 3);
                for (std::size_t l = 0; l < levels.size(); ++l)
                    rejected[l] += fit.pValue < levels[l] ? std::exp(logP) : 0;
            }
    return rejected;
}

// Leaving the rare tiers out rejected fair draws 6.6% of the time at 5%; merged, the test
// rejects as often as its level says, to within its counts' coarseness.
TEST(PearsonFit, RejectsFairDrawsAtItsNominalRate) {
    constexpr std::array<double, 2> levels{0.05, 0.01};
    const std::array<double, 2> rejected = exactRejection(levels);
    for (std::size_t l = 0; l < levels.size(); ++l)
        EXPECT_NEAR(rejected[l] / levels[l], 1, 0.15) << levels[l];
}

// Many seeds of real draws reject as often as the exact rate says (5.9% and 1.2% with the rare
// tiers left out). Fixed seeds: no flake.
TEST(PearsonFitLong, RejectionRateOverManySeedsIsTheExactOne) {
    if (slowBuild && !longTestsWanted()) GTEST_SKIP() << "ZELKPICK_LONG_TESTS=1";
    constexpr std::array<double, 2> levels{0.05, 0.01};
    const std::array<double, 2> exact = exactRejection(levels);
    TicketMask ticket;
    for (const int n : {1, 2, 3})
        ticket.main.low |= numberBit(n).low;
    ticket.extra.low |= numberBit(1).low;
    std::vector<double> expected;
    for (const double p : tierProbabilities(smallGame))
        expected.push_back(smallDraws * p);
    constexpr int seeds = 200'000;
    std::array<int, 2> rejected{};
    for (int seed = 0; seed < seeds; ++seed) {
        const PhiloxRun run{smallGame, static_cast<std::uint64_t>(seed) + 1, {&ticket, 1}, false};
        const PhiloxTally tally = tallyPhiloxParallel(run, 0, smallDraws, {1});
        const BinFit fit = pearsonFit(tally.tiers, expected);
        for (std::size_t l = 0; l < levels.size(); ++l)
            rejected[l] += fit.pValue < levels[l];
    }
    for (std::size_t l = 0; l < levels.size(); ++l) {
        // Five standard errors of a share of 200,000.
        const double spread = 5 * std::sqrt(exact[l] * (1 - exact[l]) / seeds);
        EXPECT_NEAR(static_cast<double>(rejected[l]) / seeds, exact[l], spread) << levels[l];
    }
}

}  // namespace
}  // namespace zelkpick
