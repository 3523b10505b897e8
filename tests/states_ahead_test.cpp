#include "engines/states_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engines/cpu_features.h"

namespace zelkpick {
namespace {

#if defined(__x86_64__)

// The numbers of `steps` chunks of 32 positions from `start` in a pool, as every vector kernel
// draws them: the states ahead, their numbers packed to bytes, the advance by 32.
[[gnu::target("avx2")]] std::vector<int> vectorNumbers(std::uint32_t start, std::uint32_t pool,
                                                       int steps) {
    StatesAhead ahead = statesAhead(start);
    const __m256i scale = _mm256_set1_epi32(static_cast<int>(pool));
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(jumpOf32.multiplier));
    std::vector<int> numbers;
    for (int s = 0; s < steps; ++s) {
        alignas(32) std::uint8_t bytes[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), numbersAhead(ahead, scale));
        for (const std::uint8_t number : bytes)
            numbers.push_back(1 + number);
        stepAhead(ahead, multiplier);
    }
    return numbers;
}

// Each of the 32 lanes, at each step of the advance, draws the number of its place in the stream,
// for the program's pool and the games' smallest and largest.
TEST(StatesAhead, EveryLaneDrawsTheNumberOfItsPlaceInTheStream) {
    if (!cpuFeatures().avx2) GTEST_SKIP() << "no AVX2 here";
    for (const std::uint32_t pool : {46u, 2u, 99u}) {
        for (const std::uint32_t start : {0u, 1u, 42u, 0x80000000u, 0xFFFFFFFFu, 0x9E3779B9u}) {
            const std::vector<int> numbers = vectorNumbers(start, pool, 40);
            std::uint32_t state = start;
            for (std::size_t k = 0; k < numbers.size(); ++k) {
                state = stepRandom(state);
                ASSERT_EQ(numbers[k], poolDrawNumber(state, pool))
                    << "pool " << pool << " start " << start << " position " << k;
            }
        }
    }
}

#endif

}  // namespace
}  // namespace zelkpick
