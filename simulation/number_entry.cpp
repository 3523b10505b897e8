#include "simulation/number_entry.h"

#include "console/clock_random.h"
#include "console/keyboard.h"
#include "simulation/error_locations.h"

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
    checkPendingError(keyboard, location::loopIndex);
    const auto pick = roundToInteger<std::int16_t>(keyboard, value);
    if (keyboard.pendingError == errorOverflow) {
        keyboard.pendingError = 0;
        state.picks[slot] = pick;
        return false;
    }
    checkPendingError(keyboard, location::storePick);
    state.picks[slot] = pick;
    return pick >= 1 && pick <= 46;
}

}  // namespace

void enterNumbers(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    setColour(console, 7, 1);
    clearScreen(console);
    newLine(console);
    writeText(console, keyboard, heading);
    newLine(console);
    for (state.loopCounter = 0; state.loopCounter <= 5; state.loopCounter += 1) {
        newLine(console);
        for (;;) {
            writeText(console, keyboard, promptLabel);
            writeNumber(console, keyboard, state.loopCounter + 1);
            const long double value = readNumber(console, keyboard, promptText);
            if (storePick(state, keyboard, value)) break;
            writeText(console, keyboard, bell);
            newLine(console);
        }
    }
}

}  // namespace zelkpick
