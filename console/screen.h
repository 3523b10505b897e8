#pragma once

#include <cstdint>
#include <optional>

#include "console/keyboard_state.h"
#include "console/platform/display.h"
#include "console/text.h"
#include "console/tone_queue.h"

namespace zelkpick {

struct ConsoleState {
    std::uint8_t attribute = 0x07;  // light grey on black
    std::int16_t cursorRow = 1;     // 1-25
    std::int16_t cursorColumn = 1;  // 1-80
    bool cursorShown = false;
    ToneQueue toneQueue;
    ScreenCells cells;  // the display memory
};

// Colour attributes that the program's screens use.
inline constexpr std::uint8_t attributeGreyOnBlack = 0x07;
inline constexpr std::uint8_t attributeGreyOnBlue = 0x17;
inline constexpr std::uint8_t attributeRedOnCyan = 0x34;
inline constexpr std::uint8_t attributeGreyOnRed = 0x47;

// Every operation takes effect on the screen at once (presentCells after each).
void clearScreen(ConsoleState& console);
void setColour(ConsoleState& console, std::optional<std::int16_t> foreground,
               std::optional<std::int16_t> background);
void locate(ConsoleState& console, std::optional<std::int16_t> row,
            std::optional<std::int16_t> column);
// One output item: the break check, a new line first unless the item fits on the rest of the
// row, then each character as writeCharacters stores it.
void writeText(ConsoleState& console, KeyboardState& keyboard, const Text& text);
// numberText of the value and one blank, as one item.
void writeNumber(ConsoleState& console, KeyboardState& keyboard, double value);
void newLine(ConsoleState& console);
void writeBlanks(ConsoleState& console, std::int16_t count);

// The characters alone, without the new line for an item that does not fit and without the break
// test: each character stored at the cursor or acted on as a control character. Used by
// readNumber's prompt and echo and by the error report.
void writeCharacters(ConsoleState& console, const Text& characters);

// Shows the current cells and cursor on the terminal.
void presentConsole(const ConsoleState& console);

}  // namespace zelkpick
