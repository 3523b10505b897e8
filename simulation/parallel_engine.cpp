#include "simulation/parallel_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "simulation/draw_engine.h"
#include "simulation/draw_engine_kernel.h"

namespace zelkpick {

namespace {

// Chains started at different places of the stream meet after about 19 draws (a few hundred at
// most); the first and the last draws of a stretch are recorded far beyond that.
constexpr int mostRecordedDraws = 512;
// A stretch's main draws are made in batches of this many, each start kept as a checkpoint so
// that the last, partly needed stretch is drawn again from close to where the run stops. Long
// batches: each one makes its first block's tables afresh and walks its last block draw by draw.
constexpr std::int64_t checkpointDraws = std::int64_t{1} << 18;

struct Checkpoint {
    std::int64_t draws = 0;               // draws of the stretch before this point
    std::uint32_t offset = 0;             // fractions from the stretch's start to this point
    std::uint32_t state = 0;              // the generator state here
    std::array<std::int64_t, 7> tally{};  // the stretch's tally before this point
};

// What one thread found in one stretch of the stream, [base, base + length) in fractions.
// Draw i of the stretch is its i-th draw from the guessed start.
struct Stretch {
    int prefixCount = 0;  // the first draws: where each starts, and its match count
    std::array<std::uint32_t, mostRecordedDraws> prefixOffset;
    std::array<std::uint8_t, mostRecordedDraws> prefixMatches;
    std::int64_t mainDraws = 0;  // draws starting inside the stretch, the first ones included
    std::array<std::int64_t, 7> mainTally;
    bool six = false;      // a six after the first draws ended the stretch early
    int overrunCount = 0;  // the draws after the stretch's end, where the next one's chain joins
    std::array<std::uint32_t, mostRecordedDraws> overrunOffset;
    std::array<std::uint8_t, mostRecordedDraws> overrunMatches;
    int checkpointCount = 0;
};

struct SharedRun {
    std::uint32_t firstState = 0;  // the generator state at fraction 0 of the run
    std::uint64_t length = 0;      // fractions per stretch
    int stretchCount = 0;
    int checkpointsPerStretch = 0;
    int recordedDraws = mostRecordedDraws;
    PickMasks masks;
    bool stopAtSix = true;
    DrawKernel kernel = nullptr;
    std::unique_ptr<Stretch[]> stretches;
    std::unique_ptr<Checkpoint[]> checkpoints;
    std::unique_ptr<std::atomic<int>[]> done;
    std::atomic<int> nextStretch{0};
    std::atomic<bool> cancel{false};

    std::uint64_t base(int index) const { return static_cast<std::uint64_t>(index) * length; }
    Checkpoint* checkpointsOf(int index) {
        return &checkpoints[static_cast<std::size_t>(index) * checkpointsPerStretch];
    }
};

int recordDraw(EngineRun& run, const PickMasks& masks, std::uint64_t startOffset,
               std::uint32_t& offset, std::uint8_t& matches) {
    offset = static_cast<std::uint32_t>(startOffset + run.fractions);
    matches = static_cast<std::uint8_t>(drawInto(run, masks));
    return matches;
}

// Draws stretch `index` from `startOffset` (fractions after its base) with the state there.
void drawStretch(SharedRun& shared, int index, std::uint64_t startOffset, std::uint32_t state) {
    Stretch& stretch = shared.stretches[index];
    Checkpoint* checkpoints = shared.checkpointsOf(index);
    const PickMasks& masks = shared.masks;
    EngineRun run;
    run.state = state;
    auto offset = [&] { return startOffset + run.fractions; };

    stretch.prefixCount = 0;
    while (stretch.prefixCount < shared.recordedDraws && offset() < shared.length) {
        const int i = stretch.prefixCount++;
        recordDraw(run, masks, startOffset, stretch.prefixOffset[i], stretch.prefixMatches[i]);
    }
    stretch.six = false;
    stretch.checkpointCount = 0;
    while (offset() < shared.length) {
        const std::uint64_t left = shared.length - offset();
        if (left > 2048) {
            if (stretch.checkpointCount < shared.checkpointsPerStretch) {
                Checkpoint& point = checkpoints[stretch.checkpointCount++];
                point.draws = run.draws;
                point.offset = static_cast<std::uint32_t>(offset());
                point.state = run.state;
                point.tally = run.tally;
            }
            // Each draw takes at least six fractions, about 6.35 on average: a batch of left / 7
            // draws nearly always ends inside the stretch.
            const auto batch = std::min<std::int64_t>(checkpointDraws, left / 7);
            shared.kernel(run, masks, batch, shared.stopAtSix);
            if (run.six) break;
            if (shared.cancel.load(std::memory_order_relaxed)) break;
        } else if (drawInto(run, masks) == 6 && shared.stopAtSix) {
            run.six = true;
            break;
        }
    }
    stretch.six = run.six;
    stretch.mainDraws = run.draws;
    stretch.mainTally = run.tally;
    stretch.overrunCount = 0;
    if (run.six) return;
    while (stretch.overrunCount < shared.recordedDraws) {
        const int i = stretch.overrunCount++;
        recordDraw(run, masks, startOffset, stretch.overrunOffset[i], stretch.overrunMatches[i]);
    }
}

void drawStretches(SharedRun& shared) {
    for (;;) {
        const int index = shared.nextStretch.fetch_add(1, std::memory_order_relaxed);
        if (index >= shared.stretchCount || shared.cancel.load(std::memory_order_relaxed)) return;
        drawStretch(shared, index, 0, jumpState(shared.firstState, shared.base(index)));
        shared.done[index].store(1, std::memory_order_release);
        shared.done[index].notify_all();
    }
}

void waitFor(SharedRun& shared, int index) {
    while (shared.done[index].load(std::memory_order_acquire) == 0)
        shared.done[index].wait(0, std::memory_order_acquire);
}

// Where the true chain stands: at draw `first` of stretch `index`, with `draws` and `tally`
// made before it.
struct TrueChain {
    int index = 0;
    int first = 0;
    std::int64_t draws = 0;
    std::array<std::int64_t, 7> tally{};
};

void addTally(std::array<std::int64_t, 7>& sum, const std::array<std::int64_t, 7>& part, int sign) {
    for (int k = 0; k < 7; ++k)
        sum[k] += sign * part[k];
}

// Moves the true chain to the point of the current stretch nearest before draw `last` of it
// (its own numbering) and gives the generator state there.
std::uint32_t moveToLastPoint(SharedRun& shared, TrueChain& chain, std::int64_t last) {
    const Stretch& stretch = shared.stretches[chain.index];
    const Checkpoint* checkpoints = shared.checkpointsOf(chain.index);
    for (int i = 0; i < chain.first; ++i)
        --chain.tally[stretch.prefixMatches[i]];
    for (int c = stretch.checkpointCount - 1; c >= 0; --c) {
        const Checkpoint& point = checkpoints[c];
        if (point.draws >= chain.first && point.draws <= last) {
            chain.draws += point.draws - chain.first;
            addTally(chain.tally, point.tally, +1);
            return point.state;
        }
    }
    for (int i = 0; i < chain.first; ++i)
        ++chain.tally[stretch.prefixMatches[i]];
    return jumpState(shared.firstState,
                     shared.base(chain.index) + stretch.prefixOffset[chain.first]);
}

// Follows the true chain through the stretches until the stretch in which the run stops, and
// returns the generator state at a point of the true chain in it before the stop.
std::uint32_t followTrueChain(SharedRun& shared, TrueChain& chain, std::int64_t budget) {
    for (;; ++chain.index) {
        waitFor(shared, chain.index);
        const Stretch& stretch = shared.stretches[chain.index];
        const std::int64_t lastWanted = chain.first + (budget - chain.draws) - 1;
        std::int64_t stop = std::min<std::int64_t>(lastWanted, stretch.mainDraws - 1);
        if (shared.stopAtSix) {
            for (int i = chain.first; i < stretch.prefixCount; ++i) {
                if (stretch.prefixMatches[i] == 6) {
                    stop = std::min<std::int64_t>(stop, i);
                    break;
                }
            }
        }
        const bool stopsHere = stop < stretch.mainDraws - 1 || stop == lastWanted || stretch.six;
        if (stopsHere || chain.index + 1 >= shared.stretchCount) {
            return moveToLastPoint(shared, chain, stop);
        }

        const int next = chain.index + 1;
        waitFor(shared, next);
        const Stretch& following = shared.stretches[next];
        int o = 0;
        int k = 0;
        while (o < stretch.overrunCount && k < following.prefixCount) {
            const std::int64_t mine = static_cast<std::int64_t>(stretch.overrunOffset[o]) -
                                      static_cast<std::int64_t>(shared.length);
            const std::int64_t theirs = following.prefixOffset[k];
            if (mine == theirs) break;
            if (mine < theirs) {
                ++o;
            } else {
                ++k;
            }
        }
        const bool met = o < stretch.overrunCount && k < following.prefixCount;
        int joined = met ? o : 0;
        bool sixInOverrun = false;
        for (int i = 0; i < joined && shared.stopAtSix; ++i)
            sixInOverrun = sixInOverrun || stretch.overrunMatches[i] == 6;
        const std::int64_t drawsHere = stretch.mainDraws - chain.first + joined;
        if (sixInOverrun || chain.draws + drawsHere >= budget) {
            return moveToLastPoint(shared, chain, stretch.mainDraws - 1);
        }
        chain.draws += drawsHere;
        addTally(chain.tally, stretch.mainTally, +1);
        for (int i = 0; i < chain.first; ++i)
            --chain.tally[stretch.prefixMatches[i]];
        for (int i = 0; i < joined; ++i)
            ++chain.tally[stretch.overrunMatches[i]];
        if (met) {
            chain.first = k;
        } else {
            // The chains did not meet: draw the next stretch again from the true chain's start.
            const std::uint64_t start = stretch.overrunOffset[0] - shared.length;
            drawStretch(shared, next, start,
                        jumpState(shared.firstState, shared.base(next) + start));
            chain.first = 0;
        }
    }
}

}  // namespace

DrawStop runDrawPassesParallel(SimulationState& state, RandomState& random, KeyboardState& keyboard,
                               const DrawLimits& limits, unsigned threads,
                               const ParallelTuning& tuning) {
    constexpr std::int64_t largestCount = std::numeric_limits<std::int32_t>::max();
    const std::int64_t runCount = state.runCount;
    const std::int64_t wanted = limits.runLimit > runCount ? limits.runLimit - runCount : 1;
    const std::int64_t budget = std::min(wanted, largestCount - runCount);
    if (threads <= 1 || limits.keyWaiting != nullptr || keyboard.pendingError != 0 ||
        budget < tuning.shortestSharedRun) {
        return runDrawPassesFast(state, random, keyboard, limits);
    }

    SharedRun shared;
    shared.firstState = random.state;
    shared.masks = pickMasks(state.picks);
    shared.stopAtSix = limits.stopAtSix;
    shared.kernel = fastDrawKernel();
    shared.recordedDraws = std::clamp(tuning.recordedDraws, 1, mostRecordedDraws);
    // About eight stretches per thread, and none so long that the last one, drawn again in
    // part, costs much.
    const double fractions = 6.4 * static_cast<double>(budget);
    shared.length = static_cast<std::uint64_t>(
        std::clamp(fractions / (8.0 * threads), static_cast<double>(tuning.shortestStretch),
                   static_cast<double>(std::max<std::uint64_t>(tuning.shortestStretch, 1 << 22))));
    shared.stretchCount = static_cast<int>(std::ceil(fractions / shared.length)) + 8;
    shared.checkpointsPerStretch = static_cast<int>(shared.length / (6 * checkpointDraws)) + 64;
    shared.stretches.reset(new Stretch[shared.stretchCount]);
    shared.checkpoints.reset(new Checkpoint[static_cast<std::size_t>(shared.stretchCount) *
                                            shared.checkpointsPerStretch]);
    shared.done.reset(new std::atomic<int>[shared.stretchCount]);

    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(drawStretches, std::ref(shared));
    TrueChain chain;
    const std::uint32_t resume = followTrueChain(shared, chain, budget);
    shared.cancel.store(true, std::memory_order_relaxed);
    for (auto& worker : workers)
        worker.join();

    // The last stretch's needed part, with every stop and error exactly as the one-thread loop.
    state.runCount = static_cast<std::int32_t>(runCount + chain.draws);
    for (int k = 1; k <= 6; ++k)
        state.matchTally[k] += static_cast<std::int32_t>(chain.tally[k]);
    random.state = resume;
    return runDrawPassesFast(state, random, keyboard, limits);
}

}  // namespace zelkpick
