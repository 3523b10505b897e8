#include "simulation/program.h"

#include <algorithm>
#include <limits>

#include "console/format.h"
#include "console/keyboard.h"
#include "engines/program/draw_engine.h"
#include "simulation/draw_pace.h"
#include "simulation/error_locations.h"
#include "simulation/number_entry.h"
#include "simulation/seeding.h"
#include "simulation/simulation_screen.h"
#include "simulation/statistics_panel.h"

namespace zelkpick {

namespace {

// The draws run in batches; between two the terminal is looked at, so that a D is seen within
// about a millisecond. The fast engine's batch is long enough that starting one, where the
// kernel draws its first round afresh, costs a few per cent.
constexpr std::int64_t drawBatch(DrawEngine engine) {
    return engine == DrawEngine::literal ? std::int64_t{1} << 14 : std::int64_t{1} << 17;
}

// Paced batches of fewer draws are made by the literal loop, which makes the same draws: the fast
// engine first draws a whole block of fractions ahead, which costs as much as some 80 draws of
// the literal loop.
constexpr std::int64_t fewestFastDraws = 64;

// After a six: the winner banner, the last refresh and the end.
Flow endWithTheSix(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    if (stopped(showWinnerBanner(console, keyboard)) ||
        stopped(refreshPanel(state, console, keyboard))) {
        return Flow::stop;
    }
    return endProgram(keyboard, StopReason::six);
}

// What the pass that ended a batch asks for: error 6 when the count of draws is full, the end
// after a six, and after one to five matches the waiting key, with a refresh for a D.
Flow actOnBatchEnd(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                   DrawStop stop) {
    // The pass that would count beyond 2^31 - 1 fails with error 6.
    if (stop == DrawStop::countFull) {
        return raiseRuntimeError(keyboard, errorOverflow, location::countRun);
    }
    if (stop == DrawStop::six) return endWithTheSix(state, console, keyboard);
    if (stop != DrawStop::match) return Flow::goOn;
    if (stopped(pollKey(keyboard, state.lastKey))) return Flow::stop;
    if (textEquals(upperCase(state.lastKey), "D")) return refreshPanel(state, console, keyboard);
    return Flow::goOn;
}

// The draw loop's own record of how it is watched.
struct Watch {
    std::optional<DrawPace> pace;
    bool live = false;
    double tickShown = 0;  // secondsSinceMidnight at the last refresh for a tick
};

// Watched live: the panel is refreshed once the clock has ticked since the last such refresh.
Flow refreshOnTick(Watch& watch, SimulationState& state, ConsoleState& console,
                   KeyboardState& keyboard) {
    if (!watch.live) return Flow::goOn;
    const double seconds = secondsSinceMidnight();
    if (seconds == watch.tickShown) return Flow::goOn;
    watch.tickShown = seconds;
    return refreshPanel(state, console, keyboard);
}

// At a pace: sleeps until the batch that brings runCount to runLimit is due, refreshing the
// panel at each tick meanwhile when it is watched live.
Flow awaitBatch(Watch& watch, std::int64_t runLimit, SimulationState& state, ConsoleState& console,
                KeyboardState& keyboard) {
    if (!watch.pace) return Flow::goOn;
    const double due = batchDue(*watch.pace, runLimit, steadySeconds());
    for (;;) {
        const double wake = watch.live ? std::min(due, steadySecondsOfNextTick()) : due;
        if (stopped(waitUntil(console, keyboard, wake))) return Flow::stop;
        if (wake >= due) return Flow::goOn;
        if (stopped(refreshOnTick(watch, state, console, keyboard))) return Flow::stop;
    }
}

}  // namespace

Flow runDrawLoop(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
                 RandomState& random, DrawEngine engine, const Watching& watching) {
    Watch watch{.pace = std::nullopt, .live = watching.live, .tickShown = secondsSinceMidnight()};
    std::int64_t batch = drawBatch(engine);
    if (watching.pace) {
        watch.pace = DrawPace{*watching.pace, steadySeconds(), state.runCount};
        batch = pacedBatch(*watching.pace, batch);
        if (batch < fewestFastDraws) engine = DrawEngine::literal;
    }
    for (;;) {
        attendScreen(console);
        DrawRun run;
        run.runLimit = std::int64_t{state.runCount} + batch;
        if (stopped(awaitBatch(watch, run.runLimit, state, console, keyboard))) return Flow::stop;
        // With a key waiting, the batch ends at the next pass with one to five matches, which
        // polls it; only such passes poll.
        run.stopAtMatch = keyWaiting(keyboard);
        if (stopped(checkTerminal(keyboard))) return Flow::stop;
        const DrawStop stop = runDrawPasses(state, random, run, engine, 1);
        if (stopped(actOnBatchEnd(state, console, keyboard, stop)) ||
            stopped(refreshOnTick(watch, state, console, keyboard))) {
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
    return runDrawLoop(state, console, keyboard, random, options.engine, options.watching);
}

}  // namespace zelkpick
