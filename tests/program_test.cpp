#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace zelkpick
