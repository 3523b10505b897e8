/*
 * Makes draw passes on one shared SimulationState until a limit is met, with each step reading
 * what the step before it left there.
 */
#include "simulation/draw_loop.h"

#include "simulation/draw_match.h"
#include "simulation/error_locations.h"

namespace zelkpick {

void countRun(SimulationState& state, KeyboardState& keyboard) {
    // Testing before the increment keeps the count at 2147483647 instead of stepping past it.
    if (state.runCount == std::numeric_limits<std::int32_t>::max()) {
        recordPendingError(keyboard, errorOverflow);
    } else {
        ++state.runCount;
    }
    checkPendingError(keyboard, location::countRun);
}

DrawStop runDrawPasses(SimulationState& state, RandomState& random, KeyboardState& keyboard,
                       const DrawLimits& limits) {
    for (;;) {
        countRun(state, keyboard);
        drawNumbers(state, random);
        clearDrawFlags(state);
        countMatches(state);
        if (state.matchCount > 0) {
            tallyDraw(state);
            if (state.matchCount == 6 && limits.stopAtSix) return DrawStop::six;
            if (limits.keyWaiting != nullptr && *limits.keyWaiting != 0 && state.matchCount < 6) {
                return DrawStop::keyWaiting;
            }
        }
        // Tested after the pass, so one pass is made even when runCount already meets the limit.
        if (state.runCount >= limits.runLimit) return DrawStop::runLimit;
    }
}

}  // namespace zelkpick
