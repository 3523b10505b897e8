/*
 * Seeds the generator before restarting the clock; the clock is read even when a seed is given.
 */
#include "simulation/seeding.h"

#include "console/clock_random.h"

namespace zelkpick {

double seedAndResetClock(RandomState& random, std::optional<double> seed) {
    const double seedUsed = seed.value_or(secondsSinceMidnight());
    seedRandom(random, seedUsed);
    restartClockAtMidnight();
    return seedUsed;
}

}  // namespace zelkpick
