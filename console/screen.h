#pragma once

#include <cstdint>
#include <optional>

#include "console/console_state.h"
#include "console/keyboard_state.h"
#include "console/text.h"

namespace zelkpick {

// Colour attributes that the program's screens use.
inline constexpr std::uint8_t attributeGreyOnBlack = 0x07;
inline constexpr std::uint8_t attributeGreyOnBlue = 0x17;
inline constexpr std::uint8_t attributeRedOnCyan = 0x34;
inline constexpr std::uint8_t attributeGreyOnRed = 0x47;

// Every operation takes effect on the screen at once (presentConsole after each). Those that
// take the keyboard may end the program: a run-time error for an argument out of range, the
// break key before a text or number is written.
void clearScreen(ConsoleState& console);
Flow setColour(ConsoleState& console, KeyboardState& keyboard,
               std::optional<std::int16_t> foreground, std::optional<std::int16_t> background);
Flow locate(ConsoleState& console, KeyboardState& keyboard, std::optional<std::int16_t> row,
            std::optional<std::int16_t> column);
// One output item: the break check, a new line first unless the item fits on the rest of the
// row, then each character as writeCharacters stores it.
Flow writeText(ConsoleState& console, KeyboardState& keyboard, const Text& text);
// numberText of the value and one blank, as one item; error 6 for an infinity or NaN.
Flow writeNumber(ConsoleState& console, KeyboardState& keyboard, double value);
void newLine(ConsoleState& console);
void writeBlanks(ConsoleState& console, std::int16_t count);

// The characters alone, without the new line for an item that does not fit and without the break
// test: each character stored at the cursor or acted on as a control character. Used by
// readNumber's prompt and echo and by the error report.
void writeCharacters(ConsoleState& console, const Text& characters);

// Shows the current cells and cursor on the terminal.
void presentConsole(const ConsoleState& console);

// Between steps that show nothing (the batches of draws): a redraw that a resize or a continue
// asked for, and the bells that are due. Cheap when there is none.
void attendScreen(const ConsoleState& console);

// Lets the seconds pass; the terminal's keys keep arriving with their gaps meanwhile.
void pauseConsole(const ConsoleState& console, double seconds);

}  // namespace zelkpick
