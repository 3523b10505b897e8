#pragma once

#include <string_view>

#include "console/platform/byte_builder.h"

namespace zelkpick {

// Every escape sequence the program sends to the terminal.

// The terminal set up for the program, one sequence per line.
inline constexpr std::string_view terminalSetup =
    "\x1b[?25l"  // hide the cursor: the cells show the output position, not the cursor
    "\x1b[?7l";  // autowrap off: a glyph in the last column never scrolls the terminal

// The terminal given back, undoing the setup line by line, and the colours the cells left.
inline constexpr std::string_view terminalRestore =
    "\x1b[?7h"    // autowrap on again
    "\x1b[0m"     // the terminal's default colours, no blink
    "\x1b(B"      // ASCII characters, should an update have stopped in the line-drawing set
    "\x1b[?25h";  // the cursor shown again, as a terminal shows it unless told otherwise

// Default colours, then the whole terminal blank in them: nothing outside the grid is left.
inline constexpr std::string_view eraseTerminal = "\x1b[0m\x1b[2J";
inline constexpr std::string_view showCursor = "\x1b[?25h";
inline constexpr std::string_view hideCursor = "\x1b[?25l";
// Designate the terminal's first character set (G0): DEC special graphics, where "lqkxmj" draw a
// box, or ASCII again. Used where the locale's character set is not UTF-8.
inline constexpr std::string_view selectLineDrawing = "\x1b(0";
inline constexpr std::string_view selectAscii = "\x1b(B";
// The bell, where no sound device plays the tone.
inline constexpr std::string_view terminalBell = "\a";

// The control sequence introducer, with which cursor moves and renditions begin.
inline constexpr std::string_view controlIntroducer = "\x1b[";
inline constexpr std::string_view graphicRenditionFinal = "m";  // ESC [ p ; p ... m

// Parameters of a graphic rendition (SGR).
namespace rendition {
inline constexpr unsigned reset = 0;
inline constexpr unsigned blinkOn = 5;
inline constexpr unsigned blinkOff = 25;
inline constexpr unsigned foregroundBase = 30;        // 30-37 for the first eight colours
inline constexpr unsigned backgroundBase = 40;        // 40-47
inline constexpr unsigned brightForegroundBase = 90;  // 90-97, bright without bold
inline constexpr unsigned brightBackgroundBase = 100;
inline constexpr unsigned foregroundRgb = 38;  // 38;2;R;G;B
inline constexpr unsigned backgroundRgb = 48;  // 48;2;R;G;B
inline constexpr unsigned rgbSelector = 2;
}  // namespace rendition

// The cursor to a cell: ESC [ row ; column H.
template <std::size_t Capacity>
void appendCursorPosition(ByteBuilder<Capacity>& out, unsigned row, unsigned column) noexcept {
    out.append(controlIntroducer);
    out.appendNumber(row);
    out.append(";");
    out.appendNumber(column);
    out.append("H");
}

}  // namespace zelkpick
