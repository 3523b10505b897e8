#pragma once

#include <array>
#include <cstdint>

#include "console/random_state.h"
#include "engines/program/draw_engine.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// The draws of a run longer than the state's 32-bit counts hold, and their matches.
struct LongDrawTotals {
    std::int64_t draws = 0;
    std::array<std::int64_t, 7> matchTally{};  // slot 0 unused, as in the state
};

// Adds the state's runCount and matchTally to the totals and sets them to zero.
void foldCounts(SimulationState& state, LongDrawTotals& totals);

// Passes of the draw loop as runDrawPasses makes them, with run.runLimit counting the totals'
// draws and the state's together, so that it may be any 64-bit count. The state's counts are
// folded into the totals whenever they have passed `foldAt` (below 2^31), and no call of the
// engine asks for more than a full runCount, so it never returns countFull. The draws, matches
// and generator state are those of one long run.
DrawStop runLongDrawPasses(SimulationState& state, LongDrawTotals& totals, RandomState& random,
                           const DrawRun& run, DrawEngine engine, unsigned threads,
                           std::int32_t foldAt = std::int32_t{1} << 30);

}  // namespace zelkpick
