#pragma once

#include "console/random_state.h"
#include "engines/program/draw_passes.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// Step 1 of a pass: one more draw. False, with runCount unchanged, when runCount is already
// 2^31 - 1: the count is full.
bool countRun(SimulationState& state);

// The literal engine: each pass exactly as written, countRun, drawNumbers, clearDrawFlags,
// countMatches and tallyDraw for a draw with matches.
DrawStop runLiteralPasses(SimulationState& state, RandomState& random, const DrawRun& run);

}  // namespace zelkpick
