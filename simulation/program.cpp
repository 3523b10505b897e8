#include "simulation/program.h"

#include <algorithm>
#include <limits>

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

// The draws run in batches of this many; between two the terminal is looked at, so that a D
// is seen within about a millisecond by the literal loop and some tens of microseconds by the
// fast engine, which loses a few per cent of its rate at each batch's end.
constexpr std::int64_t drawBatch = 16384;

// After a six: the winner banner, the last refresh and the end.
Flow endWithTheSix(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    if (stopped(showWinnerBanner(console, keyboard)) ||
        stopped(refreshPanel(state, console, keyboard))) {
        return Flow::stop;
    }
    return endProgram(keyboard, StopReason::six);
}

}  // namespace

Flow runDrawLoop(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                 RandomState& random, DrawEngine engine) {
    for (;;) {
        attendScreen(console);
        // With a key waiting, the batch ends at the next pass with one to five matches, which
        // polls it; only such passes poll.
        DrawRun run;
        run.runLimit = std::int64_t{state.runCount} + drawBatch;
        run.stopAtMatch = keyWaiting(keyboard);
        if (stopped(checkTerminal(keyboard))) return Flow::stop;
        const DrawStop stop = runDrawPasses(state, random, run, engine, 1);
        // The pass that would count beyond 2^31 - 1 fails with error 6.
        if (stop == DrawStop::countFull) {
            return raiseRuntimeError(keyboard, errorOverflow, location::countRun);
        }
        if (stop == DrawStop::six) return endWithTheSix(state, console, keyboard);
        if (stop != DrawStop::match) continue;
        if (stopped(pollKey(keyboard, state.lastKey))) return Flow::stop;
        if (textEquals(upperCase(state.lastKey), "D") &&
            stopped(refreshPanel(state, console, keyboard))) {
            return Flow::stop;
        }
    }
}

Flow runProgram(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                RandomState& random, const ProgramOptions& options) {
    if (stopped(enterNumbers(state, console, keyboard)) ||
        stopped(drawSimulationScreen(state, console, keyboard))) {
        return Flow::stop;
    }
    seedAndResetClock(random, options.seed);
    return runDrawLoop(state, console, keyboard, random, options.engine);
}

}  // namespace zelkpick
