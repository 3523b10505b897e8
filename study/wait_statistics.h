#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "study/goodness_of_fit.h"

namespace zelkpick {

// The spread of the waits of many runs to the jackpot, each wait the draws up to and including
// the jackpot draw. Quartiles and the median interpolate between neighbouring sorted waits at
// (runs - 1) q, as most statistics packages do by default.
struct WaitSummary {
    std::uint64_t runs = 0;
    double mean = 0;
    double lowerQuartile = 0;
    double median = 0;
    double upperQuartile = 0;
    std::uint64_t shortest = 0;
    std::uint64_t longest = 0;
};

WaitSummary summarizeWaits(std::span<const std::uint64_t> waits);

// The same figures of the geometric waits the odds give for a jackpot chance p in (0, 1]: the
// mean 1 / p, and each quartile the least wait w with 1 - (1 - p)^w at or past its share.
struct WaitLaw {
    double mean = 0;
    double lowerQuartile = 0;
    double median = 0;
    double upperQuartile = 0;
};

WaitLaw geometricWaitLaw(double p);

// Waits from `from` to `to`, both included; the last bin has no upper end (its `to` is the
// longest wait seen, or `from` when none falls there).
struct WaitBin {
    std::uint64_t from = 1;
    std::uint64_t to = 1;
    std::uint64_t observed = 0;
    double expected = 0;  // runs times the chance of a wait in the bin
};

// The waits in equal bins against the geometric distribution of waits with jackpot chance p
// per draw, P(wait = w) = (1 - p)^(w - 1) p, with Pearson's fit over the bins.
struct WaitHistogram {
    std::vector<WaitBin> bins;
    BinFit fit;
};

// A bin count that suits the number of runs: about its square root, 5 to 20.
int waitBinCount(std::uint64_t runs);

// The bins cover 1 to the longest wait, or to the wait that 99 % of runs stay under when that
// is longer; p is in (0, 1].
WaitHistogram waitHistogram(std::span<const std::uint64_t> waits, double p, int bins);

// The chance that a wait is at most w draws: 1 - (1 - p)^w.
double waitAtMost(double p, double w);

}  // namespace zelkpick
