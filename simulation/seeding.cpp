#include "simulation/seeding.h"

#include "simulation/error_locations.h"

namespace zelkpick {

double seedAndResetClock(RandomState& random, KeyboardState& keyboard, std::optional<double> seed) {
    const double timeOfDay = secondsSinceMidnight();
    checkPendingError(keyboard, location::readClock);
    const double seedUsed = seed.value_or(timeOfDay);
    seedRandom(random, seedUsed);
    setTimeOfDay("00:00:00");
    return seedUsed;
}

}  // namespace zelkpick
