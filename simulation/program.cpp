#include "simulation/program.h"

#include "console/format.h"
#include "console/keyboard.h"
#include "console/platform/attention.h"
#include "simulation/draw_loop.h"
#include "simulation/number_entry.h"
#include "simulation/seeding.h"
#include "simulation/simulation_screen.h"
#include "simulation/statistics_panel.h"

namespace zelkpick {

void runDrawLoop(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                 RandomState& random) {
    // The passes run on until one with matches finds something waiting: only such passes poll.
    DrawLimits limits;
    limits.keyWaiting = &platformAttention;
    for (;;) {
        if (runDrawPasses(state, random, keyboard, limits) == DrawStop::six) {
            showWinnerBanner(console, keyboard);
            refreshPanel(state, console, keyboard);
            endProgram();
        }
        state.lastKey = pollKey(keyboard);
        if (textEquals(upperCase(state.lastKey), "D")) refreshPanel(state, console, keyboard);
    }
}

void runProgram(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                RandomState& random, std::optional<double> seed) {
    enterNumbers(state, console, keyboard);
    drawSimulationScreen(state, console, keyboard);
    seedAndResetClock(random, keyboard, seed);
    runDrawLoop(state, console, keyboard, random);
}

}  // namespace zelkpick
