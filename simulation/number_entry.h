#pragma once

#include "console/keyboard_state.h"
#include "console/screen.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// The first phase: a blue screen, the heading, and six prompts whose numbers go into picks.
// A number outside 1 to 46, or one too large to store, is refused with the bell and asked again.
Flow enterNumbers(SimulationState& state, ConsoleState& console, KeyboardState& keyboard);

}  // namespace zelkpick
