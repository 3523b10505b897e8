#include "console/keyboard.h"

namespace zelkpick {

// Placeholder until keyboard input is built.
long double readNumber(ConsoleState&, KeyboardState&, const Text&) {
    return 0;
}
void editLine(ConsoleState&, KeyboardState&) {}
long double parseNumber(const Text&) {
    return 0;
}
Text pollKey(KeyboardState&) {
    return {};
}
void checkBreak(KeyboardState&) {}
void writeErrorReport(ConsoleState&, const RuntimeError&) {}
void endProgram() {
    throw ProgramEnd{0};
}

}  // namespace zelkpick
