#include "simulation/program.h"

#include <algorithm>
#include <limits>

#include "console/format.h"
#include "console/keyboard.h"
#include "simulation/draw_engine.h"
#include "simulation/draw_loop.h"
#include "simulation/error_locations.h"
#include "simulation/number_entry.h"
#include "simulation/seeding.h"
#include "simulation/simulation_screen.h"
#include "simulation/statistics_panel.h"

namespace zelkpick {

namespace {

// The draws run in batches of this many; between two the terminal is looked at, so that a D
// is seen within about a millisecond.
constexpr std::int64_t drawBatch = std::int64_t{1} << 17;
constexpr std::int64_t largestCount = std::numeric_limits<std::int32_t>::max();

DrawStop runDraws(SimulationState& state, RandomState& random, KeyboardState& keyboard,
                  const DrawLimits& limits, DrawEngine engine) {
    return engine == DrawEngine::literal ? runDrawPasses(state, random, keyboard, limits)
                                         : runDrawPassesFast(state, random, keyboard, limits);
}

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
    DrawLimits limits;
    for (;;) {
        // The pass that would count beyond 2^31 - 1 fails with error 6.
        if (state.runCount == largestCount) {
            return raiseRuntimeError(keyboard, errorOverflow, location::countRun);
        }
        attendScreen(console);
        // With a key waiting, the batch ends at the next pass with one to five matches, which
        // polls it; only such passes poll.
        const volatile std::sig_atomic_t keyWord = keyWaiting(keyboard) ? 1 : 0;
        limits.keyWaiting = &keyWord;
        limits.runLimit = std::min(state.runCount + drawBatch, largestCount);
        const DrawStop stop = runDraws(state, random, keyboard, limits, engine);
        if (stop == DrawStop::six) return endWithTheSix(state, console, keyboard);
        if (stop != DrawStop::keyWaiting) continue;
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
    seedAndResetClock(random, keyboard, options.seed);
    if (keyboard.stop.reason != StopReason::none) return Flow::stop;
    return runDrawLoop(state, console, keyboard, random, options.engine);
}

}  // namespace zelkpick
