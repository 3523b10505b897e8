#pragma once

#include <optional>

namespace zelkpick {

struct TerminalSize {
    int rows;
    int columns;
};

// The size of the terminal on standard output; nothing when it is not a terminal. A terminal
// that does not tell its size is taken as 80 by 25.
std::optional<TerminalSize> terminalSize();

// Whether another process group has the terminal on the descriptor: the program runs in the
// background. False for a descriptor that is no terminal and for a terminal that hung up.
bool otherGroupHasTerminal(int fd) noexcept;

// A program started in the background whose SIGTTOU is ignored or blocked (the signal door's
// backgroundOutputStopIsOff) waits here, looking every tenth of a second, until it is in the
// foreground, so that it never changes the modes under the shell (which would put them back
// after the program, undoing its restore). Where SIGTTOU is left to stop it, the first change of
// the modes stops it, as job control expects.
void awaitForegroundStart(bool backgroundOutputStopOff);

// Saves the terminal's modes and sets the program's: keys one at a time without echo, Ctrl+C
// and Ctrl+Z still signals, Enter as CR, no flow control; then writes the setup sequences.
// False when standard input is not a terminal.
bool takeTerminal();

// Sets the program's modes and sequences again after the program was stopped and continued.
void retakeTerminal();

// Where the output position is, so that a restore from a signal handler leaves the cursor there.
void noteOutputPosition(int row, int column) noexcept;

// Gives the terminal back as it was found, once: the cursor at the output position and shown,
// autowrap on, default colours, and the saved modes, discarding keys typed meanwhile. Calls
// only write and tcsetattr, so signal handlers and atexit use it too.
void restoreTerminal() noexcept;

// For a stop by Ctrl+Z, from its signal handler: gives the terminal back as restoreTerminal
// does, and true when it was the program's.
bool releaseTerminalForStop() noexcept;
// After the continue, from the same handler: the program's modes again (the sequences follow
// from the program's thread).
void resumeTerminalModes() noexcept;

}  // namespace zelkpick
