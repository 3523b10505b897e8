#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "engines/states_ahead.h"

namespace zelkpick {

// How the gathered-window kernels draw a round ahead of its walk, 32 positions a step: per
// position its number (less one) and its repeat byte, bit j (1 to 7) set when the number is new
// among the j before it and bit 0 its match weight (with repeated picks the weights are a byte
// array of their own). The functions are inline but not forced: the walk is written once for
// both instruction sets and takes them in whole where it is built for one (gnu::flatten), which a
// forced inline into a function built for neither would refuse.

// The weight of each number less one (0 to 45) on the ticket, for the vector look-ups.
using NumberWeights = std::uint8_t[64];

// The vectors both instruction sets draw the numbers and find the repeats with.
struct DrawVectors {
    __m256i factor;         // 46 in each 32-bit lane
    __m256i multiplier;     // of 32 steps
    __m256i repeatBits[8];  // bits 1 to d - 1 for distance d; at 0, none within 7
};

[[gnu::target("avx2")]] inline void setDrawVectors(DrawVectors& vectors) {
    vectors.factor = _mm256_set1_epi32(46);
    vectors.multiplier = _mm256_set1_epi32(static_cast<int>(jumpOf32.multiplier));
    vectors.repeatBits[0] = _mm256_set1_epi8(static_cast<char>(0xFE));
    for (int d = 1; d < 8; ++d)
        vectors.repeatBits[d] = _mm256_set1_epi8(static_cast<char>((1 << d) - 2));
}

// The numbers of the chunk at `at`, and the states moved on past it.
[[gnu::target("avx2")]] inline void drawChunk(StatesAhead& ahead, const DrawVectors& vectors,
                                              std::uint8_t* at) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), numbersAhead(ahead, vectors.factor));
    stepAhead(ahead, vectors.multiplier);
}

struct Avx2Lanes {
    using Ahead = StatesAhead;
    // Read from memory in the walk: the compiler, given them as values, would make them afresh
    // in its sixteen registers at three instructions each.
    struct Vectors : DrawVectors {
        __m256i above15;
        __m256i above31;
        __m256i weights[3];  // the weights of numbers 0-15, 16-31, 32-47, in both halves
    };

    [[gnu::target("avx2")]] static Ahead statesAhead(std::uint32_t start) {
        return zelkpick::statesAhead(start);
    }

    [[gnu::target("avx2")]] static void drawChunk(Ahead& ahead, const Vectors& vectors,
                                                  std::uint8_t* at) {
        zelkpick::drawChunk(ahead, vectors, at);
    }

    [[gnu::target("avx2")]] static void setVectors(Vectors& vectors,
                                                   const NumberWeights& weightOf) {
        setDrawVectors(vectors);
        vectors.above15 = _mm256_set1_epi8(15);
        vectors.above31 = _mm256_set1_epi8(31);
        for (int t = 0; t < 3; ++t) {
            vectors.weights[t] = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(weightOf + 16 * t)));
        }
    }

    // The repeat bytes (and weights) of the chunk whose numbers are at `numbers`, from their
    // numbers and the seven before; the repeat bytes and weights lie at fixed distances.
    template <bool repeated>
    [[gnu::target("avx2")]] static void repeatChunk(std::uint8_t* numbers, std::ptrdiff_t toRepeats,
                                                    std::ptrdiff_t toWeights,
                                                    const Vectors& vectors) {
        const __m256i current = _mm256_load_si256(reinterpret_cast<const __m256i*>(numbers));
        // The farthest first, so that the nearest equal number decides.
        __m256i bits = vectors.repeatBits[0];
        for (int d = 7; d > 0; --d) {
            const __m256i before =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(numbers - d));
            bits =
                _mm256_blendv_epi8(bits, vectors.repeatBits[d], _mm256_cmpeq_epi8(current, before));
        }
        __m256i weight = _mm256_shuffle_epi8(vectors.weights[0], current);
        weight = _mm256_blendv_epi8(weight, _mm256_shuffle_epi8(vectors.weights[1], current),
                                    _mm256_cmpgt_epi8(current, vectors.above15));
        weight = _mm256_blendv_epi8(weight, _mm256_shuffle_epi8(vectors.weights[2], current),
                                    _mm256_cmpgt_epi8(current, vectors.above31));
        store<repeated>(numbers, toRepeats, toWeights, bits, weight);
    }

    template <bool repeated>
    [[gnu::target("avx2"), gnu::always_inline]] static void store(std::uint8_t* numbers,
                                                                  std::ptrdiff_t toRepeats,
                                                                  std::ptrdiff_t toWeights,
                                                                  __m256i bits, __m256i weight) {
        auto* repeats = reinterpret_cast<__m256i*>(numbers + toRepeats);
        if constexpr (repeated) {
            _mm256_store_si256(repeats, bits);
            _mm256_store_si256(reinterpret_cast<__m256i*>(numbers + toWeights), weight);
        } else {
            _mm256_store_si256(repeats, _mm256_or_si256(bits, weight));
        }
    }
};

// The same vectors with AVX-512's VL, BW and VBMI: 32 vector registers, so that every constant
// stays in one through the walk; each comparison goes to a mask register and each choice is a
// masked move; the weights are one permute of a 64-byte table. Sixteen lanes at a time were
// measured slower here than eight (a processor that runs them in two halves).
struct Avx512Lanes {
    struct Vectors : DrawVectors {
        __m256i weights[2];  // of numbers 0-31 and 32-63
    };

    [[gnu::target("avx2")]] static void setVectors(Vectors& vectors,
                                                   const NumberWeights& weightOf) {
        setDrawVectors(vectors);
        for (int t = 0; t < 2; ++t) {
            vectors.weights[t] =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weightOf + 32 * t));
        }
    }

    template <bool repeated>
    [[gnu::target("avx2,avx512f,avx512vl,avx512bw,avx512vbmi")]] static void repeatChunk(
        std::uint8_t* numbers, std::ptrdiff_t toRepeats, std::ptrdiff_t toWeights,
        const Vectors& vectors) {
        const __m256i current = _mm256_load_si256(reinterpret_cast<const __m256i*>(numbers));
        __m256i bits = vectors.repeatBits[0];
        for (int d = 7; d > 0; --d) {
            const __mmask32 same = _mm256_cmpeq_epi8_mask(
                current, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(numbers - d)));
            bits = _mm256_mask_mov_epi8(bits, same, vectors.repeatBits[d]);
        }
        const __m256i weight =
            _mm256_permutex2var_epi8(vectors.weights[0], current, vectors.weights[1]);
        Avx2Lanes::store<repeated>(numbers, toRepeats, toWeights, bits, weight);
    }
};

// The 6/46 kernel's form of the above, whose numbers do pay at sixteen lanes: the 32 states ahead
// are two vectors of sixteen, and each number is the top byte of a 32 x 32-bit multiply; one
// byte permute of two such products takes sixteen numbers to position order (14 instructions
// for 32 numbers, against 32 at eight lanes). The repeat bytes are those of Avx512Lanes.
struct Avx512WideLanes {
    using Ahead = WideStatesAhead;

    struct Vectors : Avx512Lanes::Vectors {
        __m512i wideMultiplier;  // of 32 steps
        __m512i wideFactor;  // 46 << 24 in each 64-bit lane: the number is the product's top byte
        __m512i positionOrder;  // the top bytes of the even and the odd lanes' products, in turn
    };

    [[gnu::target("avx2,avx512f")]] static void setVectors(Vectors& vectors,
                                                           const NumberWeights& weightOf) {
        Avx512Lanes::setVectors(vectors, weightOf);
        vectors.wideMultiplier = _mm512_set1_epi32(static_cast<int>(jumpOf32.multiplier));
        vectors.wideFactor = _mm512_set1_epi64(std::int64_t{46} << 24);
        alignas(64) std::uint8_t order[64] = {};
        for (int k = 0; k < 16; ++k)
            order[k] = static_cast<std::uint8_t>(8 * (k / 2) + 7 + (k % 2 == 0 ? 0 : 64));
        vectors.positionOrder = _mm512_load_si512(order);
    }

    [[gnu::target("avx2,avx512f")]] static Ahead statesAhead(std::uint32_t start) {
        return wideStatesAhead(start);
    }

    // The numbers of sixteen states, in position order in the low 16 bytes.
    [[gnu::target("avx2,avx512f,avx512bw,avx512vbmi"), gnu::always_inline]] static __m128i
    numbersOf(__m512i states, const Vectors& vectors) {
        const __m512i even = _mm512_mul_epu32(states, vectors.wideFactor);
        const __m512i odd = _mm512_mul_epu32(_mm512_srli_epi64(states, 32), vectors.wideFactor);
        return _mm512_castsi512_si128(_mm512_permutex2var_epi8(even, vectors.positionOrder, odd));
    }

    [[gnu::target("avx2,avx512f,avx512bw,avx512vbmi")]] static void drawChunk(
        Ahead& ahead, const Vectors& vectors, std::uint8_t* at) {
        const __m256i numbers =
            _mm256_inserti128_si256(_mm256_castsi128_si256(numbersOf(ahead.state[0], vectors)),
                                    numbersOf(ahead.state[1], vectors), 1);
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), numbers);
        stepWideAhead(ahead, vectors.wideMultiplier);
    }

    template <bool repeated>
    [[gnu::target("avx2,avx512f,avx512vl,avx512bw,avx512vbmi")]] static void repeatChunk(
        std::uint8_t* numbers, std::ptrdiff_t toRepeats, std::ptrdiff_t toWeights,
        const Vectors& vectors) {
        Avx512Lanes::repeatChunk<repeated>(numbers, toRepeats, toWeights, vectors);
    }
};

}  // namespace zelkpick

#endif
