#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "console/keyboard_state.h"
#include "console/run_error.h"
#include "console/text.h"

namespace zelkpick {

// The length of one clock tick in seconds: the double nearest to 65,536 / 1,193,180.
inline constexpr double secondsPerTick = 0.05492549321979919;

// The generator: a 32-bit linear congruential state, advanced once per fraction.
struct RandomState {
    std::uint32_t state = 0;
};

inline constexpr std::uint32_t randomMultiplier = 0x08088405u;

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

// The state becomes the bits of x rounded to single precision.
void seedRandom(RandomState& random, double x);

inline std::uint32_t stepRandom(std::uint32_t state) {
    return state * randomMultiplier + 1u;
}

// A fraction 0 <= r < 1 with 31 significant bits: the top 31 bits of the stepped state.
inline double randomFraction(RandomState& random) {
    random.state = stepRandom(random.state);
    return static_cast<double>(random.state >> 1) * (1.0 / 2147483648.0);
}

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
