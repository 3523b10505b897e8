/*
 * Splits a long run into engine calls that fit a 32-bit count, moving the counts into 64-bit
 * totals between calls.
 */
#include "engines/program/long_run.h"

#include <algorithm>
#include <limits>

namespace zelkpick {

void foldCounts(SimulationState& state, LongDrawTotals& totals) {
    totals.draws += state.runCount;
    state.runCount = 0;
    for (std::size_t k = 1; k < totals.matchTally.size(); ++k) {
        totals.matchTally[k] += state.matchTally[k];
        state.matchTally[k] = 0;
    }
}

DrawStop runLongDrawPasses(SimulationState& state, LongDrawTotals& totals, RandomState& random,
                           const DrawRun& run, DrawEngine engine, unsigned threads,
                           std::int32_t foldAt) {
    constexpr std::int64_t fullCount = std::numeric_limits<std::int32_t>::max();
    for (;;) {
        if (state.runCount >= foldAt) foldCounts(state, totals);
        DrawRun part = run;
        // Folding restarts runCount, so folded draws come off the limit: 5000000000 with
        // 2000000000 folded leaves 3000000000, capped to 2147483647.
        part.runLimit = std::min(run.runLimit - totals.draws, fullCount);
        const DrawStop stop = runDrawPasses(state, random, part, engine, threads);
        // Here the cap ended the call, not the caller's limit, so the loop folds and goes on.
        const bool partOnly =
            (stop == DrawStop::runLimit && part.runLimit < run.runLimit - totals.draws) ||
            stop == DrawStop::countFull;
        if (!partOnly) return stop;
    }
}

}  // namespace zelkpick
