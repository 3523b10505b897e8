#include "engines/program/parallel_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engines/program/draw_engine_kernel.h"
#include "engines/program/fast_passes.h"
#include "engines/stretch_join.h"

namespace zelkpick {

namespace {

// Calls no longer than this, so that the threads soon see that the run has stopped.
constexpr std::int64_t longestCall = std::int64_t{1} << 20;
constexpr double meanFractions = 6.354636;  // fractions per draw, 1 + sum 46 / (46 - j)
// A stretch's main draws are made in batches of this many, each start kept as a checkpoint so
// that the last, partly needed stretch is drawn again from close to where the run stops. Long
// batches: each one makes its first block's tables afresh and walks its last block draw by draw.
constexpr std::int64_t checkpointDraws = std::int64_t{1} << 18;

// The 6/46 kernels as a family of the stretch-and-join driver: a recorded draw is its match
// count, the tiers are the draws by match count.
struct ProgramStretches {
    using Draw = std::uint8_t;

    PickMasks masks;
    DrawKernel kernel = nullptr;
    std::uint64_t batchedFrom = 0;  // stretches ending before this are drawn without checkpoints

    bool tally(Draw matches, std::int64_t* tiers) const {
        ++tiers[matches];
        return matches == 6;
    }
    bool ends(Draw matches) const { return matches == 6; }

    void drawStretch(StretchSlot<Draw>& slot, const StretchLayout& layout,
                     std::uint64_t startOffset, std::uint32_t state,
                     const std::atomic<bool>& cancel) const;
};

void ProgramStretches::drawStretch(StretchSlot<Draw>& slot, const StretchLayout& layout,
                                   std::uint64_t startOffset, std::uint32_t state,
                                   const std::atomic<bool>& cancel) const {
    Stretch<Draw>& stretch = slot.stretch;
    EngineRun run;
    run.state = state;
    auto offset = [&] { return startOffset + run.fractions; };
    auto record = [&](RecordedDraws<Draw>& draws) {
        const std::uint64_t at = offset();
        draws.add(at, static_cast<Draw>(drawInto(run, masks)));
    };

    stretch.prefix.count = 0;
    while (stretch.prefix.count < layout.recordedDraws && offset() < stretch.length)
        record(stretch.prefix);
    // Far before where the run's budget should end, only a six stops the true chain in here, and
    // the kernel stops at it: few long calls (each one draws its first round afresh and its last
    // draws one by one), no checkpoints. n draws take 6.35 n fractions, spread by 0.62 sqrt(n):
    // aimed eight spreads short, a call nearly never ends past the stretch (and would be exact).
    const bool stopUnlikely = stretch.base + stretch.length < batchedFrom;
    bool cancelled = false;
    while (stopUnlikely && offset() < stretch.length) {
        const std::uint64_t left = stretch.length - offset();
        if (left <= 1024) break;
        const double room = static_cast<double>(left) - 2.0 * std::sqrt(static_cast<double>(left));
        const auto batch = std::min(static_cast<std::int64_t>(room / meanFractions), longestCall);
        kernel(run, masks, batch, layout.stopAtEnd);
        cancelled = cancel.load(std::memory_order_relaxed);
        if (run.six || cancelled) break;
    }
    while (!run.six && !cancelled && offset() < stretch.length) {
        const std::uint64_t left = stretch.length - offset();
        if (!stopUnlikely && left > 2048) {
            if (slot.checkpointCount < layout.checkpointsPerStretch)
                slot.addCheckpoint({run.draws, offset(), run.state}, run.tally.data());
            // Each draw takes at least six fractions, about 6.35 on average: a batch of left / 7
            // draws nearly always ends inside the stretch.
            const auto batch =
                std::min<std::int64_t>(checkpointDraws, static_cast<std::int64_t>(left / 7));
            kernel(run, masks, batch, layout.stopAtEnd);
            if (run.six) break;
            if (cancel.load(std::memory_order_relaxed)) break;
        } else if (drawInto(run, masks) == 6 && layout.stopAtEnd) {
            run.six = true;
            break;
        }
    }
    stretch.ended = run.six;
    stretch.mainDraws = run.draws;
    std::copy(run.tally.begin(), run.tally.end(), slot.mainTally());
    stretch.overrun.count = 0;
    if (run.six) {
        // The six's start, so that the run's end is drawn again from there alone (the resume
        // wants its state only).
        std::array<std::int64_t, 7> before = run.tally;
        --before[6];
        slot.addCheckpoint({run.draws - 1, 0, run.lastDrawStart}, before.data());
        return;
    }
    while (stretch.overrun.count < layout.recordedDraws)
        record(stretch.overrun);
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

    ProgramStretches family;
    family.masks = pickMasks(state.picks);
    family.kernel = fastDrawKernel();
    StretchLayout layout;
    layout.stopAtEnd = run.stopAtSix;
    layout.tiers = 7;
    layout.recordedDraws = std::clamp(tuning.recordedDraws, 1, mostRecordedDraws);
    // At the widest about eight stretches per thread, and long ones for long runs: each costs its
    // first and its overrun's draws one by one, and a join.
    const double fractions = 6.4 * static_cast<double>(budget);
    const std::uint64_t shortest = std::max<std::uint64_t>(tuning.shortestStretch, 4096);
    layout.longest = static_cast<std::uint64_t>(
        std::clamp(fractions / (8.0 * threads), static_cast<double>(shortest),
                   static_cast<double>(std::max<std::uint64_t>(shortest, 1 << 24))));
    layout.firstLength = std::min(shortest, layout.longest);
    // Runs to a six have the largest count as their budget; they stop at the six.
    const double expectedEnd = meanFractions * static_cast<double>(budget);
    family.batchedFrom = static_cast<std::uint64_t>(std::max(
        0.0, tuning.checkpointsFrom * expectedEnd - 2.0 * static_cast<double>(layout.longest)));
    layout.roundSize = static_cast<int>(threads);
    layout.stretchCount = 0;
    while (static_cast<double>(layout.placeOf(layout.stretchCount).first) < fractions)
        ++layout.stretchCount;
    layout.stretchCount += 8;
    layout.checkpointsPerStretch = static_cast<int>(layout.longest / (6 * checkpointDraws)) + 64;
    layout.slotCount = static_cast<int>(
        std::min<std::int64_t>(2 * static_cast<std::int64_t>(threads) + 2, layout.stretchCount));

    // The last stretch's needed part, with every stop exactly as the one-thread loop, made while
    // the other threads finish their batches.
    DrawStop stop = DrawStop::runLimit;
    StretchJoin<ProgramStretches> join(family, layout, random.state);
    join.run(engineCrew(), threads, budget, [&](const ChainEnd& end) {
        state.runCount = static_cast<std::int32_t>(runCount + end.draws);
        for (std::size_t k = 1; k <= 6; ++k)
            state.matchTally[k] += static_cast<std::int32_t>(end.tiers[k]);
        random.state = end.state;
        stop = oneThread(run);
    });
    return stop;
}

}  // namespace zelkpick
