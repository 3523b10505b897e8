#pragma once

#include "console/keyboard_state.h"
#include "console/screen.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// Rewrites the nine rows of figures inside the box: the tally for one to six matches, the
// number of draws, the draws per second and the running time. Sets only panelRow, secondsNow
// and runsPerSecond.
Flow refreshPanel(SimulationState& state, ConsoleState& console, KeyboardState& keyboard);

}  // namespace zelkpick
