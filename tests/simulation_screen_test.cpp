/*
 * Draws the simulation screen into a console in memory and checks it cell by cell, then refreshes
 * the statistics panel on it under a clock moved by hand. Both halves start from drawnScreen; the
 * panel tests then set counts in the SimulationState, advance the clock and call refreshPanel. The
 * clock source and pause hook are installed through free functions and outlast a fixture, so the
 * panel fixture sets them up before each test and removes them afterwards.
 */
#include "simulation/simulation_screen.h"

#include <gtest/gtest.h>

#include "console/clock_random.h"
#include "console/format.h"
#include "console/platform/tick_clock.h"
#include "simulation/statistics_panel.h"
#include "tests/screen_reading.h"

namespace zelkpick {
namespace {

// The result refers into the console passed in, so that console must outlive it; do not pass a
// temporary.
const Cell& cellAt(const ConsoleState& console, int row, int column) {
    return console.cells[cellIndex(row, column)];
}

struct Drawn {
    SimulationState state;
    ConsoleState console;
    KeyboardState keyboard;
};

Drawn drawnScreen(std::array<std::int16_t, 6> picks) {
    Drawn drawn;
    drawn.state.picks = picks;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(drawSimulationScreen(drawn.state, drawn.console, drawn.keyboard), Flow::goOn);
    return drawn;
}

TEST(SimulationScreen, DrawsTheBoxItsShadowAndTheRedScreenAroundIt) {
    const Drawn drawn = drawnScreen({5, 12, 33, 7, 41, 2});
    const ConsoleState& console = drawn.console;
    EXPECT_EQ(rowText(console, 6, 20, 61), "\xC9" + Text(40, '\xCD') + "\xBB");
    EXPECT_EQ(rowText(console, 22, 20, 61), "\xC8" + Text(40, '\xCD') + "\xBC");
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const bool box = row >= 6 && row <= 22 && column >= 20 && column <= 61;
            // The shadow is the box moved one row down and two columns right, less what the box
            // covers: columns 62 and 63 beside it and row 23 below it.
            const bool shadow = !box && row >= 7 && row <= 23 && column >= 22 && column <= 63;
            const bool banner = (row == 8 || row == 9) && column >= 21 && column <= 60;
            const Cell& cell = cellAt(console, row, column);
            // The banner rows lie inside the box, so they must be tested before it.
            const std::uint8_t expected = banner   ? attributeRedOnCyan
                                          : box    ? attributeGreyOnBlue
                                          : shadow ? attributeGreyOnBlack
                                                   : attributeGreyOnRed;
            // ASSERT stops at the first wrong cell; a shifted box would otherwise report hundreds.
            ASSERT_EQ(cell.attribute, expected) << row << "," << column;
            if (!box) {
                ASSERT_EQ(cell.character, ' ') << row << "," << column;
            }
            // Rows 6 and 22 are left out because they hold the corners, compared above.
            if (box && row > 6 && row < 22 && (column == 20 || column == 61)) {
                ASSERT_EQ(cell.character, 0xBA) << row << "," << column;
            }
        }
    }
    EXPECT_EQ(console.attribute, attributeGreyOnBlue);
    expectCursor(console, 10, 1);
}

TEST(SimulationScreen, ShowsThePicksAndTheBanners) {
    struct Case {
        std::array<std::int16_t, 6> picks;
        const char* row7;  // columns 21 to 60
    };
    // The first pick starts in column 30 and each next one four columns on, aligned left.
    // Duplicates and order stay as given.
    const Case cases[] = {
        {{5, 12, 33, 7, 41, 2}, "         5   12  33  7   41  2          "},
        {{46, 46, 1, 1, 9, 10}, "         46  46  1   1   9   10         "},
    };
    for (const Case& c : cases) {
        const Drawn drawn = drawnScreen(c.picks);
        EXPECT_EQ(rowText(drawn.console, 7, 21, 60), c.row7);
        EXPECT_EQ(rowText(drawn.console, 8, 21, 60), titleBanner);
        EXPECT_EQ(rowText(drawn.console, 9, 21, 60), promptBanner);
    }
}

TEST(SimulationScreen, TheWinnerBannerCoversExactlyThePrompt) {
    Drawn drawn = drawnScreen({5, 12, 33, 7, 41, 2});
    // A full copy, since the banner is written into the same console.
    ConsoleState before = drawn.console;
    EXPECT_EQ(showWinnerBanner(drawn.console, drawn.keyboard), Flow::goOn);
    EXPECT_EQ(rowText(drawn.console, 9, 21, 60), winnerBanner);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (row == 9 && column >= 21 && column <= 60) continue;
            ASSERT_EQ(cellAt(drawn.console, row, column), cellAt(before, row, column));
        }
    }
    EXPECT_EQ(drawn.console.attribute, attributeGreyOnBlue);
    // Only the row is checked here, so the column the banner leaves is not pinned down.
    EXPECT_EQ(drawn.console.cursorRow, 10);
}

// The panel reads a fake clock, set back to 00:00:00 like the draw loop's.
ClockReading fakeReading{0, 0};
// The clock source is a plain function with no argument for state, so the reading lives in a
// variable outside the fixture.
ClockReading readFake() {
    return fakeReading;
}
// As the pause hook it makes waiting move the fake clock, so a loop that waits for a tick comes to
// an end without real time passing.
void advanceFake(double seconds) {
    fakeReading.monotonicSeconds += seconds;
}

class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Starting again from fixed readings drops whatever the test before had added.
        fakeReading = {40000.0, 500.0};
        setClockSource(readFake);
        setPauseHook(advanceFake);
        // Comes after the fake source is installed, so that ticks count from its reading. The time
        // of day is set last, which makes the panel's running time the seconds advanced since.
        resetTickClock();
        drawn = drawnScreen({5, 12, 33, 7, 41, 2});
        EXPECT_EQ(setTimeOfDay(drawn.keyboard, "00:00:00"), Flow::goOn);
    }
    void TearDown() override {
        // Left installed, the fakes would serve later tests in the same process.
        setClockSource(nullptr);
        setPauseHook(nullptr);
        resetTickClock();
    }
    void refreshAfter(double seconds) {
        advanceFake(seconds);
        EXPECT_EQ(refreshPanel(drawn.state, drawn.console, drawn.keyboard), Flow::goOn);
    }
    Drawn drawn;
};

TEST_F(PanelTest, WritesTheNineRowsOfFiguresInTheBox) {
    // Element n is shown on row 10 + n, from 1 on row 11 to 6 on row 16. Element 0 has no row.
    drawn.state.matchTally = {0, 5, 4, 3, 2, 1, 0};
    drawn.state.runCount = 20;
    const ConsoleState before = drawn.console;
    // 3723.5 seconds are 1 hour, 2 minutes and 3.5 seconds, shown without the fraction; 20 /
    // 3723.5 = 0.00537 rounds to 0.0054.
    refreshAfter(3723.5);
    const ConsoleState& console = drawn.console;
    // The digits of every figure start in column 51; the box side stays whole.
    EXPECT_EQ(rowText(console, 11, 21, 61),
              " NUMBER OF TIMES 1#   MATCHED 5" + Text(9, ' ') + "\xBA");
    EXPECT_EQ(rowText(console, 12, 21, 53), " NUMBER OF TIMES 2#'S MATCHED 4  ");
    EXPECT_EQ(rowText(console, 16, 21, 53), " NUMBER OF TIMES 6#'S MATCHED 0  ");
    EXPECT_EQ(rowText(console, 19, 21, 54), " NUMBER OF RUNS.............. 20  ");
    EXPECT_EQ(rowText(console, 20, 21, 61), " RUNS/SEC....................   0.0054  \xBA");
    EXPECT_EQ(rowText(console, 21, 21, 61), " TIME RUNNING................ 01:02:03  \xBA");
    for (int row : {17, 18, 22}) {
        EXPECT_EQ(rowText(console, row, 1, 80), rowText(before, row, 1, 80)) << row;
    }
    expectCursor(console, 22, 1);
    EXPECT_EQ(console.attribute, attributeGreyOnBlue);
    // Compared with the seconds the panel itself read, which advance in ticks and need not be
    // exactly 3723.5.
    EXPECT_FLOAT_EQ(drawn.state.runsPerSecond, 20.0f / drawn.state.secondsNow);
    EXPECT_EQ(drawn.state.panelRow, 21);
}

TEST_F(PanelTest, ATenDigitCountReplacesTheBoxSide) {
    drawn.state.runCount = 1000000000;
    // Still under the 86400 seconds of a day, so the time of day does not pass midnight.
    refreshAfter(86000.0);
    // Sign column, ten digits and the blank behind take columns 50 to 61, so the blank lands on
    // the box side.
    EXPECT_EQ(rowText(drawn.console, 19, 50, 61), " 1000000000 ");
    EXPECT_EQ(cellAt(drawn.console, 19, 61).attribute, attributeGreyOnBlue);
}

TEST_F(PanelTest, AnOverflowingRateLeavesItsEndBehindAShorterOne) {
    drawn.state.runCount = 1000000;
    refreshAfter(1.0);
    const Text overflow = formatPicture("###.####", drawn.state.runsPerSecond);
    ASSERT_EQ(overflow.front(), '%');
    // Eleven characters from column 51 would end on the box side in column 61; a longer text runs
    // beyond it.
    ASSERT_GT(overflow.size(), 11u);
    EXPECT_EQ(rowText(drawn.console, 20, 51, 50 + static_cast<int>(overflow.size())), overflow);
    const Text tail = rowText(drawn.console, 20, 59, 70);

    // About 10001 seconds bring the rate down to roughly 99.99, which fits the picture's eight
    // columns, 51 to 58. Nothing clears the columns behind them.
    refreshAfter(10000.0);
    EXPECT_EQ(rowText(drawn.console, 20, 51, 58),
              formatPicture("###.####", drawn.state.runsPerSecond));
    EXPECT_EQ(rowText(drawn.console, 20, 59, 70), tail);
}

TEST_F(PanelTest, ARefreshWithinTheFirstTickWaitsForItInsteadOfDividingByZero) {
    drawn.state.runCount = 3;
    drawn.state.matchTally[1] = 3;
    // No time has been added since the clock was set to zero, so the refresh itself must wait,
    // through the pause hook, until a tick has passed.
    EXPECT_EQ(refreshPanel(drawn.state, drawn.console, drawn.keyboard), Flow::goOn);
    EXPECT_GT(drawn.state.secondsNow, 0.0f);
    // One tick of the PC timer, at about 18.2 a second, lasts 0.0549 seconds, so the bound allows
    // a wait of one tick and not two.
    EXPECT_LE(drawn.state.secondsNow, 0.055f);
    EXPECT_EQ(rowText(drawn.console, 11, 50, 52), " 3 ");
    EXPECT_EQ(rowText(drawn.console, 21, 51, 58), "00:00:00");
}

}  // namespace
}  // namespace zelkpick
