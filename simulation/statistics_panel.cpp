#include "simulation/statistics_panel.h"

#include <array>

#include "console/clock_random.h"
#include "console/format.h"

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
double runningSeconds(const ConsoleState& console) {
    double seconds = secondsSinceMidnight();
    while (seconds == 0) {
        pauseConsole(console, 0.002);
        seconds = secondsSinceMidnight();
    }
    return seconds;
}

// One row of the panel: the label, then the count or the text, from column 21.
Flow writeRow(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
              const Text& label) {
    if (stopped(locate(console, keyboard, state.panelRow, panelColumn))) return Flow::stop;
    return writeText(console, keyboard, label);
}

}  // namespace

Flow refreshPanel(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    state.panelRow = 10;
    state.secondsNow = static_cast<float>(runningSeconds(console));
    state.runsPerSecond =
        static_cast<float>(static_cast<double>(state.runCount) / state.secondsNow);

    for (std::size_t k = 1; k <= 6; ++k) {
        state.panelRow += 1;
        if (stopped(writeRow(state, console, keyboard, matchLabels[k - 1])) ||
            stopped(writeNumber(console, keyboard, state.matchTally[k]))) {
            return Flow::stop;
        }
        newLine(console);
    }
    state.panelRow += 2;
    state.panelRow += 1;
    if (stopped(writeRow(state, console, keyboard, runsLabel)) ||
        stopped(writeNumber(console, keyboard, state.runCount))) {
        return Flow::stop;
    }
    newLine(console);

    state.panelRow += 1;
    if (stopped(writeRow(state, console, keyboard, rateLabel)) ||
        stopped(writeText(console, keyboard, formatPicture(ratePicture, state.runsPerSecond)))) {
        return Flow::stop;
    }
    newLine(console);

    state.panelRow += 1;
    if (stopped(writeRow(state, console, keyboard, timeLabel)) ||
        stopped(writeText(console, keyboard, timeOfDayText()))) {
        return Flow::stop;
    }
    newLine(console);
    return Flow::goOn;
}

}  // namespace zelkpick
