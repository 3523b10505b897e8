/*
 * Checks the statistics of waits counted in draws: the summary of a sample, the exact law of a
 * geometric distribution and a histogram that tests one against the other. geometricWaits makes
 * samples that follow the law closely, so a good fit and a bad one can be asserted without random
 * numbers.
 */
#include "study/wait_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zelkpick {
namespace {

TEST(WaitStatisticsTest, SummaryOfWaits) {
    struct Case {
        std::vector<std::uint64_t> waits;
        WaitSummary expected;
    };
    // Quartiles are interpolated at position q(n - 1) of the sorted waits. For the first case, 1 1
    // 2 3 4 5 6 9, the lower one is at 1.75, between 1 and 2, which gives 1.75. In the last case a
    // 64-bit sum would wrap to 2^63 and give a third of the mean.
    const Case cases[] = {
        {{3, 1, 4, 1, 5, 9, 2, 6}, {8, 3.875, 1.75, 3.5, 5.25, 1, 9}},
        {{7}, {1, 7, 7, 7, 7, 7, 7}},
        {{10, 20}, {2, 15, 12.5, 15, 17.5, 10, 20}},
        {{}, {}},
        // Sums past 2^64 keep their mean.
        {{std::uint64_t{1} << 63, std::uint64_t{1} << 63, std::uint64_t{1} << 63},
         {3, 0x1p63, 0x1p63, 0x1p63, 0x1p63, std::uint64_t{1} << 63, std::uint64_t{1} << 63}},
    };
    for (const Case& c : cases) {
        const WaitSummary s = summarizeWaits(c.waits);
        EXPECT_EQ(s.runs, c.expected.runs);
        EXPECT_DOUBLE_EQ(s.mean, c.expected.mean);
        EXPECT_DOUBLE_EQ(s.lowerQuartile, c.expected.lowerQuartile);
        EXPECT_DOUBLE_EQ(s.median, c.expected.median);
        EXPECT_DOUBLE_EQ(s.upperQuartile, c.expected.upperQuartile);
        EXPECT_EQ(s.shortest, c.expected.shortest);
        EXPECT_EQ(s.longest, c.expected.longest);
    }
}

// Waits at the quantiles (i + 1/2) / n of a geometric distribution: a sample that fits it as
// well as any can.
std::vector<std::uint64_t> geometricWaits(double p, int n) {
    std::vector<std::uint64_t> waits;
    for (int i = 0; i < n; ++i) {
        const double u = (i + 0.5) / n;
        // This is the smallest k with 1 - (1 - p)^k >= u: for p = 0.5, u = 0.375 gives 0.68 and so
        // 1, u = 0.625 gives 1.42 and so 2. log1p keeps its precision for a tiny p. p must be
        // below 1, where the quotient would be 0.
        waits.push_back(static_cast<std::uint64_t>(std::ceil(std::log1p(-u) / std::log1p(-p))));
    }
    return waits;
}

TEST(WaitStatisticsTest, LawOfTheWaits) {
    struct Case {
        double p;
        WaitLaw law;
    };
    const Case cases[] = {
        {1.0, {1, 1, 1, 1}},
        {0.5, {2, 1, 1, 2}},    // 1 - 0.5 is the median share exactly: one draw
        {0.1, {10, 3, 7, 14}},  // 1 - 0.9^2 = 0.19 falls short of a quarter, 0.9^3 passes
        {1 / 9366819.0, {9366819, 2694666, 6492584, 12985168}},
    };
    for (const Case& c : cases) {
        const WaitLaw law = geometricWaitLaw(c.p);
        EXPECT_DOUBLE_EQ(law.mean, c.law.mean) << c.p;
        EXPECT_EQ(law.lowerQuartile, c.law.lowerQuartile) << c.p;
        EXPECT_EQ(law.median, c.law.median) << c.p;
        EXPECT_EQ(law.upperQuartile, c.law.upperQuartile) << c.p;
    }
}

TEST(WaitStatisticsTest, HistogramAgainstTheGeometricDistribution) {
    const double p = 1.0 / 9366819;  // one ticket of 6/46
    const std::vector<std::uint64_t> waits = geometricWaits(p, 400);
    const WaitHistogram fair = waitHistogram(waits, p, waitBinCount(waits.size()));
    ASSERT_EQ(fair.bins.size(), 20u);
    double expected = 0;
    std::uint64_t observed = 0;
    for (std::size_t b = 0; b < fair.bins.size(); ++b) {
        expected += fair.bins[b].expected;
        observed += fair.bins[b].observed;
        if (b > 0) {
            EXPECT_EQ(fair.bins[b].from, fair.bins[b - 1].to + 1);
        }
    }
    // The last bin ends at the longest wait, yet the expected counts add up to all 400, so it must
    // also take the tail beyond, about half a wait here.
    EXPECT_NEAR(expected, 400, 1e-6);
    EXPECT_EQ(observed, 400u);
    EXPECT_EQ(fair.bins.back().to, summarizeWaits(waits).longest);
    EXPECT_GT(fair.fit.degreesOfFreedom, 5);
    EXPECT_GT(fair.fit.pValue, 0.9);

    // Waits twice as long as the odds say do not fit.
    const WaitHistogram slow = waitHistogram(geometricWaits(p / 2, 400), p, 20);
    EXPECT_LT(slow.fit.pValue, 1e-6);
}

TEST(WaitStatisticsTest, ShortWaitsAndFewRuns) {
    // Every draw a jackpot: every wait is 1.
    const std::vector<std::uint64_t> ones(30, 1);
    const WaitHistogram certain = waitHistogram(ones, 1.0, 5);
    EXPECT_EQ(certain.bins[0].observed, 30u);
    EXPECT_DOUBLE_EQ(certain.bins[0].expected, 30);
    EXPECT_EQ(certain.fit.degreesOfFreedom, 0);  // one bin expected: nothing to test
    // These fit the square root of the number of runs, held between 5 and 20.
    EXPECT_EQ(waitBinCount(3), 5);
    EXPECT_EQ(waitBinCount(100), 10);
    EXPECT_EQ(waitBinCount(1000000), 20);
    EXPECT_DOUBLE_EQ(waitAtMost(0.5, 2), 0.75);
}

}  // namespace
}  // namespace zelkpick
