#pragma once

#include <cstdint>

#include "console/random_state.h"

namespace zelkpick {

// The generator stepped k times is one multiply and add: s(n + k) = A(k) s(n) + C(k) mod 2^32,
// with A(k) = a^k and C(k) = a^(k-1) + ... + a + 1 for the generator's multiplier a.
struct GeneratorJump {
    std::uint32_t multiplier = 1;  // A(k)
    std::uint32_t increment = 0;   // C(k)
};

// First `first`, then `second`.
constexpr GeneratorJump thenJump(const GeneratorJump& first, const GeneratorJump& second) {
    return {first.multiplier * second.multiplier,
            first.increment * second.multiplier + second.increment};
}

// The jump of `steps` fractions, by squaring: usable at compile time for fixed strides.
constexpr GeneratorJump generatorJump(std::uint64_t steps) {
    GeneratorJump result;
    GeneratorJump power{randomMultiplier, 1};
    for (; steps != 0; steps >>= 1) {
        if (steps & 1) result = thenJump(result, power);
        power = thenJump(power, power);
    }
    return result;
}

constexpr std::uint32_t jumped(std::uint32_t state, const GeneratorJump& jump) {
    return state * jump.multiplier + jump.increment;
}

// The generator state after `steps` more fractions.
constexpr std::uint32_t jumpState(std::uint32_t state, std::uint64_t steps) {
    return jumped(state, generatorJump(steps));
}

// A number of a pool of `pool` in integers, for the state already stepped: 1 + floor(pool r)
// with r the top 31 bits of the state over 2^31, that is 1 + floor(pool (state with bit 0
// cleared) / 2^32). Exact, since the product of a pool below 2^21 and a 31-bit fraction is exact
// in double precision.
constexpr int poolDrawNumber(std::uint32_t steppedState, std::uint32_t pool) {
    return 1 + static_cast<int>((static_cast<std::uint64_t>(steppedState & ~1u) * pool) >> 32);
}

// drawNumber in integers: a number of the program's pool of 46.
constexpr int integerDrawNumber(std::uint32_t steppedState) {
    return poolDrawNumber(steppedState, 46u);
}

}  // namespace zelkpick
