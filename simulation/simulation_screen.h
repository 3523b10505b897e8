#pragma once

#include "console/keyboard_state.h"
#include "console/screen.h"
#include "simulation/simulation_state.h"

namespace zelkpick {

// The red screen with the framed blue box and its shadow, the picks, the title and the prompt.
// Leaves the colours light grey on blue and the cursor at row 10, column 1.
Flow drawSimulationScreen(SimulationState& state, ConsoleState& console, KeyboardState& keyboard);

// The double-line box, rows 6 to 22 and columns 20 to 61, with its black shadow.
Flow drawBox(SimulationState& state, ConsoleState& console, KeyboardState& keyboard);

// The winner banner in place of the prompt, after a draw that matched all six.
Flow showWinnerBanner(ConsoleState& console, KeyboardState& keyboard);

inline const Text titleBanner = "       ZELK PICK  (6)  SIMULATION       ";
inline const Text promptBanner = "       PRESS (D) TO UPDATE SCREEN       ";
inline const Text winnerBanner = " >>>>>>>>>> YOU ARE A WINNER <<<<<<<<<< ";

}  // namespace zelkpick
