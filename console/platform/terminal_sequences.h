#pragma once

#include <string_view>

namespace zelkpick {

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

}  // namespace zelkpick
