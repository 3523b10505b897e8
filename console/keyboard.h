#pragma once

#include <cstdint>
#include <optional>

#include "console/keyboard_state.h"
#include "console/screen.h"
#include "console/text.h"

namespace zelkpick {

// Writes the prompt, "?" and a blank, lets the user type and edit a line, makes a new line on
// Enter and gives the value of the number at the start of the line (0 when there is none).
// Stops on the break key and when the terminal goes away while the program waits.
Flow readNumber(ConsoleState& console, KeyboardState& keyboard, const Text& prompt,
                long double& value);

// Reads and edits typedLine until Enter; the cursor is shown while the line is typed.
Flow editLine(ConsoleState& console, KeyboardState& keyboard);

// The value of the number at the start of a typed line, in extended precision.
long double parseNumber(const Text& line);

// The next waiting key as a text of 1 or 2 characters, or the empty text; never waits. Stops
// on the break key when a key is there to take.
Flow pollKey(KeyboardState& keyboard, Text& key);

// The next key, from the look-ahead or the terminal, or none; never waits. The break key is
// acted on right before a key is taken.
Flow takeKey(KeyboardState& keyboard, std::optional<Key>& key);

// Whether a key waits, in the look-ahead or on the terminal; looks without waiting.
bool keyWaiting(KeyboardState& keyboard);

// Lets the time pass until the steady clock reaches the seconds, reading keys as they come and
// looking after the screen meanwhile (a redraw, the bells); keys that wait stay waiting. The
// break key ends the program at once: throughout the wait, and at its start even when the time
// has already come.
Flow waitUntil(ConsoleState& console, KeyboardState& keyboard, double steadySeconds);

// Ends the program when the last look at the terminal found it gone (hung up while SIGHUP is
// ignored, as under nohup): a loop that never waits for a key asks after each look.
Flow checkTerminal(KeyboardState& keyboard);

// The one-line report of a run-time error: "Error", the number, " at pgm-ctr:" and the location.
Text errorReport(std::int16_t number, std::uint32_t location);

// Writes the one-line report of a run-time error at the cursor, in light grey on black.
void writeErrorReport(ConsoleState& console, const ProgramStop& error);

// The exit status when the terminal went away: that of a hang-up, 128 + SIGHUP, as the shell
// shows for a program that SIGHUP ends.
inline constexpr int terminalGoneStatus = 129;

// What the end of the run leaves to do before the terminal is given back: the report of a
// run-time error. Returns the exit status: the error's number, terminalGoneStatus when the
// terminal went away, otherwise 0.
int reportStop(ConsoleState& console, const ProgramStop& stop);

}  // namespace zelkpick
