#pragma once

#include "console/clock_random.h"
#include "console/keyboard_state.h"
#include "simulation/draw_loop.h"
#include "simulation/simulation_state.h"

#include <cstdint>

namespace zelkpick {

// How the stream is shared out; the defaults suit real runs, tests shrink them.
struct ParallelTuning {
    int recordedDraws = 512;  // draws recorded where stretches meet, at most 512
    std::int64_t shortestSharedRun = std::int64_t{1} << 20;  // shorter runs stay on one thread
    std::uint64_t shortestStretch = 1 << 16;                 // fractions
};

// The passes of runDrawPasses spread over `threads` threads, with exactly the literal loop's
// result for every thread count: runCount, matchTally, the generator state, drawn and
// matchCount of the last pass, the stop and error 6. Each thread draws a stretch of the
// generator's stream from a guessed start; the draws starting in one stretch join the true chain
// where it first meets them, so the stretches add up exactly. A run with a key word, or too short
// to share, is made on this thread by runDrawPassesFast.
DrawStop runDrawPassesParallel(SimulationState& state, RandomState& random, KeyboardState& keyboard,
                               const DrawLimits& limits, unsigned threads,
                               const ParallelTuning& tuning = {});

}  // namespace zelkpick
