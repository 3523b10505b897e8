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

// Whether a key waits to be taken by pollKey (or the terminal asks to be looked at); never waits.
bool keyWaiting(KeyboardState& keyboard);

// Acts on a pending break request: discards every waiting key and ends the program.
void checkBreak(KeyboardState& keyboard);

// The one-line report of a run-time error: "Error", the number, " at pgm-ctr:" and the location.
Text errorReport(const RuntimeError& error);

// Writes the one-line report of a run-time error at the cursor, in light grey on black.
void writeErrorReport(ConsoleState& console, const RuntimeError& error);

// Ends the program: travels up to the top level as ProgramEnd, where the tones are played out,
// the cursor is put back and the terminal given back as it was found.
[[noreturn]] void endProgram();

// The keyboard of a run, for as long as the object lives: Ctrl+C is the break key and sets
// keyboard.breakRequested, and the terminal's keys are read into the keyboard queue as they
// arrive. The destructor puts the previous Ctrl+C handler back and discards the keys that
// still wait. Made before the terminal session and so ended after it, Ctrl+C cannot stop the
// program while the terminal is being given back.
class KeyboardInput {
  public:
    explicit KeyboardInput(KeyboardState& keyboard);
    ~KeyboardInput() noexcept;
    KeyboardInput(const KeyboardInput&) = delete;
    KeyboardInput& operator=(const KeyboardInput&) = delete;

    // False when standard input is not a terminal: no key will come.
    bool readsTerminal() const { return readsTerminal_; }

  private:
    bool readsTerminal_ = false;
};

}  // namespace zelkpick
