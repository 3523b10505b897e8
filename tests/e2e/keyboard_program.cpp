// Reads three numbers as number entry does and shows each value, then shows the codes of each
// key polled, as the draw loop polls them, until q. Ends like the program: the break key and
// q with status 0, a run-time error with its report and its number.
#include <chrono>
#include <cstdio>
#include <thread>

#include "console/clock_random.h"
#include "console/keyboard.h"
#include "console/platform/attention.h"
#include "console/platform/terminal_session.h"
#include "console/screen.h"

using namespace zelkpick;

namespace {

constexpr std::uint32_t storeValueLocation = 2001;

void readValues(ConsoleState& console, KeyboardState& keyboard) {
    for (int i = 0; i < 3; ++i) {
        const long double value = readNumber(console, keyboard, "    ");
        const auto whole = roundToInteger<std::int16_t>(keyboard, value);
        checkPendingError(keyboard, storeValueLocation);
        writeText(console, keyboard, "value");
        writeNumber(console, keyboard, static_cast<double>(value));
        writeText(console, keyboard, "whole");
        writeNumber(console, keyboard, whole);
        newLine(console);
    }
}

// Like the draw loop, looks for a key only while the keyboard asks for attention.
[[noreturn]] void showPolledKeys(ConsoleState& console, KeyboardState& keyboard) {
    writeText(console, keyboard, "keys");
    newLine(console);
    for (;;) {
        if (platformAttention == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const Text key = pollKey(keyboard);
        if (key.empty()) continue;
        if (key == "q") endProgram();
        writeText(console, keyboard, "key");
        for (const char c : key)
            writeNumber(console, keyboard, static_cast<std::uint8_t>(c));
        newLine(console);
    }
}

}  // namespace

int main() {
    if (const auto problem = terminalProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    ConsoleState console;
    KeyboardState keyboard;
    const KeyboardInput keyboardInput(keyboard);
    TerminalSession session;
    int status = 0;
    try {
        setColour(console, 7, 1);
        clearScreen(console);
        readValues(console, keyboard);
        showPolledKeys(console, keyboard);
    } catch (const ProgramEnd& end) {
        status = end.exitStatus;
    } catch (const RuntimeError& error) {
        writeErrorReport(console, error);
        status = error.number;
    }
    session.end({console.cursorRow, console.cursorColumn, true});
    return status;
}
