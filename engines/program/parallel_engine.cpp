#include "engines/program/parallel_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "engines/program/draw_engine_kernel.h"
#include "engines/program/fast_passes.h"

namespace zelkpick {

namespace {

// Chains started at different places of the stream meet after about 19 draws (a few hundred at
// most); the first and the last draws of a stretch are recorded far beyond that.
constexpr int mostRecordedDraws = 512;
// Calls no longer than this, so that the threads soon see that the run has stopped.
constexpr std::int64_t longestCall = std::int64_t{1} << 20;
constexpr double meanFractions = 6.354636;  // fractions per draw, 1 + sum 46 / (46 - j)
// A stretch's main draws are made in batches of this many, each start kept as a checkpoint so
// that the last, partly needed stretch is drawn again from close to where the run stops. Long
// batches: each one makes its first block's tables afresh and walks its last block draw by draw.
constexpr std::int64_t checkpointDraws = std::int64_t{1} << 18;

struct Checkpoint {
    std::int64_t draws = 0;               // draws of the stretch before this point
    std::uint32_t state = 0;              // the generator state here
    std::array<std::int64_t, 7> tally{};  // the stretch's tally before this point
};

// What one thread found in one stretch of the stream, [base, base + length) in fractions.
// Draw i of the stretch is its i-th draw from the guessed start.
struct Stretch {
    std::uint64_t base = 0;
    std::uint64_t length = 0;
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

// A stretch's place in the ring of those in use; the slot is used again once the true chain has
// gone past its stretch.
struct Slot {
    Stretch stretch;
    std::unique_ptr<Checkpoint[]> checkpoints;
    std::atomic<int> done{-1};  // the index of the stretch drawn in full here
};

struct SharedRun {
    std::uint32_t firstState = 0;   // the generator state at fraction 0 of the run
    std::uint64_t firstLength = 0;  // fractions per stretch in the first round
    std::uint64_t longest = 0;      // fractions per stretch once widened
    std::uint64_t batchedFrom = 0;  // stretches ending before this are drawn without checkpoints
    int roundSize = 1;              // stretches per round: one per thread
    int stretchCount = 0;
    int checkpointsPerStretch = 0;
    int recordedDraws = mostRecordedDraws;
    PickMasks masks;
    bool stopAtSix = true;
    DrawKernel kernel = nullptr;
    int slotCount = 0;
    std::unique_ptr<Slot[]> slots;
    std::atomic<int> nextStretch{0};
    std::atomic<int> chainAt{0};  // the stretch the true chain is in: slots before it are free
    std::atomic<bool> cancel{false};

    Slot& slotOf(int index) { return slots[index % slotCount]; }
    Stretch& stretchAt(int index) { return slotOf(index).stretch; }

    // Where stretch `index` lies: rounds of roundSize stretches, each round's twice as long as
    // the last's until they reach the longest, so that a run that ends soon has drawn little
    // beyond its end.
    std::pair<std::uint64_t, std::uint64_t> placeOf(int index) const {
        std::uint64_t base = 0;
        std::uint64_t length = firstLength;
        while (length < longest && index >= roundSize) {
            base += static_cast<std::uint64_t>(roundSize) * length;
            index -= roundSize;
            length = std::min(2 * length, longest);
        }
        return {base + static_cast<std::uint64_t>(index) * length, length};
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
    Stretch& stretch = shared.stretchAt(index);
    Checkpoint* checkpoints = shared.slotOf(index).checkpoints.get();
    const PickMasks& masks = shared.masks;
    EngineRun run;
    run.state = state;
    auto offset = [&] { return startOffset + run.fractions; };

    stretch.prefixCount = 0;
    while (stretch.prefixCount < shared.recordedDraws && offset() < stretch.length) {
        const int i = stretch.prefixCount++;
        recordDraw(run, masks, startOffset, stretch.prefixOffset[i], stretch.prefixMatches[i]);
    }
    stretch.six = false;
    stretch.checkpointCount = 0;
    // Far before where the run's budget should end, only a six stops the true chain in here, and
    // the kernel stops at it: few long calls (each one draws its first round afresh and its last
    // draws one by one), no checkpoints. n draws take 6.35 n fractions, spread by 0.62 sqrt(n):
    // aimed eight spreads short, a call nearly never ends past the stretch (and would be exact).
    const bool stopUnlikely = stretch.base + stretch.length < shared.batchedFrom;
    bool cancelled = false;
    while (stopUnlikely && offset() < stretch.length) {
        const std::uint64_t left = stretch.length - offset();
        if (left <= 1024) break;
        const double room = static_cast<double>(left) - 2.0 * std::sqrt(static_cast<double>(left));
        const auto batch = std::min(static_cast<std::int64_t>(room / meanFractions), longestCall);
        shared.kernel(run, masks, batch, shared.stopAtSix);
        cancelled = shared.cancel.load(std::memory_order_relaxed);
        if (run.six || cancelled) break;
    }
    while (!run.six && !cancelled && offset() < stretch.length) {
        const std::uint64_t left = stretch.length - offset();
        if (!stopUnlikely && left > 2048) {
            if (stretch.checkpointCount < shared.checkpointsPerStretch) {
                Checkpoint& point = checkpoints[stretch.checkpointCount++];
                point.draws = run.draws;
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
    if (run.six) {
        // The six's start, so that the run's end is drawn again from there alone.
        Checkpoint& point = checkpoints[stretch.checkpointCount++];
        point.draws = run.draws - 1;
        point.state = run.lastDrawStart;
        point.tally = run.tally;
        --point.tally[6];
        return;
    }
    while (stretch.overrunCount < shared.recordedDraws) {
        const int i = stretch.overrunCount++;
        recordDraw(run, masks, startOffset, stretch.overrunOffset[i], stretch.overrunMatches[i]);
    }
}

void drawStretches(SharedRun& shared) {
    for (;;) {
        const int index = shared.nextStretch.fetch_add(1);
        if (index >= shared.stretchCount) return;
        for (int at = shared.chainAt.load(); index >= at + shared.slotCount;
             at = shared.chainAt.load())
            shared.chainAt.wait(at);
        if (shared.cancel.load()) return;
        Stretch& stretch = shared.stretchAt(index);
        std::tie(stretch.base, stretch.length) = shared.placeOf(index);
        drawStretch(shared, index, 0, jumpState(shared.firstState, stretch.base));
        Slot& slot = shared.slotOf(index);
        slot.done.store(index, std::memory_order_release);
        slot.done.notify_all();
    }
}

void waitFor(SharedRun& shared, int index) {
    std::atomic<int>& done = shared.slotOf(index).done;
    for (int seen = done.load(std::memory_order_acquire); seen != index;
         seen = done.load(std::memory_order_acquire))
        done.wait(seen, std::memory_order_acquire);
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
    const Stretch& stretch = shared.stretchAt(chain.index);
    const Checkpoint* checkpoints = shared.slotOf(chain.index).checkpoints.get();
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
    return jumpState(shared.firstState, stretch.base + stretch.prefixOffset[chain.first]);
}

// Follows the true chain through the stretches until the stretch in which the run stops, and
// returns the generator state at a point of the true chain in it before the stop.
std::uint32_t followTrueChain(SharedRun& shared, TrueChain& chain, std::int64_t budget) {
    for (;; ++chain.index) {
        shared.chainAt.store(chain.index);
        shared.chainAt.notify_all();
        waitFor(shared, chain.index);
        const Stretch& stretch = shared.stretchAt(chain.index);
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
        const Stretch& following = shared.stretchAt(next);
        int o = 0;
        int k = 0;
        while (o < stretch.overrunCount && k < following.prefixCount) {
            const std::int64_t mine = static_cast<std::int64_t>(stretch.overrunOffset[o]) -
                                      static_cast<std::int64_t>(stretch.length);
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
            const std::uint64_t start = stretch.overrunOffset[0] - stretch.length;
            drawStretch(shared, next, start, jumpState(shared.firstState, following.base + start));
            chain.first = 0;
        }
    }
}

}  // namespace

DrawStop runParallelPasses(SimulationState& state, RandomState& random, const DrawRun& run,
                           unsigned threads, const ParallelTuning& tuning) {
    constexpr std::int64_t largestCount = std::numeric_limits<std::int32_t>::max();
    auto oneThread = [&](const DrawRun& part) { return runFastPasses(state, random, part); };
    auto budgetLeft = [&] {
        const std::int64_t runCount = state.runCount;
        const std::int64_t wanted = run.runLimit > runCount ? run.runLimit - runCount : 1;
        return std::min(wanted, largestCount - runCount);
    };
    if (threads <= 1 || run.stopAtMatch || budgetLeft() < tuning.shortestSharedRun) {
        return oneThread(run);
    }
    if (tuning.narrowDraws > 0 && tuning.narrowDraws < budgetLeft()) {
        DrawRun narrow = run;
        narrow.runLimit = state.runCount + tuning.narrowDraws;
        const DrawStop stop = oneThread(narrow);
        if (stop != DrawStop::runLimit) return stop;
    }
    const std::int64_t runCount = state.runCount;
    const std::int64_t budget = budgetLeft();

    SharedRun shared;
    shared.firstState = random.state;
    shared.masks = pickMasks(state.picks);
    shared.stopAtSix = run.stopAtSix;
    shared.kernel = fastDrawKernel();
    shared.recordedDraws = std::clamp(tuning.recordedDraws, 1, mostRecordedDraws);
    // At the widest about eight stretches per thread, and long ones for long runs: each costs its
    // first and its overrun's draws one by one, and a join.
    const double fractions = 6.4 * static_cast<double>(budget);
    const std::uint64_t shortest = std::max<std::uint64_t>(tuning.shortestStretch, 4096);
    shared.longest = static_cast<std::uint64_t>(
        std::clamp(fractions / (8.0 * threads), static_cast<double>(shortest),
                   static_cast<double>(std::max<std::uint64_t>(shortest, 1 << 24))));
    shared.firstLength = std::min(shortest, shared.longest);
    // Runs to a six have the largest count as their budget; they stop at the six.
    const double expectedEnd = meanFractions * static_cast<double>(budget);
    shared.batchedFrom = static_cast<std::uint64_t>(std::max(
        0.0, tuning.checkpointsFrom * expectedEnd - 2.0 * static_cast<double>(shared.longest)));
    shared.roundSize = static_cast<int>(threads);
    while (static_cast<double>(shared.placeOf(shared.stretchCount).first) < fractions)
        ++shared.stretchCount;
    shared.stretchCount += 8;
    shared.checkpointsPerStretch = static_cast<int>(shared.longest / (6 * checkpointDraws)) + 64;
    shared.slotCount = static_cast<int>(std::min<unsigned>(2 * threads + 2, shared.stretchCount));
    shared.slots.reset(new Slot[shared.slotCount]);
    // One checkpoint more for the start of a six.
    for (int i = 0; i < shared.slotCount; ++i)
        shared.slots[i].checkpoints.reset(new Checkpoint[shared.checkpointsPerStretch + 1]);

    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(drawStretches, std::ref(shared));
    TrueChain chain;
    const std::uint32_t resume = followTrueChain(shared, chain, budget);
    shared.cancel.store(true);
    shared.chainAt.store(shared.stretchCount);
    shared.chainAt.notify_all();

    // The last stretch's needed part, with every stop exactly as the one-thread loop, made while
    // the other threads finish their batches.
    state.runCount = static_cast<std::int32_t>(runCount + chain.draws);
    for (int k = 1; k <= 6; ++k)
        state.matchTally[k] += static_cast<std::int32_t>(chain.tally[k]);
    random.state = resume;
    const DrawStop stop = oneThread(run);
    for (auto& worker : workers)
        worker.join();
    return stop;
}

}  // namespace zelkpick
