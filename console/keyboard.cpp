#include "console/keyboard.h"

#include "console/format.h"
#include "console/platform/attention.h"
#include "console/platform/keyboard_input.h"

namespace zelkpick {

Text pollKey(KeyboardState& keyboard) {
    if (!keyboard.lookaheadKey) {
        if (const std::optional<KeyCode> code = takeWaitingKey()) {
            keyboard.lookaheadKey = Key{code->character, code->scanCode};
        }
    }
    if (!keyboard.lookaheadKey) return {};
    checkBreak(keyboard);
    const Key key = *keyboard.lookaheadKey;
    keyboard.lookaheadKey.reset();
    // Keys without a character are handed out as character 0 and the scan code.
    if (key.character != 0) return Text(1, static_cast<char>(key.character));
    return Text{'\0', static_cast<char>(key.scanCode)};
}

bool keyWaiting(KeyboardState& keyboard) {
    return keyboard.lookaheadKey.has_value() || platformAttention != 0;
}

void checkBreak(KeyboardState& keyboard) {
    if (keyboard.breakRequested == 0) return;
    keyboard.breakRequested = 0;
    keyboard.lookaheadKey.reset();
    discardWaitingKeys();
    endProgram();
}

Text errorReport(const RuntimeError& error) {
    // Two blanks stand between the number and "at": the one after the number, and the one
    // that begins " at pgm-ctr:".
    return "Error" + numberText(error.number) + " " + " at pgm-ctr:" + numberText(error.location);
}

void writeErrorReport(ConsoleState& console, const RuntimeError& error) {
    console.attribute = attributeGreyOnBlack;
    writeCharacters(console, "\r" + errorReport(error) + " ");
}

void endProgram() {
    throw ProgramEnd{0};
}

KeyboardInput::KeyboardInput(KeyboardState& keyboard) {
    installBreakKey(&keyboard.breakRequested);
    readsTerminal_ = openKeyboardReader();
}

KeyboardInput::~KeyboardInput() noexcept {
    closeKeyboardReader();
    removeBreakKey();
}

}  // namespace zelkpick
