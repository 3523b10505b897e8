#include "console/platform/fresh_seed.h"

#include <sys/random.h>
#include <time.h>

namespace zelkpick {

std::uint64_t freshSeed() noexcept {
    std::uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed))
        return seed;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds and seconds spread over the word, so that runs a second apart differ widely.
    return (static_cast<std::uint64_t>(now.tv_sec) * 0x9e3779b97f4a7c15u) ^
           static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace zelkpick
