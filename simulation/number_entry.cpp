#include "simulation/number_entry.h"

#include "console/clock_random.h"
#include "console/keyboard.h"

namespace zelkpick {

namespace {

const Text heading = "INPUT 6 NUMBERS FROM 1 TO 46";
const Text promptLabel = "INPUT#";
const Text promptText = "    ";
const Text bell = "\a";

// Stores the typed value in its slot. A value that does not fit the slot is refused like any
// other number out of range instead of ending the program.
bool storePick(SimulationState& state, KeyboardState& keyboard, long double value) {
    const auto slot = roundToInteger<std::int16_t>(keyboard, state.loopCounter);
    const auto pick = roundToInteger<std::int16_t>(keyboard, value);
    keyboard.pendingError = 0;
    state.picks[slot] = pick;
    return pick >= 1 && pick <= 46;
}

// One number: the prompt, the typed line, and the bell and the prompt again until the number
// is one from 1 to 46.
Flow enterNumber(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    for (;;) {
        long double value = 0;
        if (stopped(writeText(console, keyboard, promptLabel)) ||
            stopped(writeNumber(console, keyboard, state.loopCounter + 1)) ||
            stopped(readNumber(console, keyboard, promptText, value))) {
            return Flow::stop;
        }
        if (storePick(state, keyboard, value)) return Flow::goOn;
        if (stopped(writeText(console, keyboard, bell))) return Flow::stop;
        newLine(console);
    }
}

}  // namespace

Flow enterNumbers(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    if (stopped(setColour(console, keyboard, 7, 1))) return Flow::stop;
    clearScreen(console);
    newLine(console);
    if (stopped(writeText(console, keyboard, heading))) return Flow::stop;
    newLine(console);
    for (state.loopCounter = 0; state.loopCounter <= 5; state.loopCounter += 1) {
        newLine(console);
        if (stopped(enterNumber(state, console, keyboard))) return Flow::stop;
    }
    return Flow::goOn;
}

}  // namespace zelkpick
