#include "console/keyboard.h"
#include "console/platform/keyboard_input.h"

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

// The next key, typed ahead or yet to come. The break key ends the program throughout the
// wait and right before the key is taken.
Key waitForKey(KeyboardState& keyboard) {
    for (;;) {
        checkBreak(keyboard);
        if (!keyboard.lookaheadKey) {
            if (const std::optional<KeyCode> code = takeWaitingKey()) {
                keyboard.lookaheadKey = Key{code->character, code->scanCode};
            }
        }
        if (keyboard.lookaheadKey) {
            checkBreak(keyboard);
            const Key key = *keyboard.lookaheadKey;
            keyboard.lookaheadKey.reset();
            return key;
        }
        // No key will ever come when the terminal is gone: the program ends as on the break key.
        if (!waitForKeyboard()) endProgram();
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

long double readNumber(ConsoleState& console, KeyboardState& keyboard, const Text& prompt) {
    writeCharacters(console, prompt + "? ");
    editLine(console, keyboard);
    writeCharacters(console, "\r");
    return parseNumber(keyboard.typedLine);
}

void editLine(ConsoleState& console, KeyboardState& keyboard) {
    keyboard.typedLine.clear();
    const bool showCursor = !console.cursorShown;
    if (showCursor) {
        console.cursorShown = true;
        presentConsole(console);
    }
    for (Key key = waitForKey(keyboard); key.character != 13; key = waitForKey(keyboard)) {
        actOnKey(console, keyboard, key);
    }
    if (showCursor) {
        console.cursorShown = false;
        presentConsole(console);
    }
}

}  // namespace zelkpick
