#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engines/philox/philox_tally.h"

namespace zelkpick {

// How a philox run is spread over threads. The draws are cut into chunks handed out in order
// and added up in order, so the tally, the jackpots and the draws counted are the same for
// every thread count and chunk size.
struct PhiloxSharing {
    unsigned threads = 1;
    std::uint64_t chunkDraws = std::uint64_t{1} << 20;
    // When set (by a signal, say), no further chunk is begun: the tally holds the chunks in hand,
    // a run of whole chunks from the first draw.
    const std::atomic<bool>* stop = nullptr;
    // The draws added up so far, for a progress line on another thread.
    std::atomic<std::uint64_t>* drawsDone = nullptr;
    // Called with the total after each chunk is added, in order, while the others wait: the
    // run's figures after whole chunks, for a picture of the run.
    std::function<void(const PhiloxTally&)> chunkAdded = nullptr;
};

PhiloxTally tallyPhiloxParallel(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                                const PhiloxSharing& sharing);

// Runs to the jackpot one after another, each from the draw after the last one's jackpot: one
// stream of draws from `first` to the `runs`th jackpot draw, shared by the threads as one run.
struct PhiloxRuns {
    PhiloxTally tally;                    // every draw to the last jackpot (or to a stop)
    std::vector<std::uint64_t> jackpots;  // the jackpot draws in order: one for each run ended
};

PhiloxRuns tallyPhiloxRuns(const PhiloxRun& run, std::uint64_t first, std::uint64_t runs,
                           const PhiloxSharing& sharing);

// Draws first .. first + count - 1 counted in full, with every jackpot draw among them in order:
// the waits between the jackpots of a study of fixed draws.
PhiloxRuns tallyPhiloxJackpots(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                               const PhiloxSharing& sharing);

}  // namespace zelkpick
