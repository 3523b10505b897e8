/*
 * Sums up the waits of many runs and sets them against the geometric distribution that a jackpot
 * chance p implies. Powers of 1 - p go through log1p, which keeps the digits of a small p, and p =
 * 1 is handled apart because its logarithm is infinite. The histogram builds its bins and their
 * expected counts first, then sorts the waits into them, and last hands both columns to
 * pearsonFit.
 */
#include "study/wait_statistics.h"

#include <algorithm>
#include <cmath>

namespace zelkpick {

namespace {

// Needs at least one wait, as size() - 1 would wrap on none. For {10, 20, 30, 40} and q = 0.25 the
// place is 0.75, which gives 10 + 0.75 * 10 = 17.5.
double quantileOf(const std::vector<std::uint64_t>& sorted, double q) {
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double low = static_cast<double>(sorted[below]);
    return low + (at - static_cast<double>(below)) * (static_cast<double>(sorted[above]) - low);
}

// The chance that a wait is longer than w draws: (1 - p)^w.
double longerThan(double p, double w) {
    return p >= 1 ? (w < 1 ? 1.0 : 0.0) : std::exp(w * std::log1p(-p));
}

}  // namespace

double waitAtMost(double p, double w) {
    // expm1 and log1p keep the digits that 1 - (1 - p)^w loses for a small p.
    return p >= 1 ? (w >= 1 ? 1.0 : 0.0) : -std::expm1(w * std::log1p(-p));
}

WaitSummary summarizeWaits(std::span<const std::uint64_t> waits) {
    WaitSummary summary;
    summary.runs = waits.size();
    if (waits.empty()) return summary;
    std::vector<std::uint64_t> sorted(waits.begin(), waits.end());
    std::sort(sorted.begin(), sorted.end());
    long double sum = 0;  // a million waits of 10^15 draws pass 2^64
    for (const std::uint64_t wait : sorted)
        sum += static_cast<long double>(wait);
    summary.mean = static_cast<double>(sum / static_cast<long double>(sorted.size()));
    summary.lowerQuartile = quantileOf(sorted, 0.25);
    summary.median = quantileOf(sorted, 0.5);
    summary.upperQuartile = quantileOf(sorted, 0.75);
    summary.shortest = sorted.front();
    summary.longest = sorted.back();
    return summary;
}

WaitLaw geometricWaitLaw(double p) {
    // Solves (1 - p)^w = 1 - q for w and rounds up to a whole draw: p = 0.1 and q = 0.5 give 6.58,
    // so 7.
    const auto quantile = [p](double q) {
        return p >= 1 ? 1.0 : std::max(1.0, std::ceil(std::log1p(-q) / std::log1p(-p)));
    };
    return {1 / p, quantile(0.25), quantile(0.5), quantile(0.75)};
}

int waitBinCount(std::uint64_t runs) {
    const auto root = static_cast<int>(std::sqrt(static_cast<double>(runs)));
    return std::clamp(root, 5, 20);
}

WaitHistogram waitHistogram(std::span<const std::uint64_t> waits, double p, int bins) {
    WaitHistogram histogram;
    if (bins < 1) return histogram;
    std::uint64_t longest = 1;
    for (const std::uint64_t wait : waits)
        longest = std::max(longest, wait);
    // The wait that 99 % of runs stay under: (1 - p)^w = 0.01.
    const double typical = p >= 1 ? 1 : std::ceil(std::log(0.01) / std::log1p(-p));
    const double span = std::max(static_cast<double>(longest), typical);
    // With p = 0.01 and no wait past 459, the span is 459; 10 bins are then 46 wide, from 1 to 46
    // up to 415 to 460.
    const auto width = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::ceil(span / static_cast<double>(bins))));

    const double runs = static_cast<double>(waits.size());
    for (int b = 0; b < bins; ++b) {
        WaitBin bin;
        bin.from = 1 + static_cast<std::uint64_t>(b) * width;
        bin.to = bin.from + width - 1;
        const bool last = b == bins - 1;
        // The last bin takes the whole tail, so the expected counts add up to the number of runs.
        const double beyond = last ? 0 : longerThan(p, static_cast<double>(bin.to));
        bin.expected = runs * (longerThan(p, static_cast<double>(bin.from - 1)) - beyond);
        histogram.bins.push_back(bin);
    }
    for (const std::uint64_t wait : waits) {
        // A wait of 0 is taken as 1, since the unsigned subtraction would wrap. At a width of 46,
        // wait 46 falls in bin 0 and wait 47 in bin 1.
        const auto b = std::min<std::uint64_t>((std::max<std::uint64_t>(wait, 1) - 1) / width,
                                               static_cast<std::uint64_t>(bins - 1));
        ++histogram.bins[b].observed;
    }
    WaitBin& last = histogram.bins.back();
    last.to = std::max(last.from, longest);

    std::vector<std::uint64_t> observed;
    std::vector<double> expected;
    for (const WaitBin& bin : histogram.bins) {
        observed.push_back(bin.observed);
        expected.push_back(bin.expected);
    }
    histogram.fit = pearsonFit(observed, expected);
    return histogram;
}

}  // namespace zelkpick
