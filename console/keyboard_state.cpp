/*
 * Records why the run ends and gives callers the Flow::stop to pass on. The first reason stands,
 * so a stop met later cannot replace it. Arithmetic errors wait in pendingError until
 * raisePendingError adds a location.
 */
#include "console/keyboard_state.h"

#include "console/platform/key_input.h"
#include "console/run_error.h"

namespace zelkpick {

Flow endProgram(KeyboardState& keyboard, StopReason reason) {
    if (keyboard.stop.reason == StopReason::none) keyboard.stop.reason = reason;
    return Flow::stop;
}

Flow raiseRuntimeError(KeyboardState& keyboard, std::int16_t number, std::uint32_t location) {
    if (keyboard.stop.reason == StopReason::none) {
        keyboard.stop = {StopReason::runtimeError, number, location};
    }
    return Flow::stop;
}

Flow raisePendingError(KeyboardState& keyboard, std::uint32_t location) {
    if (keyboard.pendingError == 0) return Flow::goOn;
    const std::int16_t number = keyboard.pendingError;
    // Cleared before raising, so one recorded error is raised only once.
    keyboard.pendingError = 0;
    return raiseRuntimeError(keyboard, number, location);
}

Flow checkBreak(KeyboardState& keyboard) {
    if (keyboard.input != nullptr && keyboard.input->takeBreakSignal())
        keyboard.breakRequested = true;
    if (!keyboard.breakRequested) return Flow::goOn;
    keyboard.breakRequested = false;
    // This key has already left the input's queue, so discarding the queue would not remove it.
    keyboard.lookaheadKey.reset();
    if (keyboard.input != nullptr) keyboard.input->discard();
    return endProgram(keyboard, StopReason::breakKey);
}

}  // namespace zelkpick
