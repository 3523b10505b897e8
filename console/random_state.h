#pragma once

#include <cstdint>

namespace zelkpick {

// The program's generator: a 32-bit linear congruential state, stepped once a fraction.
struct RandomState {
    std::uint32_t state = 0;
};

inline constexpr std::uint32_t randomMultiplier = 0x08088405u;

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

}  // namespace zelkpick
