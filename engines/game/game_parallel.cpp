#include "engines/game/game_parallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "engines/generator_arithmetic.h"

namespace zelkpick {

namespace {

constexpr int mostRecordedDraws = 512;

struct RecordedDraw {
    std::uint32_t offset = 0;  // fractions from the stretch's base to the draw's start
    bool jackpot = false;      // known for the first draws only
    GameDraw draw;
};

struct Checkpoint {
    std::int64_t draws = 0;    // draws of the stretch before this point
    std::uint32_t offset = 0;  // fractions from the stretch's base
    std::uint32_t state = 0;
};

// What one thread found in one stretch of the stream, [base, base + length) in fractions.
struct Stretch {
    int prefixCount = 0;  // the first draws, tallied among the main draws
    std::array<RecordedDraw, mostRecordedDraws> prefix;
    std::int64_t mainDraws = 0;  // draws starting inside the stretch
    bool jackpot = false;        // the stretch ended at a jackpot after its first draws
    int overrunCount = 0;        // the draws after the stretch's end, not tallied
    std::array<RecordedDraw, mostRecordedDraws> overrun;
    int checkpointCount = 0;
};

struct SharedRun {
    const GameSetup* setup = nullptr;
    GameKernel kernel = nullptr;
    std::uint32_t firstState = 0;
    std::uint64_t length = 0;  // fractions per stretch
    int recordedDraws = 256;
    bool stopAtJackpot = true;
    std::int64_t checkpointDraws = 0;
    int checkpointsPerStretch = 0;
    std::size_t tiers = 0;
    std::int64_t slots = 0;
    std::unique_ptr<Stretch[]> stretches;
    std::vector<Checkpoint> checkpoints;                // [slot][checkpoint]
    std::vector<std::int64_t> tallies;                  // [slot][0: main, 1 + checkpoint][tier]
    std::unique_ptr<std::atomic<std::int64_t>[]> held;  // the stretch index + 1 a slot holds
    std::atomic<std::int64_t> nextStretch{0};
    std::atomic<std::int64_t> following{0};  // the stretch the true chain is in
    std::atomic<bool> cancel{false};

    std::uint64_t base(std::int64_t index) const {
        return static_cast<std::uint64_t>(index) * length;
    }
    std::int64_t slotOf(std::int64_t index) const { return index % slots; }
    Stretch& stretch(std::int64_t index) { return stretches[slotOf(index)]; }
    Checkpoint* checkpointsOf(std::int64_t index) {
        return &checkpoints[static_cast<std::size_t>(slotOf(index) * checkpointsPerStretch)];
    }
    std::int64_t* tallyOf(std::int64_t index, int part) {
        const auto row =
            static_cast<std::size_t>(slotOf(index) * (checkpointsPerStretch + 1) + part);
        return &tallies[row * tiers];
    }
};

void recordDraw(const SharedRun& shared, GameEngineRun& run, std::uint64_t startOffset,
                RecordedDraw& record, std::int64_t* tiers) {
    record.offset = static_cast<std::uint32_t>(startOffset + run.fractions);
    record.draw = drawGameOnce(run.state, shared.setup->game);
    run.fractions += static_cast<std::uint64_t>(record.draw.fractions);
    record.jackpot = tiers != nullptr && tallyGameDraw(*shared.setup, record.draw, tiers);
    if (tiers != nullptr) ++run.draws;
}

// Draws stretch `index` from `startOffset` (fractions after its base) with the state there.
void drawStretch(SharedRun& shared, std::int64_t index, std::uint64_t startOffset,
                 std::uint32_t state) {
    Stretch& stretch = shared.stretch(index);
    Checkpoint* checkpoints = shared.checkpointsOf(index);
    std::int64_t* mainTally = shared.tallyOf(index, 0);
    std::fill(mainTally, mainTally + shared.tiers, 0);
    GameEngineRun run;
    run.state = state;
    run.tiers = mainTally;
    const std::uint64_t limit = shared.length - startOffset;

    stretch.prefixCount = 0;
    while (stretch.prefixCount < shared.recordedDraws && run.fractions < limit)
        recordDraw(shared, run, startOffset, stretch.prefix[stretch.prefixCount++], mainTally);
    stretch.checkpointCount = 0;
    while (run.fractions < limit && !run.jackpot) {
        if (stretch.checkpointCount < shared.checkpointsPerStretch) {
            const int c = stretch.checkpointCount++;
            checkpoints[c] = {run.draws, static_cast<std::uint32_t>(startOffset + run.fractions),
                              run.state};
            std::copy(mainTally, mainTally + shared.tiers, shared.tallyOf(index, 1 + c));
        }
        shared.kernel(run, *shared.setup, shared.checkpointDraws, limit, shared.stopAtJackpot);
        if (shared.cancel.load(std::memory_order_relaxed)) break;
    }
    stretch.jackpot = run.jackpot;
    stretch.mainDraws = run.draws;
    stretch.overrunCount = 0;
    if (run.jackpot) return;
    while (stretch.overrunCount < shared.recordedDraws)
        recordDraw(shared, run, startOffset, stretch.overrun[stretch.overrunCount++], nullptr);
}

void drawStretches(SharedRun& shared) {
    for (;;) {
        const std::int64_t index = shared.nextStretch.fetch_add(1, std::memory_order_relaxed);
        // Keep clear of the slots of the stretch the true chain is in and of the one after it.
        for (;;) {
            const std::int64_t following = shared.following.load(std::memory_order_acquire);
            if (shared.cancel.load(std::memory_order_relaxed)) return;
            if (index < following + shared.slots - 1) break;
            shared.following.wait(following, std::memory_order_acquire);
        }
        drawStretch(shared, index, 0, jumpState(shared.firstState, shared.base(index)));
        shared.held[shared.slotOf(index)].store(index + 1, std::memory_order_release);
        shared.held[shared.slotOf(index)].notify_all();
    }
}

void waitFor(SharedRun& shared, std::int64_t index) {
    std::atomic<std::int64_t>& held = shared.held[shared.slotOf(index)];
    for (std::int64_t now = held.load(std::memory_order_acquire); now != index + 1;
         now = held.load(std::memory_order_acquire)) {
        held.wait(now, std::memory_order_acquire);
    }
}

// Where the true chain stands: at draw `first` of stretch `index`, with `draws` and `tiers`
// made before it.
struct TrueChain {
    std::int64_t index = 0;
    int first = 0;
    std::int64_t draws = 0;
    std::vector<std::int64_t> tiers;
    std::vector<std::int64_t> scratch;
};

// Adds (sign 1) or takes off (sign -1) the tiers of recorded draws [0, count); true when one
// of them was a jackpot.
bool addRecorded(SharedRun& shared, TrueChain& chain, const RecordedDraw* draws, int count,
                 int sign) {
    std::fill(chain.scratch.begin(), chain.scratch.end(), 0);
    bool jackpot = false;
    for (int i = 0; i < count; ++i)
        jackpot = tallyGameDraw(*shared.setup, draws[i].draw, chain.scratch.data()) || jackpot;
    for (std::size_t t = 0; t < shared.tiers; ++t)
        chain.tiers[t] += sign * chain.scratch[t];
    return jackpot;
}

void addTally(TrueChain& chain, const std::int64_t* tally) {
    for (std::size_t t = 0; t < chain.tiers.size(); ++t)
        chain.tiers[t] += tally[t];
}

struct Resume {
    std::uint32_t state = 0;
    std::uint64_t offset = 0;  // fractions from the run's start
};

// Moves the true chain to the checkpoint of its stretch nearest before draw `last` of it.
Resume moveToLastPoint(SharedRun& shared, TrueChain& chain, std::int64_t last) {
    const Stretch& stretch = shared.stretch(chain.index);
    const Checkpoint* checkpoints = shared.checkpointsOf(chain.index);
    const std::uint64_t base = shared.base(chain.index);
    for (int c = stretch.checkpointCount - 1; c >= 0; --c) {
        const Checkpoint& point = checkpoints[c];
        if (point.draws >= chain.first && point.draws <= last) {
            chain.draws += point.draws - chain.first;
            addTally(chain, shared.tallyOf(chain.index, 1 + c));
            addRecorded(shared, chain, stretch.prefix.data(), chain.first, -1);
            return {point.state, base + point.offset};
        }
    }
    const std::uint64_t offset = base + stretch.prefix[chain.first].offset;
    return {jumpState(shared.firstState, offset), offset};
}

// Follows the true chain through the stretches to the one in which the run stops.
Resume followTrueChain(SharedRun& shared, TrueChain& chain, std::int64_t budget) {
    for (;; ++chain.index) {
        shared.following.store(chain.index, std::memory_order_release);
        shared.following.notify_all();
        waitFor(shared, chain.index);
        const Stretch& stretch = shared.stretch(chain.index);
        const std::int64_t lastWanted = chain.first + (budget - chain.draws) - 1;
        std::int64_t stop = std::min<std::int64_t>(lastWanted, stretch.mainDraws - 1);
        for (int i = chain.first; shared.stopAtJackpot && i < stretch.prefixCount; ++i) {
            if (stretch.prefix[i].jackpot) {
                stop = std::min<std::int64_t>(stop, i);
                break;
            }
        }
        if (stop < stretch.mainDraws - 1 || stop == lastWanted || stretch.jackpot)
            return moveToLastPoint(shared, chain, stop);

        const std::int64_t next = chain.index + 1;
        waitFor(shared, next);
        const Stretch& following = shared.stretch(next);
        int o = 0;
        int k = 0;
        while (o < stretch.overrunCount && k < following.prefixCount) {
            const auto mine = static_cast<std::int64_t>(stretch.overrun[o].offset) -
                              static_cast<std::int64_t>(shared.length);
            const std::int64_t theirs = following.prefix[k].offset;
            if (mine == theirs) break;
            if (mine < theirs) {
                ++o;
            } else {
                ++k;
            }
        }
        const bool met = o < stretch.overrunCount && k < following.prefixCount;
        const int joined = met ? o : 0;
        const std::vector<std::int64_t> before = chain.tiers;
        const bool jackpotInOverrun =
            addRecorded(shared, chain, stretch.overrun.data(), joined, +1) && shared.stopAtJackpot;
        const std::int64_t drawsHere = stretch.mainDraws - chain.first + joined;
        if (jackpotInOverrun || chain.draws + drawsHere >= budget) {
            chain.tiers = before;
            return moveToLastPoint(shared, chain, stretch.mainDraws - 1);
        }
        chain.draws += drawsHere;
        addTally(chain, shared.tallyOf(chain.index, 0));
        addRecorded(shared, chain, stretch.prefix.data(), chain.first, -1);
        if (met) {
            chain.first = k;
        } else {
            // The chains did not meet: draw the next stretch again from the true chain's start.
            const std::uint64_t start = stretch.overrun[0].offset - shared.length;
            drawStretch(shared, next, start,
                        jumpState(shared.firstState, shared.base(next) + start));
            chain.first = 0;
        }
    }
}

}  // namespace

void runGameParallel(const GameSetup& setup, RandomState& random, const GameLimits& limits,
                     GameTally& tally, unsigned threads, const GameParallelTuning& tuning) {
    const std::int64_t budget = limits.draws - tally.draws;
    if (threads <= 1 || budget < tuning.shortestSharedRun) {
        runGameFast(setup, random, limits, tally);
        return;
    }
    SharedRun shared;
    shared.setup = &setup;
    shared.kernel = gameKernel(setup);
    shared.firstState = random.state;
    shared.stopAtJackpot = limits.stopAtJackpot;
    shared.recordedDraws = std::clamp(tuning.recordedDraws, 1, mostRecordedDraws);
    shared.tiers = static_cast<std::size_t>(tierCount(setup.game));
    // A draw with many tickets costs many times one with few: stretches and batches shrink.
    const double cost = 1.0 + static_cast<double>(setup.words) / 2;
    const double fractionsPerDraw = meanFractionsPerDraw(setup.game);
    const double longest = std::max<double>(tuning.shortestStretch, (1 << 22) / cost);
    shared.length = static_cast<std::uint64_t>(
        std::clamp(static_cast<double>(budget) * fractionsPerDraw / (8.0 * threads),
                   static_cast<double>(tuning.shortestStretch), longest));
    shared.length =
        std::max<std::uint64_t>(shared.length, static_cast<std::uint64_t>(64 * fractionsPerDraw));
    shared.checkpointDraws =
        std::max<std::int64_t>(64, static_cast<std::int64_t>((1 << 18) / cost));
    const std::uint64_t mostDraws =
        shared.length / static_cast<std::uint64_t>(setup.game.mainCount + setup.game.extraCount);
    shared.checkpointsPerStretch =
        static_cast<int>(mostDraws / static_cast<std::uint64_t>(shared.checkpointDraws)) + 2;
    shared.slots = 2 * static_cast<std::int64_t>(threads) + 2;
    const auto slots = static_cast<std::size_t>(shared.slots);
    shared.stretches.reset(new Stretch[slots]);
    shared.checkpoints.resize(slots * static_cast<std::size_t>(shared.checkpointsPerStretch));
    shared.tallies.resize(slots * static_cast<std::size_t>(shared.checkpointsPerStretch + 1) *
                          shared.tiers);
    shared.held.reset(new std::atomic<std::int64_t>[slots]);
    for (std::size_t s = 0; s < slots; ++s)
        shared.held[s].store(0);

    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(drawStretches, std::ref(shared));
    TrueChain chain;
    chain.tiers.assign(shared.tiers, 0);
    chain.scratch.assign(shared.tiers, 0);
    const Resume resume = followTrueChain(shared, chain, budget);
    shared.cancel.store(true, std::memory_order_relaxed);
    shared.following.store(std::numeric_limits<std::int64_t>::max(), std::memory_order_release);
    shared.following.notify_all();
    for (auto& worker : workers)
        worker.join();

    // The rest, from a point of the true chain, with every stop exactly as on one thread.
    tally.draws += chain.draws;
    for (std::size_t t = 0; t < shared.tiers; ++t)
        tally.tiers[t] += chain.tiers[t];
    tally.fractions += resume.offset;
    random.state = resume.state;
    runGameFast(setup, random, limits, tally);
}

}  // namespace zelkpick
