#pragma once

#include <csignal>
#include <cstdint>
#include <optional>

#include "console/text.h"

namespace zelkpick {

// A key as the keyboard reports it: a character code (0 for keys without a character, such as
// the cursor and function keys) and the PC scan code.
struct Key {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

struct KeyboardState {
    // A key already taken from the keyboard queue to see whether one waits, not yet handed out.
    std::optional<Key> lookaheadKey;
    // The line being typed in readNumber: printable characters 32 to 126, at most 255.
    Text typedLine;
    // Set by the break key's signal handler, cleared by checkBreak.
    volatile std::sig_atomic_t breakRequested = 0;
    // A real-arithmetic error recorded during the current step, 0 when none.
    std::int16_t pendingError = 0;
};

// Records an error of real arithmetic; the first one recorded in a step is the one reported.
inline void recordPendingError(KeyboardState& keyboard, std::int16_t number) {
    if (keyboard.pendingError == 0) keyboard.pendingError = number;
}

// Made after every step of the Simulation: reports a recorded error with that step's location.
void checkPendingError(KeyboardState& keyboard, std::uint32_t location);

}  // namespace zelkpick
