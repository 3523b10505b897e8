#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "console/keyboard_state.h"
#include "console/random_state.h"
#include "console/run_error.h"
#include "console/text.h"

namespace zelkpick {

// The length of one clock tick in seconds: the double nearest to 65,536 / 1,193,180.
inline constexpr double secondsPerTick = 0.05492549321979919;

// Seconds since midnight of the time-of-day clock, in steps of one tick.
double secondsSinceMidnight();

// The time of day of the same clock as "hh:mm:ss".
Text timeOfDayText();

// Sets the time-of-day clock from "hh:mm:ss"; error 5 for a text it does not accept.
Flow setTimeOfDay(KeyboardState& keyboard, const Text& text);

// setTimeOfDay with "00:00:00", which is always accepted: the clock restarts from midnight.
void restartClockAtMidnight();

// Seconds of a steady clock that never jumps, for timing a run; only differences mean anything.
double steadySeconds();

// When, on the steady clock, secondsSinceMidnight next changes: the start of the next tick.
double steadySecondsOfNextTick();

// Rounds to the nearest integer, halfway cases to even; a result that the destination cannot
// hold records error 6 and gives 0.
template <class Integer>
Integer roundToInteger(KeyboardState& keyboard, long double value) {
    const long double rounded = std::nearbyint(value);
    if (!(rounded >= static_cast<long double>(std::numeric_limits<Integer>::min()) &&
          rounded <= static_cast<long double>(std::numeric_limits<Integer>::max()))) {
        recordPendingError(keyboard, errorOverflow);
        return 0;
    }
    return static_cast<Integer>(rounded);
}

}  // namespace zelkpick
