/*
 * Makes the passes one by one, counting each before its numbers are drawn. Stops are tested after
 * a pass, so unless the count is full at least one pass is made, even with the limit already
 * reached.
 */
#include "engines/program/literal_loop.h"

#include <limits>

#include "simulation/draw_match.h"

namespace zelkpick {

bool countRun(SimulationState& state) {
    if (state.runCount == std::numeric_limits<std::int32_t>::max()) return false;
    ++state.runCount;
    return true;
}

DrawStop runLiteralPasses(SimulationState& state, RandomState& random, const DrawRun& run) {
    for (;;) {
        if (!countRun(state)) return DrawStop::countFull;
        drawNumbers(state, random);
        clearDrawFlags(state);
        countMatches(state);
        if (state.matchCount > 0) {
            tallyDraw(state);
            if (state.matchCount == 6 && run.stopAtSix) return DrawStop::six;
            if (run.stopAtMatch && state.matchCount < 6) return DrawStop::match;
        }
        // Tested last, so a six or match on the limit's own pass is reported as that.
        if (state.runCount >= run.runLimit) return DrawStop::runLimit;
    }
}

}  // namespace zelkpick
