#pragma once

// philox4x32 (ten rounds) in AVX2 registers, eight counters to a group of four word vectors,
// for the AVX2 kernels; checked word for word against Random123's own in the tests.
#if defined(__x86_64__)

#include <Random123/philox.h>
#include <immintrin.h>

#include <cstdint>

namespace zelkpick::avx2 {

inline constexpr int philoxRounds = 10;

struct RoundKeys {
    __m256i k0[philoxRounds];
    __m256i k1[philoxRounds];
};

[[gnu::target("avx2")]] inline RoundKeys roundKeys(std::uint64_t seed) {
    RoundKeys keys;
    auto k0 = static_cast<std::uint32_t>(seed);
    auto k1 = static_cast<std::uint32_t>(seed >> 32);
    for (int r = 0; r < philoxRounds; ++r) {
        keys.k0[r] = _mm256_set1_epi32(static_cast<int>(k0));
        keys.k1[r] = _mm256_set1_epi32(static_cast<int>(k1));
        k0 += PHILOX_W32_0;
        k1 += PHILOX_W32_1;
    }
    return keys;
}

// The high and low halves of the 32 x 32 bit products of each lane of x with m.
[[gnu::target("avx2"), gnu::always_inline]] inline void mulHiLo(__m256i x, __m256i m, __m256i& hi,
                                                                __m256i& lo) {
    const __m256i even = _mm256_mul_epu32(x, m);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), m);
    hi = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
    lo = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// The four words of eight blocks, word j of block d in lane d of w[j].
struct Words {
    __m256i w[4];
};

// philox4x32 for `groups` groups of eight counters, the groups' rounds interleaved so that one
// group's multiplies run while another's wait.
template <int groups>
[[gnu::target("avx2"), gnu::always_inline]] inline void philoxGroups(Words (&x)[groups],
                                                                     const RoundKeys& keys) {
    const __m256i m0 = _mm256_set1_epi32(static_cast<int>(PHILOX_M4x32_0));
    const __m256i m1 = _mm256_set1_epi32(static_cast<int>(PHILOX_M4x32_1));
#pragma GCC unroll 10
    for (int r = 0; r < philoxRounds; ++r) {
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g) {
            __m256i hi0, lo0, hi1, lo1;
            mulHiLo(x[g].w[0], m0, hi0, lo0);
            mulHiLo(x[g].w[2], m1, hi1, lo1);
            x[g].w[0] = _mm256_xor_si256(_mm256_xor_si256(hi1, x[g].w[1]), keys.k0[r]);
            x[g].w[1] = lo1;
            x[g].w[2] = _mm256_xor_si256(_mm256_xor_si256(hi0, x[g].w[3]), keys.k1[r]);
            x[g].w[3] = lo0;
        }
    }
}

// The counters of block `block` of draws index .. index + 7: the low and high words of each
// draw's index, then the block.
[[gnu::target("avx2")]] inline Words countersOf(std::uint64_t index, std::uint32_t block) {
    Words c;
    if (static_cast<std::uint32_t>(index) <= 0xffffffffu - 7) {
        c.w[0] = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(index)),
                                  _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        c.w[1] = _mm256_set1_epi32(static_cast<int>(index >> 32));
    } else {
        alignas(32) std::uint32_t low[8];
        alignas(32) std::uint32_t high[8];
        for (int d = 0; d < 8; ++d) {
            low[d] = static_cast<std::uint32_t>(index + d);
            high[d] = static_cast<std::uint32_t>((index + d) >> 32);
        }
        c.w[0] = _mm256_load_si256(reinterpret_cast<const __m256i*>(low));
        c.w[1] = _mm256_load_si256(reinterpret_cast<const __m256i*>(high));
    }
    c.w[2] = _mm256_set1_epi32(static_cast<int>(block));
    c.w[3] = _mm256_setzero_si256();
    return c;
}

// The bits set in each 64-bit lane, by nibbles looked up in a table.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i bitCount(__m256i value) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1,
                                           2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i low = _mm256_shuffle_epi8(table, _mm256_and_si256(value, nibble));
    const __m256i high =
        _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(value, 4), nibble));
    return _mm256_sad_epu8(_mm256_add_epi8(low, high), _mm256_setzero_si256());
}

}  // namespace zelkpick::avx2

#endif
