/*
 * Reports a run-time error by throwing its number and place.
 */
#include "console/run_error.h"

namespace zelkpick {

void raiseRuntimeError(std::int16_t number, std::uint32_t location) {
    throw RuntimeError{number, location};
}

}  // namespace zelkpick
