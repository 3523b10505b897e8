/*
 * Draws six distinct numbers and scores them against the picks; inDraw must be all zero before
 * each draw, so clearDrawFlags has to run while drawn still holds the numbers that set the flags.
 */
#include "simulation/draw_match.h"

namespace zelkpick {

void drawNumbers(SimulationState& state, RandomState& random) {
    state.drawn[0] = drawNumber(random);
    state.inDraw[state.drawn[0]] = 1;
    for (state.drawIndex = 1; state.drawIndex <= 5; ++state.drawIndex) {
        std::int16_t& slot = state.drawn[state.drawIndex];
        slot = drawNumber(random);
        while (state.inDraw[slot] == 1)
            slot = drawNumber(random);
        state.inDraw[slot] = 1;
    }
}

void clearDrawFlags(SimulationState& state) {
    for (state.drawIndex = 0; state.drawIndex <= 5; ++state.drawIndex) {
        state.inDraw[state.drawn[state.drawIndex]] = 0;
    }
}

void countMatches(SimulationState& state) {
    state.matchCount = 0;
    for (state.drawIndex = 0; state.drawIndex <= 5; ++state.drawIndex) {
        for (state.pickIndex = 0; state.pickIndex <= 5; ++state.pickIndex) {
            // Each pick equals at most one of the distinct drawn numbers, so the count stays
            // within 0 to 6.
            if (state.picks[state.pickIndex] == state.drawn[state.drawIndex]) ++state.matchCount;
        }
    }
}

void tallyDraw(SimulationState& state) {
    ++state.matchTally[state.matchCount];
}

}  // namespace zelkpick
