#pragma once

#include <optional>

#include "console/clock_random.h"
#include "console/keyboard_state.h"
#include "console/screen.h"
#include "simulation/draw_engine.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

struct ProgramOptions {
    // The generator starts from this instead of the time of day, so a run can be repeated.
    std::optional<double> seed;
    DrawEngine engine = DrawEngine::fast;
};

// The program's main sequence: number entry, the simulation screen, seeding and the clock
// reset, then the draw loop until a draw matches all six. Always ends in Flow::stop, with the
// reason recorded in keyboard.stop.
Flow runProgram(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                RandomState& random, const ProgramOptions& options);

// The draw loop alone, on the simulation screen: D refreshes the panel; after a six the winner
// banner, the last refresh and the end; error 6 when the count of draws is full.
Flow runDrawLoop(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                 RandomState& random, DrawEngine engine);

}  // namespace zelkpick
