#include "simulation/program.h"

#include "console/format.h"
#include "console/keyboard.h"
#include "console/platform/attention.h"
#include "simulation/draw_engine.h"
#include "simulation/draw_loop.h"
#include "simulation/number_entry.h"
#include "simulation/seeding.h"
#include "simulation/simulation_screen.h"
#include "simulation/statistics_panel.h"

namespace zelkpick {

namespace {

DrawStop runDraws(SimulationState& state, RandomState& random, KeyboardState& keyboard,
                  const DrawLimits& limits, DrawEngine engine) {
    return engine == DrawEngine::literal ? runDrawPasses(state, random, keyboard, limits)
                                         : runDrawPassesFast(state, random, keyboard, limits);
}

}  // namespace

void runDrawLoop(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                 RandomState& random, DrawEngine engine) {
    // The passes run on until one with matches finds something waiting: only such passes poll.
    DrawLimits limits;
    limits.keyWaiting = &platformAttention;
    for (;;) {
        if (runDraws(state, random, keyboard, limits, engine) == DrawStop::six) {
            showWinnerBanner(console, keyboard);
            refreshPanel(state, console, keyboard);
            endProgram();
        }
        state.lastKey = pollKey(keyboard);
        if (textEquals(upperCase(state.lastKey), "D")) refreshPanel(state, console, keyboard);
    }
}

void runProgram(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                RandomState& random, const ProgramOptions& options) {
    enterNumbers(state, console, keyboard);
    drawSimulationScreen(state, console, keyboard);
    seedAndResetClock(random, keyboard, options.seed);
    runDrawLoop(state, console, keyboard, random, options.engine);
}

}  // namespace zelkpick
