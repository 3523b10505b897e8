// Reads three numbers as number entry does and shows each value, then shows the codes of each
// key polled, as the draw loop polls them, until q. Ends like the program: the break key and
// q with status 0, a run-time error with its report and its number.
#include <cstdio>

#include "console/clock_random.h"
#include "console/keyboard.h"
#include "console/platform/terminal.h"
#include "console/screen.h"

using namespace zelkpick;

namespace {

constexpr std::uint32_t storeValueLocation = 2001;

Flow readValues(ConsoleState& console, KeyboardState& keyboard) {
    for (int i = 0; i < 3; ++i) {
        long double value = 0;
        if (stopped(readNumber(console, keyboard, "    ", value))) return Flow::stop;
        const auto whole = roundToInteger<std::int16_t>(keyboard, value);
        if (stopped(raisePendingError(keyboard, storeValueLocation)) ||
            stopped(writeText(console, keyboard, "value")) ||
            stopped(writeNumber(console, keyboard, static_cast<double>(value))) ||
            stopped(writeText(console, keyboard, "whole")) ||
            stopped(writeNumber(console, keyboard, whole))) {
            return Flow::stop;
        }
        newLine(console);
    }
    return Flow::goOn;
}

// Like the draw loop, polls a key only when one waits, and looks every millisecond or so.
Flow showPolledKeys(ConsoleState& console, KeyboardState& keyboard) {
    if (stopped(writeText(console, keyboard, "keys"))) return Flow::stop;
    newLine(console);
    for (;;) {
        if (!keyWaiting(keyboard)) {
            pauseConsole(console, 0.001);
            continue;
        }
        Text key;
        if (stopped(pollKey(keyboard, key))) return Flow::stop;
        if (key.empty()) continue;
        if (key == "q") return endProgram(keyboard, StopReason::six);
        if (stopped(writeText(console, keyboard, "key"))) return Flow::stop;
        for (const char c : key) {
            if (stopped(writeNumber(console, keyboard, static_cast<std::uint8_t>(c)))) {
                return Flow::stop;
            }
        }
        newLine(console);
    }
}

}  // namespace

int main() {
    if (const auto problem = terminalProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    Terminal terminal;
    ConsoleState console;
    console.terminal = &terminal;
    KeyboardState keyboard;
    keyboard.input = &terminal.keys();
    if (!stopped(setColour(console, keyboard, 7, 1))) {
        clearScreen(console);
        if (!stopped(readValues(console, keyboard))) {
            static_cast<void>(showPolledKeys(console, keyboard));
        }
    }
    const int status = reportStop(console, keyboard.stop);
    terminal.end({console.cursorRow, console.cursorColumn, true});
    return status;
}
