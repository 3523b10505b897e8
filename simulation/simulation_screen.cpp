#include "simulation/simulation_screen.h"

#include "console/clock_random.h"
#include "console/format.h"
#include "simulation/error_locations.h"

namespace zelkpick {

namespace {

// Code page 437 box-drawing characters.
const Text topLeft = "\xC9";
const Text topRight = "\xBB";
const Text bottomLeft = "\xC8";
const Text bottomRight = "\xBC";
const Text horizontal = "\xCD";
const Text vertical = "\xBA";
const Text shadow = "  ";

std::int16_t loopValue(KeyboardState& keyboard, float value) {
    const auto result = roundToInteger<std::int16_t>(keyboard, value);
    checkPendingError(keyboard, location::loopIndex);
    return result;
}

void writeEdge(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
               const Text& left, const Text& right) {
    writeText(console, keyboard, left);
    for (state.loopCounter = 1; state.loopCounter <= 40; state.loopCounter += 1) {
        writeText(console, keyboard, horizontal);
    }
    writeText(console, keyboard, right);
}

void writeBanner(ConsoleState& console, KeyboardState& keyboard, std::int16_t row,
                 const Text& banner) {
    locate(console, row, 21);
    setColour(console, 4, 3);
    writeText(console, keyboard, banner);
    newLine(console);
}

}  // namespace

void drawBox(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    setColour(console, 7, 1);
    locate(console, 6, 20);
    writeEdge(state, console, keyboard, topLeft, topRight);
    newLine(console);
    for (state.loopCounter = 1; state.loopCounter <= 15; state.loopCounter += 1) {
        locate(console, std::nullopt, 20);
        writeText(console, keyboard, vertical);
        writeBlanks(console, 40);
        writeText(console, keyboard, vertical);
        setColour(console, 7, 0);
        writeText(console, keyboard, shadow);
        newLine(console);
        setColour(console, 7, 1);
    }
    locate(console, std::nullopt, 20);
    writeEdge(state, console, keyboard, bottomLeft, bottomRight);
    setColour(console, 7, 0);
    writeText(console, keyboard, shadow);
    newLine(console);
    locate(console, std::nullopt, 22);
    for (state.loopCounter = 1; state.loopCounter <= 41; state.loopCounter += 1) {
        writeText(console, keyboard, " ");
    }
    writeText(console, keyboard, " ");
    newLine(console);
    setColour(console, 7, 1);
}

void drawSimulationScreen(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    setColour(console, 7, 4);
    clearScreen(console);
    drawBox(state, console, keyboard);
    for (state.loopCounter = 0; state.loopCounter <= 5; state.loopCounter += 1) {
        const std::int16_t column = loopValue(keyboard, 30 + 4 * state.loopCounter);
        const std::int16_t pick = state.picks[loopValue(keyboard, state.loopCounter)];
        locate(console, 7, column);
        writeText(console, keyboard, substring(numberText(pick), 2, 3));
    }
    writeBanner(console, keyboard, 8, titleBanner);
    writeBanner(console, keyboard, 9, promptBanner);
    setColour(console, 7, 1);
}

void showWinnerBanner(ConsoleState& console, KeyboardState& keyboard) {
    writeBanner(console, keyboard, 9, winnerBanner);
    setColour(console, 7, 1);
}

}  // namespace zelkpick
