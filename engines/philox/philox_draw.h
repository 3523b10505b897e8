#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "game/game.h"

namespace zelkpick {

// Numbers 1 to 127 as bits: number n is bit n of low for n < 64, else bit n - 64 of high.
struct NumberSet {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    friend bool operator==(const NumberSet&, const NumberSet&) = default;
};

inline NumberSet numberBit(int number) {
    return number < 64 ? NumberSet{std::uint64_t{1} << number, 0}
                       : NumberSet{0, std::uint64_t{1} << (number - 64)};
}

inline int commonCount(const NumberSet& a, const NumberSet& b) {
    return std::popcount(a.low & b.low) + std::popcount(a.high & b.high);
}

// The philox generator's draw rule. Draw i of the run with seed s is made from 16-bit
// fractions f0, f1, ...: block b of the draw is Random123's philox4x32 (ten rounds) with key
// (s mod 2^32, s div 2^32) and counter (i mod 2^32, i div 2^32, b, 0); its words w0..w3 give the
// fractions f(8b + 2j) = w_j mod 2^16 and f(8b + 2j + 1) = w_j div 2^16. A fraction f becomes a
// number from a pool 1..P by Lemire's rule without bias: with m = f P, the fraction is
// refused when m mod 2^16 < 2^16 mod P, else the number is 1 + m div 2^16. The draw takes the
// fractions in order: refused ones and numbers already in the draw are skipped, until it holds K
// main numbers from 1..N, then E extra numbers from 1..M.
inline constexpr int fractionsPerBlock = 8;
inline constexpr int mostNumbers = 196;  // 98 main and 98 extra numbers

using PhiloxBlock = std::array<std::uint32_t, 4>;

// Random123's philox4x32 with ten rounds, for the key (seed mod 2^32, seed div 2^32).
PhiloxBlock philoxWords(const PhiloxBlock& counter, std::uint64_t seed);

// The four words of block `block` of draw `index`.
inline PhiloxBlock philoxBlock(std::uint64_t seed, std::uint64_t index, std::uint32_t block) {
    return philoxWords(
        {static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(index >> 32), block, 0},
        seed);
}

// The fractions a fraction f is refused below, for a pool of `pool` numbers: 2^16 mod pool.
inline constexpr std::uint32_t refusedBelow(int pool) {
    return (std::uint32_t{1} << 16) % static_cast<std::uint32_t>(pool);
}

// The number (1..pool) of fraction f, or 0 when the fraction is refused.
inline int numberOfFraction(std::uint32_t fraction, int pool) {
    const std::uint32_t m = fraction * static_cast<std::uint32_t>(pool);
    return (m & 0xffffu) < refusedBelow(pool) ? 0 : 1 + static_cast<int>(m >> 16);
}

// One draw, in the order its numbers came, with the fractions it took.
struct PhiloxDraw {
    std::array<std::uint8_t, mostNumbers> numbers{};  // K main numbers, then E extra numbers
    NumberSet main;
    NumberSet extra;
    std::uint32_t fractions = 0;  // refused and repeated fractions included
};

PhiloxDraw drawPhilox(const Game& game, std::uint64_t seed, std::uint64_t index);

}  // namespace zelkpick
