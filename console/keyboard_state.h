#pragma once

#include <cstdint>
#include <optional>

#include "console/platform/key_decoder.h"
#include "console/text.h"

namespace zelkpick {

class KeyInput;

// What a console operation that may end the program tells its caller: go on, or stop here
// because the program ends (the reason is recorded in KeyboardState::stop). Callers return at
// the first stop.
enum class [[nodiscard]] Flow : std::uint8_t{goOn, stop};

inline bool stopped(Flow flow) {
    return flow == Flow::stop;
}

enum class StopReason : std::uint8_t {
    none,
    six,           // the refresh after a draw that matched all six
    breakKey,      // checkBreak acted on a break request
    terminalGone,  // no key can ever come: the terminal hung up while the program waited
    runtimeError,  // a raised run-time error, whose report main writes
};

// How the run ended, recorded once by endProgram or raiseRuntimeError.
struct ProgramStop {
    StopReason reason = StopReason::none;
    std::int16_t errorNumber = 0;
    std::uint32_t location = 0;
};

struct KeyboardState {
    // A key already taken from the keyboard queue to see whether one waits, not yet handed out.
    std::optional<Key> lookaheadKey;
    // The line being typed in readNumber: printable characters 32 to 126, at most 255.
    Text typedLine;
    // Set from the break key's signal when checkBreak looks, cleared when it acts.
    bool breakRequested = false;
    // A real-arithmetic error recorded during the current step, 0 when none.
    std::int16_t pendingError = 0;
    // Set at the end of the run; once set, nothing more of the program runs.
    ProgramStop stop;
    // The terminal's keys; none when a test types nothing.
    KeyInput* input = nullptr;
};

// Records an error of real arithmetic; the first one recorded in a step is the one reported.
inline void recordPendingError(KeyboardState& keyboard, std::int16_t number) {
    if (keyboard.pendingError == 0) keyboard.pendingError = number;
}

// The end of the program: records why (the first stop recorded stands) and returns Flow::stop.
Flow endProgram(KeyboardState& keyboard, StopReason reason);

// Raises a run-time error: records it as the stop, for main to report.
Flow raiseRuntimeError(KeyboardState& keyboard, std::int16_t number, std::uint32_t location);

// After a step of real arithmetic: a recorded error is raised with that step's location.
Flow raisePendingError(KeyboardState& keyboard, std::uint32_t location);

// Acts on a pending break request: discards every waiting key and ends the program.
Flow checkBreak(KeyboardState& keyboard);

}  // namespace zelkpick
