#pragma once

#include <cstdint>
#include <optional>

#include "console/clock_random.h"
#include "console/keyboard_state.h"
#include "console/screen.h"
#include "engines/program/draw_engine.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// How the draws may be watched; by default they run as fast as the machine allows and the panel
// shows what it held at the last D.
struct Watching {
    // At most this many draws a second, spread evenly over time; the program sleeps between them.
    std::optional<std::int64_t> pace;
    // The panel refreshed at every tick of the clock, as well as on D.
    bool live = false;
};

struct ProgramOptions {
    // The generator starts from this instead of the time of day, so a run can be repeated.
    std::optional<double> seed;
    DrawEngine engine = DrawEngine::fast;
    Watching watching;
};

// The program's main sequence: number entry, the simulation screen, seeding and the clock
// reset, then the draw loop until a draw matches all six. Always ends in Flow::stop, with the
// reason recorded in keyboard.stop.
Flow runProgram(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                RandomState& random, const ProgramOptions& options);

// The draw loop alone, on the simulation screen: D refreshes the panel; after a six the winner
// banner, the last refresh and the end; error 6 when the count of draws is full. When watched, the
// break key also ends it in the waits between paced draws and at each refresh.
Flow runDrawLoop(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                 RandomState& random, DrawEngine engine, const Watching& watching = {});

}  // namespace zelkpick
