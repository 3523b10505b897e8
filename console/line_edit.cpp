#include <limits>

#include "console/keyboard.h"
#include "console/platform/key_input.h"
#include "console/platform/terminal.h"

namespace zelkpick {

namespace {

constexpr std::size_t longestLine = 255;

// One cell back, across the start of a row to column 80 of the row above; the top-left cell
// stays.
void moveCursorLeft(ConsoleState& console) {
    if (console.cursorColumn > 1) {
        --console.cursorColumn;
    } else if (console.cursorRow > 1) {
        --console.cursorRow;
        console.cursorColumn = screenColumns;
    }
}

void eraseLastCharacter(ConsoleState& console, KeyboardState& keyboard) {
    moveCursorLeft(console);
    writeCharacters(console, " ");
    moveCursorLeft(console);
    presentConsole(console);
    keyboard.typedLine.pop_back();
}

// Sleeps until a key may be there, looking after the terminal meanwhile: a redraw when one is
// asked for, a bell when one is due. No key will ever come when the terminal is gone: the
// program ends as on the break key.
Flow awaitKey(ConsoleState& console, KeyboardState& keyboard) {
    const double until = console.terminal != nullptr ? console.terminal->nextBellSeconds()
                                                     : std::numeric_limits<double>::infinity();
    const bool canArrive = keyboard.input != nullptr && keyboard.input->wait(until);
    presentConsole(console);
    return canArrive ? Flow::goOn : endProgram(keyboard, StopReason::terminalGone);
}

// The next key, typed ahead or yet to come. The break key ends the program throughout the
// wait and right before the key is taken.
Flow waitForKey(ConsoleState& console, KeyboardState& keyboard, Key& key) {
    for (;;) {
        if (stopped(checkBreak(keyboard))) return Flow::stop;
        std::optional<Key> taken;
        if (stopped(takeKey(keyboard, taken))) return Flow::stop;
        if (taken) {
            key = *taken;
            return Flow::goOn;
        }
        if (stopped(awaitKey(console, keyboard))) return Flow::stop;
    }
}

void actOnKey(ConsoleState& console, KeyboardState& keyboard, Key key) {
    const std::uint8_t c = key.character;
    if (c >= 32 && c <= 126) {
        if (keyboard.typedLine.size() < longestLine) {  // a full line takes no more, silently
            keyboard.typedLine.push_back(static_cast<char>(c));
            writeCharacters(console, Text(1, static_cast<char>(c)));
        }
    } else if (c == 8 || (c == 0 && key.scanCode == scan::left)) {
        if (!keyboard.typedLine.empty()) eraseLastCharacter(console, keyboard);
    } else if (c == 27) {
        while (!keyboard.typedLine.empty())
            eraseLastCharacter(console, keyboard);
    }
    // Every other key is ignored.
}

}  // namespace

Flow readNumber(ConsoleState& console, KeyboardState& keyboard, const Text& prompt,
                long double& value) {
    writeCharacters(console, prompt + "? ");
    if (stopped(editLine(console, keyboard))) return Flow::stop;
    writeCharacters(console, "\r");
    value = parseNumber(keyboard.typedLine);
    return Flow::goOn;
}

Flow editLine(ConsoleState& console, KeyboardState& keyboard) {
    keyboard.typedLine.clear();
    const bool showCursor = !console.cursorShown;
    if (showCursor) {
        console.cursorShown = true;
        presentConsole(console);
    }
    Key key;
    for (;;) {
        if (stopped(waitForKey(console, keyboard, key))) return Flow::stop;
        if (key.character == 13) break;
        actOnKey(console, keyboard, key);
    }
    if (showCursor) {
        console.cursorShown = false;
        presentConsole(console);
    }
    return Flow::goOn;
}

}  // namespace zelkpick
