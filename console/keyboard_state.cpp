#include "console/keyboard_state.h"

#include "console/run_error.h"

namespace zelkpick {

void checkPendingError(KeyboardState& keyboard, std::uint32_t location) {
    if (keyboard.pendingError == 0) return;
    const std::int16_t number = keyboard.pendingError;
    keyboard.pendingError = 0;
    raiseRuntimeError(number, location);
}

}  // namespace zelkpick
