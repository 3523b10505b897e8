#pragma once

#include "console/random_state.h"
#include "engines/program/draw_passes.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// Passes of the draw loop, each exactly: count the run, draw, clear the flags, count the matches,
// tally a draw with matches; returns after the first pass that meets a stop of `run`. Every
// engine leaves the same state: runCount, matchTally, the generator state, and drawn and
// matchCount of the last pass. The fast engine on more than one thread spreads the passes over
// that many threads with the same result; the literal loop runs on one.
DrawStop runDrawPasses(SimulationState& state, RandomState& random, const DrawRun& run,
                       DrawEngine engine, unsigned threads);

// The name of the kernel the fast engine uses on this processor (see draw_kernels.h).
const char* fastEngineName();

}  // namespace zelkpick
