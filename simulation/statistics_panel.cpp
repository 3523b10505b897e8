#include "simulation/statistics_panel.h"

#include <array>

#include "console/clock_random.h"
#include "console/format.h"
#include "console/platform/tick_clock.h"
#include "simulation/error_locations.h"

namespace zelkpick {

namespace {

const std::array<Text, 6> matchLabels = {
    " NUMBER OF TIMES 1#   MATCHED", " NUMBER OF TIMES 2#'S MATCHED",
    " NUMBER OF TIMES 3#'S MATCHED", " NUMBER OF TIMES 4#'S MATCHED",
    " NUMBER OF TIMES 5#'S MATCHED", " NUMBER OF TIMES 6#'S MATCHED"};
const Text runsLabel = " NUMBER OF RUNS..............";
const Text rateLabel = " RUNS/SEC.................... ";
const Text timeLabel = " TIME RUNNING................ ";
const Text ratePicture = "###.####";
constexpr std::int16_t panelColumn = 21;

// The running time, never 0: within the first tick after the clock was reset (or passed
// midnight) the rate would be a division by zero, so the refresh waits for that tick, at most
// about 55 ms, and every figure stays a true measurement.
double runningSeconds() {
    double seconds = secondsSinceMidnight();
    while (seconds == 0) {
        pauseSeconds(0.002);
        seconds = secondsSinceMidnight();
    }
    return seconds;
}

}  // namespace

void refreshPanel(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    state.panelRow = 10;
    state.secondsNow = static_cast<float>(runningSeconds());
    checkPendingError(keyboard, location::readClock);
    state.runsPerSecond =
        static_cast<float>(static_cast<double>(state.runCount) / state.secondsNow);
    checkPendingError(keyboard, location::computeRate);

    for (std::size_t k = 1; k <= 6; ++k) {
        state.panelRow += 1;
        locate(console, state.panelRow, panelColumn);
        writeText(console, keyboard, matchLabels[k - 1]);
        writeNumber(console, keyboard, state.matchTally[k]);
        newLine(console);
    }
    state.panelRow += 2;
    state.panelRow += 1;
    locate(console, state.panelRow, panelColumn);
    writeText(console, keyboard, runsLabel);
    writeNumber(console, keyboard, state.runCount);
    newLine(console);

    state.panelRow += 1;
    locate(console, state.panelRow, panelColumn);
    writeText(console, keyboard, rateLabel);
    writeText(console, keyboard, formatPicture(ratePicture, state.runsPerSecond));
    newLine(console);

    state.panelRow += 1;
    locate(console, state.panelRow, panelColumn);
    writeText(console, keyboard, timeLabel);
    writeText(console, keyboard, timeOfDayText());
    newLine(console);
}

}  // namespace zelkpick
