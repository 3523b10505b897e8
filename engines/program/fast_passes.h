#pragma once

#include "console/random_state.h"
#include "engines/program/draw_passes.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// The fast engine on one thread: the kernel makes the draws as counts, and the last one is made
// again by the literal steps so that drawn and matchCount are as the literal loop leaves them.
DrawStop runFastPasses(SimulationState& state, RandomState& random, const DrawRun& run);

}  // namespace zelkpick
