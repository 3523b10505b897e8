#pragma once

#include <cstdint>

namespace zelkpick {

// What the program does with a signal.
enum class SignalRole : std::uint8_t {
    none,      // left as the program found it: its default does not end the program, or it
               // cannot be caught (SIGKILL, SIGSTOP)
    breakKey,  // SIGINT, Ctrl+C: noted for the program's thread
    resize,    // SIGWINCH: noted, the screen is drawn again
    resume,    // SIGCONT: noted, the terminal is set up and drawn again
    stop,      // SIGTSTP, Ctrl+Z: the terminal given back until the program continues
    ending,    // every other signal whose default ends the program, the real-time ones and
               // those of a crash included: the terminal given back, then the default
};

SignalRole signalRole(int signal) noexcept;

// One past the highest signal number that may have a role.
int signalLimit() noexcept;

}  // namespace zelkpick
