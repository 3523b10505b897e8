/*
 * Makes a run of draws as bare counts, then rebuilds the visible state of the last draw. The
 * chosen kernel does the work, or a draw-by-draw loop when a match must stop the run; both fill
 * the same EngineRun. Its totals and generator state are copied back before the stop reason is
 * worked out from them.
 */
#include "engines/program/fast_passes.h"

#include <algorithm>
#include <limits>

#include "engines/program/draw_engine_kernel.h"
#include "simulation/draw_match.h"

namespace zelkpick {

namespace {

// drawn, matchCount and the loop indexes exactly as the literal pass leaves them.
void replayDraw(SimulationState& state, std::uint32_t start) {
    // A generator of its own, so the caller's stays where the run ended. The draw is not tallied
    // here, as the run's tally already holds it.
    RandomState random{start};
    drawNumbers(state, random);
    clearDrawFlags(state);
    countMatches(state);
}

// The passes up to the first with one to five matches; a key waits, so this is a few draws.
bool drawsUntilMatch(EngineRun& made, const PickMasks& masks, std::int64_t budget, bool stopAtSix) {
    while (made.draws < budget) {
        const int matches = drawInto(made, masks);
        if (matches == 6 && stopAtSix) {
            made.six = true;
            return false;
        }
        if (matches >= 1 && matches <= 5) return true;
    }
    return false;
}

}  // namespace

DrawStop runFastPasses(SimulationState& state, RandomState& random, const DrawRun& run) {
    constexpr std::int64_t largestCount = std::numeric_limits<std::int32_t>::max();
    if (state.runCount == largestCount) return DrawStop::countFull;

    const PickMasks masks = pickMasks(state.picks);
    const std::int64_t runCount = state.runCount;
    // A limit already reached still allows one draw, because the literal loop tests its limit
    // after a pass: runCount 10 with runLimit 5 gives 1.
    const std::int64_t wanted = run.runLimit > runCount ? run.runLimit - runCount : 1;
    // Keeps the new runCount within 32 bits: from 2147483640 at most 7 draws are made.
    const std::int64_t budget = std::min(wanted, largestCount - runCount);

    EngineRun made;
    made.state = random.state;
    made.lastDrawStart = random.state;
    bool matchStop = false;
    if (run.stopAtMatch) {
        matchStop = drawsUntilMatch(made, masks, budget, run.stopAtSix);
    } else {
        fastDrawKernel()(made, masks, budget, run.stopAtSix);
    }

    state.runCount = static_cast<std::int32_t>(runCount + made.draws);
    for (int k = 1; k <= 6; ++k)
        state.matchTally[k] += static_cast<std::int32_t>(made.tally[k]);
    random.state = made.state;
    if (made.draws > 0) replayDraw(state, made.lastDrawStart);

    // A six or match on the last budgeted draw outranks the limit, as in the literal loop.
    if (made.six) return DrawStop::six;
    if (matchStop) return DrawStop::match;
    if (state.runCount >= run.runLimit) return DrawStop::runLimit;
    return DrawStop::countFull;
}

}  // namespace zelkpick
