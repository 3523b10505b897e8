#include "simulation/program.h"

#include "console/format.h"
#include "console/keyboard.h"
#include "simulation/draw_engine.h"
#include "simulation/error_locations.h"
#include "simulation/number_entry.h"
#include "simulation/seeding.h"
#include "simulation/simulation_screen.h"
#include "simulation/statistics_panel.h"

namespace zelkpick {

namespace {

// Draws between two looks at the keyboard: a waiting key is seen within about a millisecond by
// the literal loop, some tens of microseconds by the fast engine, which loses a few per cent of
// its rate at each batch's end.
constexpr std::int64_t drawBatch = 16384;

}  // namespace

void runDrawLoop(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                 RandomState& random, DrawEngine engine) {
    // The passes run on until one with matches finds something waiting: only such passes poll.
    for (;;) {
        DrawRun run;
        run.runLimit = std::int64_t{state.runCount} + drawBatch;
        run.stopAtMatch = keyWaiting(keyboard);
        const DrawStop stop = runDrawPasses(state, random, run, engine, 1);
        if (stop == DrawStop::countFull) raiseRuntimeError(errorOverflow, location::countRun);
        if (stop == DrawStop::six) {
            showWinnerBanner(console, keyboard);
            refreshPanel(state, console, keyboard);
            endProgram();
        }
        if (stop != DrawStop::match) continue;
        state.lastKey = pollKey(keyboard);
        if (textEquals(upperCase(state.lastKey), "D")) refreshPanel(state, console, keyboard);
    }
}

void runProgram(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                RandomState& random, const ProgramOptions& options) {
    enterNumbers(state, console, keyboard);
    drawSimulationScreen(state, console, keyboard);
    seedAndResetClock(random, options.seed);
    runDrawLoop(state, console, keyboard, random, options.engine);
}

}  // namespace zelkpick
