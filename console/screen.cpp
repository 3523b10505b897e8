#include "console/screen.h"

namespace zelkpick {

// Placeholder until the text screen is built.
void clearScreen(ConsoleState&) {}
void setColour(ConsoleState&, std::optional<std::int16_t>, std::optional<std::int16_t>) {}
void locate(ConsoleState&, std::optional<std::int16_t>, std::optional<std::int16_t>) {}
void writeText(ConsoleState&, KeyboardState&, const Text&) {}
void writeNumber(ConsoleState&, KeyboardState&, double) {}
void newLine(ConsoleState&) {}
void writeBlanks(ConsoleState&, std::int16_t) {}
void writeCharacters(ConsoleState&, const Text&) {}
void presentConsole(const ConsoleState& console) {
    presentCells(console.cells, {console.cursorRow, console.cursorColumn, console.cursorShown});
}

}  // namespace zelkpick
