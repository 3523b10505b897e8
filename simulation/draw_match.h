#pragma once

#include <cstdint>

#include "console/random_state.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// 1 plus the integer part of 46 times one random fraction: 1 to 46, all equally likely.
inline std::int16_t drawNumber(RandomState& random) {
    return static_cast<std::int16_t>(1 + static_cast<int>(46.0 * randomFraction(random)));
}

// Fills drawn with six distinct numbers and sets their inDraw flags.
void drawNumbers(SimulationState& state, RandomState& random);

// Resets the six flags that the draw set; the table is not swept.
void clearDrawFlags(SimulationState& state);

// matchCount becomes the number of equal (pick, drawn) pairs: a repeated pick counts each time.
void countMatches(SimulationState& state);

// Adds the draw to the tally of its match count (1 to 6).
void tallyDraw(SimulationState& state);

}  // namespace zelkpick
