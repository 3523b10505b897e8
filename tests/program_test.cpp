#include <gtest/gtest.h>

#include <string>

#include "console/platform/tick_clock.h"
#include "simulation/error_locations.h"
#include "simulation/number_entry.h"
#include "simulation/program.h"
#include "simulation/seeding.h"
#include "simulation/simulation_screen.h"
#include "tests/screen_reading.h"
#include "tests/typed_keys.h"

namespace zelkpick {
namespace {

class ProgramTest : public ::testing::Test {
  protected:
    SimulationState state;
    ConsoleState console;
    KeyboardState keyboard;
    TypedKeys keys{keyboard};
    RandomState random;
};

TEST_F(ProgramTest, NumberEntryRefusesWhatIsNotAPickAndAsksAgainTwoRowsLower) {
    // 47, the empty line and a number too large for a pick are refused; 46.5 and &H2E are 46;
    // 2.5 is 2; a repeated number is taken as it is.
    keys.type("47\r\r1E5\r46.5\r&H2E\r2.5\r7\r7\r9\r");
    EXPECT_EQ(enterNumbers(state, console, keyboard), Flow::goOn);
    const std::array<std::int16_t, 6> picks = {46, 46, 2, 7, 7, 9};
    EXPECT_EQ(state.picks, picks);
    EXPECT_EQ(keyboard.pendingError, 0);
    EXPECT_EQ(rowText(console, 2, 1, 28), "INPUT 6 NUMBERS FROM 1 TO 46");
    EXPECT_EQ(rowText(console, 4, 1, 17), "INPUT# 1     ? 47");
    EXPECT_EQ(rowText(console, 6, 1, 16), "INPUT# 1     ?  ");
    EXPECT_EQ(rowText(console, 8, 1, 18), "INPUT# 1     ? 1E5");
    EXPECT_EQ(rowText(console, 10, 1, 19), "INPUT# 1     ? 46.5");
    EXPECT_EQ(rowText(console, 12, 1, 19), "INPUT# 2     ? &H2E");
    EXPECT_EQ(rowText(console, 20, 1, 16), "INPUT# 6     ? 9");
    EXPECT_EQ(console.cursorRow, 21);
    EXPECT_EQ(rowText(console, 5, 1, 80), Text(80, ' '));
    EXPECT_EQ(console.attribute, attributeGreyOnBlue);
    EXPECT_GT(console.toneQueue.endSeconds, 0.0);  // the refusals rang the bell
}

TEST_F(ProgramTest, BothEnginesRunToTheSameSixAndEndUnderTheWinnerBanner) {
    for (const DrawEngine engine : {DrawEngine::fast, DrawEngine::literal}) {
        state = SimulationState{};
        state.picks = {5, 12, 33, 7, 41, 2};
        keyboard = KeyboardState{};
        keyboard.input = &keys.input;
        EXPECT_EQ(drawSimulationScreen(state, console, keyboard), Flow::goOn);
        seedAndResetClock(random, 0.0);
        keys.type("d");  // typed ahead: taken by the first pass with a match
        EXPECT_EQ(runDrawLoop(state, console, keyboard, random, engine), Flow::stop);
        EXPECT_EQ(keyboard.stop.reason, StopReason::six);
        EXPECT_EQ(state.lastKey, "d");
        EXPECT_EQ(state.runCount, 928352);
        EXPECT_EQ(state.matchTally[6], 1);
        EXPECT_EQ(rowText(console, 9, 21, 60), winnerBanner);
        EXPECT_EQ(rowText(console, 19, 50, 57), " 928352 ");
        EXPECT_EQ(rowText(console, 16, 50, 52), " 1 ");
        EXPECT_GT(state.secondsNow, 0.0f);
    }
}

TEST_F(ProgramTest, AFullCountIsError6AtTheCountOfRuns) {
    for (const DrawEngine engine : {DrawEngine::fast, DrawEngine::literal}) {
        state = SimulationState{};
        state.picks = {1, 2, 3, 4, 5, 6};
        state.runCount = 2147483647 - 40000;
        random.state = 7u;
        keyboard = KeyboardState{};
        EXPECT_EQ(runDrawLoop(state, console, keyboard, random, engine), Flow::stop);
        EXPECT_EQ(keyboard.stop.reason, StopReason::runtimeError);
        EXPECT_EQ(keyboard.stop.errorNumber, errorOverflow);
        EXPECT_EQ(keyboard.stop.location, location::countRun);
        EXPECT_EQ(state.runCount, 2147483647);
    }
}

// A clock that moves on by tickingStep at every reading, so that each batch of draws may see it
// tick.
ClockReading ticking{0, 0};
double tickingStep = 0;
void advanceTicking(double seconds) {
    ticking.localSecondsOfDay += seconds;
    ticking.monotonicSeconds += seconds;
}
ClockReading readTicking() {
    advanceTicking(tickingStep);
    return ticking;
}

class WatchedLoopTest : public ProgramTest {
  protected:
    static constexpr std::int32_t largestCount = 2147483647;

    void SetUp() override {
        ticking = {40000.0, 500.0};
        tickingStep = 0.06;  // more than a tick
        setClockSource(readTicking);
        setPauseHook(advanceTicking);
        resetTickClock();
    }
    void TearDown() override {
        setClockSource(nullptr);
        setPauseHook(nullptr);
        resetTickClock();
    }
    // The simulation screen with picks that no draw of the next 40,000 matches six times, those
    // draws being the last the count can hold.
    void startNearTheFullCount(std::int32_t runsLeft) {
        state = SimulationState{};
        state.picks = {1, 2, 3, 4, 5, 6};
        console = ConsoleState{};
        keyboard = KeyboardState{};
        keyboard.input = &keys.input;
        EXPECT_EQ(drawSimulationScreen(state, console, keyboard), Flow::goOn);
        restartClockAtMidnight();
        state.runCount = largestCount - runsLeft;
        random.state = 7u;
    }
    // The literal loop, whose batches of 16,384 draws put several inside those 40,000.
    Flow run(const Watching& watching) {
        return runDrawLoop(state, console, keyboard, random, DrawEngine::literal, watching);
    }
};

TEST_F(WatchedLoopTest, LiveRefreshesThePanelAfterEachBatchInWhichTheClockTicked) {
    struct Case {
        bool live;
        double step;
        Text runsShown;  // row 19 from column 51 when the count is full and the run ends
    };
    // Two batches of 16,384 draws end before the one that fills the count raises error 6.
    const Case cases[] = {
        {false, 0.06, Text(10, ' ')}, {true, 0.0, Text(10, ' ')}, {true, 0.06, "2147476415"}};
    for (const Case& c : cases) {
        tickingStep = c.step;
        startNearTheFullCount(40000);
        EXPECT_EQ(run(Watching{.pace = std::nullopt, .live = c.live}), Flow::stop);
        EXPECT_EQ(keyboard.stop.errorNumber, errorOverflow);
        EXPECT_EQ(rowText(console, 19, 51, 60), c.runsShown) << c.live << " " << c.step;
    }
}

TEST_F(WatchedLoopTest, TheBreakKeyEndsAWatchedRunAtItsFirstWaitOrRefresh) {
    struct Case {
        Watching watching;
        StopReason reason;
        std::int32_t drawsMade;
    };
    const Case cases[] = {
        // Unwatched, the break waits for a key or a write: none comes before the count is full.
        {Watching{}, StopReason::runtimeError, 40000},
        {Watching{.pace = 1000, .live = false}, StopReason::breakKey, 0},
        {Watching{.pace = std::nullopt, .live = true}, StopReason::breakKey, 16384},
    };
    for (const Case& c : cases) {
        startNearTheFullCount(40000);
        keyboard.breakRequested = true;
        EXPECT_EQ(run(c.watching), Flow::stop);
        EXPECT_EQ(keyboard.stop.reason, c.reason);
        EXPECT_EQ(state.runCount - (largestCount - 40000), c.drawsMade);
        EXPECT_EQ(rowText(console, 19, 21, 60), Text(40, ' ')) << "the panel was written";
    }
}

TEST_F(WatchedLoopTest, APacedRunMakesAtMostItsPaceAndTakesTheDAtAMatch) {
    startNearTheFullCount(3000);
    keys.type("d");
    const double start = steadySeconds();
    EXPECT_EQ(run(Watching{.pace = 20000, .live = false}), Flow::stop);
    EXPECT_GE(steadySeconds() - start, 3000.0 / 20000.0);
    EXPECT_EQ(keyboard.stop.errorNumber, errorOverflow);
    EXPECT_EQ(state.runCount, largestCount);
    EXPECT_EQ(state.lastKey, "d");
    EXPECT_EQ(rowText(console, 19, 51, 54), "2147") << "the D refreshed the panel";
}

}  // namespace
}  // namespace zelkpick
