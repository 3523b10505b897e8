#pragma once

#include <cstdint>
#include <limits>

#include "console/random_state.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// When a run of draw passes hands control back.
struct DrawRun {
    std::int64_t runLimit = std::numeric_limits<std::int64_t>::max();  // stop after the pass that
                                                                       // brings runCount to this
    bool stopAtSix = true;     // stop after a pass with six matches
    bool stopAtMatch = false;  // stop after the next pass with one to five matches (a key waits)
};

// How a run of passes ended. countFull: the pass that would raise runCount beyond 2^31-1 was not
// made; runCount is 2^31-1.
enum class DrawStop { six, match, runLimit, countFull };

// Which implementation makes the draws: all make exactly the same ones. The literal loop is the
// readable reference; the fast engine is what the program runs by default.
enum class DrawEngine { fast, literal };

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
