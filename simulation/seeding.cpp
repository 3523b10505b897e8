#include "simulation/seeding.h"

namespace zelkpick {

double seedAndResetClock(RandomState& random, KeyboardState& keyboard, std::optional<double> seed) {
    const double seedUsed = seed.value_or(secondsSinceMidnight());
    seedRandom(random, seedUsed);
    // The text is always accepted; were it not, the stop is recorded in the keyboard's record.
    static_cast<void>(setTimeOfDay(keyboard, "00:00:00"));
    return seedUsed;
}

}  // namespace zelkpick
