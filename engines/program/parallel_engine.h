#pragma once

#include <cstdint>

#include "console/random_state.h"
#include "engines/program/draw_passes.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// How the stream is shared out; the defaults suit real runs, tests shrink them.
struct ParallelTuning {
    int recordedDraws = 512;  // draws recorded where stretches meet, at most 512
    std::int64_t shortestSharedRun = std::int64_t{1} << 20;  // shorter runs stay on one thread
    // Draws made on this thread alone before the others start, so that a run ending within
    // them costs what it costs on one thread.
    std::int64_t narrowDraws = std::int64_t{1} << 17;
    // Fractions in each of the first stretches; each round of `threads` stretches doubles it, up
    // to the length the run's budget calls for.
    std::uint64_t shortestStretch = 1 << 16;
    // Stretches that end before this share of where the budget's last draw should fall, less two
    // stretches, are drawn in long kernel calls with no checkpoints: a stop in one of them is
    // drawn again from the stretch's start.
    double checkpointsFrom = 0.99;
};

// The fast engine's passes spread over `threads` threads, with exactly the literal loop's result
// for every thread count: runCount, matchTally, the generator state, drawn and matchCount of the
// last pass, and the stop. Each thread draws a stretch of the generator's stream from a guessed
// start; the draws starting in one stretch join the true chain where it first meets them, so the
// stretches add up exactly. A run that stops at the next match, or too short to share, is made on
// this thread.
DrawStop runParallelPasses(SimulationState& state, RandomState& random, const DrawRun& run,
                           unsigned threads, const ParallelTuning& tuning = {});

}  // namespace zelkpick
