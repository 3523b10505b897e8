#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "engines/generator_arithmetic.h"

namespace zelkpick {

// The 32 next states of the stream, eight to a vector, in the lanes where packing the four
// vectors to bytes puts state k at byte k (the packs work within 128-bit halves: states 0 to 15
// from the low halves, four from each vector, 16 to 31 from the high). The states are kept with
// their lowest bit cleared, as the integer draw wants them; 32 steps keep that bit, so a cleared
// state s - b moves on as A (s - b) + C + b (A - 1): each lane has its own increment.
struct StatesAhead {
    __m256i state[4];
    __m256i increment[4];
};

// The jump of 32 fractions that every lane takes at each step.
inline constexpr GeneratorJump jumpOf32 = generatorJump(32);

[[gnu::target("avx2")]] inline StatesAhead statesAhead(std::uint32_t start) {
    alignas(32) std::uint32_t cleared[4][8];
    alignas(32) std::uint32_t increment[4][8];
    std::uint32_t state = start;
    for (int k = 0; k < 32; ++k) {
        state = stepRandom(state);
        const int vector = (k % 16) / 4;
        const int lane = 4 * (k / 16) + k % 4;
        cleared[vector][lane] = state & ~1u;
        increment[vector][lane] =
            jumpOf32.increment + ((state & 1u) != 0 ? jumpOf32.multiplier - 1u : 0u);
    }
    StatesAhead ahead;
    for (int v = 0; v < 4; ++v) {
        ahead.state[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(cleared[v]));
        ahead.increment[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(increment[v]));
    }
    return ahead;
}

// The same 32 states sixteen to a vector in position order (state k in lane k % 16 of vector
// k / 16), for the AVX-512 kernels.
struct WideStatesAhead {
    __m512i state[2];
    __m512i increment[2];
};

[[gnu::target("avx2,avx512f")]] inline WideStatesAhead wideStatesAhead(std::uint32_t start) {
    alignas(64) std::uint32_t cleared[32];
    alignas(64) std::uint32_t increment[32];
    std::uint32_t state = start;
    for (int k = 0; k < 32; ++k) {
        state = stepRandom(state);
        cleared[k] = state & ~1u;
        increment[k] = jumpOf32.increment + ((state & 1u) != 0 ? jumpOf32.multiplier - 1u : 0u);
    }
    WideStatesAhead ahead;
    for (int v = 0; v < 2; ++v) {
        ahead.state[v] = _mm512_load_si512(cleared + 16 * v);
        ahead.increment[v] = _mm512_load_si512(increment + 16 * v);
    }
    return ahead;
}

// Every lane moved on 32 positions; `multiplier` holds jumpOf32.multiplier in each lane.
[[gnu::target("avx2,avx512f"), gnu::always_inline]] inline void stepWideAhead(
    WideStatesAhead& ahead, __m512i multiplier) {
    for (int v = 0; v < 2; ++v) {
        ahead.state[v] =
            _mm512_add_epi32(_mm512_mullo_epi32(ahead.state[v], multiplier), ahead.increment[v]);
    }
}

// floor(pool x / 2^32) for each 32-bit lane's cleared state x: the number drawn less one. The
// vector draw of every kernel family.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i scaledLanes(__m256i cleared,
                                                                       __m256i pool) {
    const __m256i even = _mm256_mul_epu32(cleared, pool);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(cleared, 32), pool);
    return _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0b10101010);
}

// The numbers less one of the 32 positions ahead, as bytes in position order (a pool below 256).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i numbersAhead(const StatesAhead& ahead,
                                                                        __m256i pool) {
    const __m256i low =
        _mm256_packus_epi32(scaledLanes(ahead.state[0], pool), scaledLanes(ahead.state[1], pool));
    const __m256i high =
        _mm256_packus_epi32(scaledLanes(ahead.state[2], pool), scaledLanes(ahead.state[3], pool));
    return _mm256_packus_epi16(low, high);
}

// Every lane moved on 32 positions; `multiplier` holds jumpOf32.multiplier in each lane.
[[gnu::target("avx2"), gnu::always_inline]] inline void stepAhead(StatesAhead& ahead,
                                                                  __m256i multiplier) {
    for (int v = 0; v < 4; ++v) {
        ahead.state[v] =
            _mm256_add_epi32(_mm256_mullo_epi32(ahead.state[v], multiplier), ahead.increment[v]);
    }
}

}  // namespace zelkpick

#endif
