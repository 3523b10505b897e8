#pragma once

#include <csignal>
#include <cstdint>
#include <limits>

#include "console/clock_random.h"
#include "console/keyboard_state.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// When a run of draw passes hands control back to its caller.
struct DrawLimits {
    // Stop after the pass that brings runCount to this (the headless --draws).
    std::int64_t runLimit = std::numeric_limits<std::int64_t>::max();
    // Stop after a pass with six matches; the headless --draws tallies sixes and goes on.
    bool stopAtSix = true;
    // Interactive only: a word that is non-zero while a key waits. A pass with one to five
    // matches stops the run while it is set, so that the caller polls the key.
    const volatile std::sig_atomic_t* keyWaiting = nullptr;
};

enum class DrawStop { six, keyWaiting, runLimit };

// Which implementation makes the draws: both make exactly the same ones. The literal loop is
// the readable reference; the fast engine is what the program runs by default.
enum class DrawEngine { fast, literal };

// Step 1 of a pass: one more draw; error 6 when runCount would pass 2^31 - 1.
void countRun(SimulationState& state, KeyboardState& keyboard);

// Passes of the draw loop, each exactly: count the run, draw, clear the flags, count the
// matches, tally a draw with matches. Returns after the first pass that meets a limit.
DrawStop runDrawPasses(SimulationState& state, RandomState& random, KeyboardState& keyboard,
                       const DrawLimits& limits);

}  // namespace zelkpick
