/*
 * Brings five runs to an end through the draw loop or the number entry, each with its own state,
 * screen, keyboard and random numbers. A case's set-up prepares the run, and its step must then
 * return Flow::stop and leave the reason in the keyboard's stop. reportStop turns that record into
 * the exit status and, for the runtime error, a line on the screen. The cells are copied before
 * the step and again before the report, so that a change can be laid to the one or the other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "console/keyboard.h"
#include "simulation/error_locations.h"
#include "simulation/number_entry.h"
#include "simulation/program.h"
#include "simulation/seeding.h"
#include "simulation/simulation_screen.h"
#include "tests/screen_reading.h"
#include "tests/typed_keys.h"

namespace zelkpick {
namespace {

// Every way a run ends, as main sees it: the stop recorded, the screen, the report and the
// exit status.
struct EndingRun {
    SimulationState state;
    ConsoleState console;
    KeyboardState keyboard;
    // Built on keyboard, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    TypedKeys keys{keyboard};
    RandomState random;
};

TEST(ProgramEnd, EachWayARunEndsIsRecordedAndReported) {
    struct Case {
        const char* name;
        std::function<void(EndingRun&)> setUp;  // what comes before the step that ends the run
        std::function<Flow(EndingRun&)> step;
        StopReason reason;
        int status;
        std::string report;  // row 23 from column 1 after the end, when there is one
    };
    const auto drawScreen = [](EndingRun& run) {
        // With these picks and this seed program_test.cpp meets its six at draw 928,352, so the
        // count full case runs out of room long before a winner could stop it.
        run.state.picks = {5, 12, 33, 7, 41, 2};
        ASSERT_EQ(drawSimulationScreen(run.state, run.console, run.keyboard), Flow::goOn);
        seedAndResetClock(run.random, 0.0);
    };
    const auto drawLoop = [](EndingRun& run) {
        return runDrawLoop(run.state, run.console, run.keyboard, run.random, DrawEngine::fast);
    };
    const Case cases[] = {
        {"six", drawScreen, drawLoop, StopReason::six, 0, ""},
        // The break waits through the draws and acts at the winner banner's first write.
        {"break before a write",
         [&](EndingRun& run) {
             drawScreen(run);
             run.keyboard.breakRequested = true;
         },
         drawLoop, StopReason::breakKey, 0, ""},
        {"count full",
         [&](EndingRun& run) {
             drawScreen(run);
             // Room for 1000 more draws: they take the count from 2147482647 to 2147483647, and
             // the next one raises error 6 with the count left at its limit.
             run.state.runCount = std::numeric_limits<std::int32_t>::max() - 1000;
             run.console.cursorRow = 22;
         },
         drawLoop, StopReason::runtimeError, errorOverflow, "Error 6  at pgm-ctr: 1002 "},
        {"terminal gone while typing",
         [](EndingRun& run) {
             // The Enter after 7 makes it the first pick; 12 has none, so it stands at the second
             // prompt without being taken.
             run.keys.type("7\r12");
             run.keys.hangUp();
         },
         [](EndingRun& run) { return enterNumbers(run.state, run.console, run.keyboard); },
         StopReason::terminalGone, terminalGoneStatus, ""},
        // The draws never wait for a key, so the look between two batches notices it.
        {"terminal gone in the draws",
         [&](EndingRun& run) {
             drawScreen(run);
             run.keys.hangUp();
         },
         drawLoop, StopReason::terminalGone, terminalGoneStatus, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingRun run;
        c.setUp(run);
        const ScreenCells before = run.console.cells;
        EXPECT_EQ(c.step(run), Flow::stop);
        EXPECT_EQ(run.keyboard.stop.reason, c.reason);
        const ScreenCells after = run.console.cells;
        EXPECT_EQ(reportStop(run.console, run.keyboard.stop), c.status);
        if (c.reason == StopReason::breakKey) {
            EXPECT_EQ(after, before) << "a cell changed";
        }
        if (c.reason == StopReason::six) {
            EXPECT_EQ(rowText(run.console, 9, 21, 60), winnerBanner);
        }
        // Two cases share the reason terminalGone, so their own checks go by name; renaming a case
        // in the table alone would silently drop its check.
        if (std::string(c.name) == "terminal gone while typing") {
            EXPECT_EQ(run.state.picks[0], 7);
            EXPECT_EQ(rowText(run.console, 6, 1, 17), "INPUT# 2     ? 12");
        }
        if (std::string(c.name) == "terminal gone in the draws") {
            EXPECT_EQ(run.state.runCount, 0) << "a batch was drawn after the hang-up";
        }
        if (!c.report.empty()) {
            EXPECT_EQ(run.keyboard.stop.location, location::countRun);
            EXPECT_EQ(run.state.runCount, std::numeric_limits<std::int32_t>::max());
            EXPECT_EQ(rowText(run.console, 23, 1, static_cast<int>(c.report.size())), c.report);
        } else {
            EXPECT_EQ(after, run.console.cells) << "a report was written";
        }
    }
}

}  // namespace
}  // namespace zelkpick
