#pragma once

#include <cstdint>

#include "console/keyboard_state.h"
#include "console/run_error.h"
#include "console/screen.h"
#include "console/text.h"

namespace zelkpick {

// Writes the prompt, "?" and a blank, lets the user type and edit a line, makes a new line on
// Enter and returns the value of the number at the start of the line (0 when there is none).
long double readNumber(ConsoleState& console, KeyboardState& keyboard, const Text& prompt);

// Reads and edits typedLine until Enter; the cursor is shown while the line is typed.
void editLine(ConsoleState& console, KeyboardState& keyboard);

// The value of the number at the start of a typed line, in extended precision.
long double parseNumber(const Text& line);

// The next waiting key as a text of 1 or 2 characters, or the empty text; never waits.
Text pollKey(KeyboardState& keyboard);

// Acts on a pending break request: discards every waiting key and ends the program.
void checkBreak(KeyboardState& keyboard);

// Writes the one-line report of a run-time error at the cursor, in light grey on black.
void writeErrorReport(ConsoleState& console, const RuntimeError& error);

// Ends the program: travels up to the top level as ProgramEnd, where the tones are played out,
// the cursor is put back and the terminal given back as it was found.
[[noreturn]] void endProgram();

}  // namespace zelkpick
