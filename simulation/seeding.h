#pragma once

#include <optional>

#include "console/random_state.h"

namespace zelkpick {

// The seeding phase: the time of day before the reset (or the given seed) seeds the generator,
// then the clock restarts from 00:00:00 to count the running time. Returns the seed used.
double seedAndResetClock(RandomState& random, std::optional<double> seed);

}  // namespace zelkpick
